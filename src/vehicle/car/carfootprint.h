#pragma once
// CarFootprint: the rectangle a car's wheels cover on the ground, in the
// car's own frame (x right, z rearwards): from the foremost to the rearmost
// tyre edge and across the outer tyre walls. It stands in for the car's
// size wherever the car graphics' bounding box is not known: the race
// watch's overlap boxes and the computer drivers' length and width.
class Vehicle;

struct CarFootprint {
  float front = 0.0f;
  float rear = 0.0f;
  float left = 0.0f;
  float right = 0.0f;

  float Length() const { return rear - front; }
  float Width() const { return right - left; }
};

// The wheels' footprint of the car; all zero for a car without wheels.
CarFootprint FootprintOf(const Vehicle& car);
