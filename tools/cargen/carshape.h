#pragma once
// The shape of a sample car: its body lofted along its length from
// cross-sections (floor, wheel wells and arches, sides, shoulders and deck),
// the glasshouse on top, and the parts the program finds by name (tyres
// with rims, spindles with their brake discs, suspension arms, wings,
// lights, mirrors and other loose pieces, the cockpit, the driver and the
// collision body). Everything is placed where it sits on the car, in the
// car's axes, from the dimensions its files give and a few choices of style.
#include <string>

#include "cardimensions.h"
#include "carmesh.h"

// What tells the sample cars apart beyond their dimensions.
struct CarStyle {
  std::string name;         // the model's file stem, e.g. "A9GT"
  double noseHeight;        // the nose tip above its floor
  double bonnetHeight;      // the deck in front of the windscreen, above the ground
  double tailHeight;        // the deck at the tail
  double cabinBaseWidth;    // the glasshouse's base and roof, shares of the body's width
  double cabinRoofWidth;
  double tyreWidthFront;
  double tyreWidthRear;
  bool bigRearWing;         // a raised wing on pillars, else a lip on the tail
  bool roofLights;          // a light bar on the roof (the pace car)
};

// The sample cars' styles, by model name; null for another name.
const CarStyle* FindCarStyle(const std::string& name);

// Where the body's paint lies, for the livery painter: the length from nose
// to tail, the roof, the half width and the door (where the side numbers go).
struct BodyFrame {
  double front = 0.0;  // z of the nose tip
  double rear = 0.0;   // z of the tail
  double top = 0.0;    // the roof's height
  double halfWidth = 0.0;
  double doorZ = 0.0;
  double doorY = 0.0;
  double Length() const { return rear - front; }
};

// The livery's texture layout: the left side in the top quarter, the right
// side in the second, the car seen from above in the lower half (its nose at
// the bottom edge, its left side on the right).
inline constexpr float kLeftSideRows[2] = {0.0f, 0.25f};
inline constexpr float kRightSideRows[2] = {0.25f, 0.5f};
inline constexpr float kTopRows[2] = {0.5f, 1.0f};

class CarShape {
 public:
  CarShape(const CarDimensions& dimensions, const CarStyle& style);

  const BodyFrame& Frame() const { return frame_; }
  const CarDimensions& Dimensions() const { return d_; }
  const CarStyle& Style() const { return style_; }

  // Detail 1 (lowest) to 4 (highest).
  CarMesh Body(int detail) const;
  // Wheel 0 to 3 (left front, right front, left rear, right rear). The left
  // front tyre carries a centre-lock nut that sticks out, so its mesh is
  // not centred on its axle.
  CarMesh Tyre(int wheel, int detail) const;
  CarMesh Spindle(int wheel) const;
  CarMesh Suspension(int wheel) const;
  CarMesh FrontWing() const;
  CarMesh RearWing() const;
  // 0, 1: the mirrors (left, right); 2: the diffuser fins; 3: the dive planes.
  CarMesh Debris(int piece) const;
  // 0, 1: the headlights (driver's side on the left, then the other);
  // 2, 3: the brake lights likewise.
  CarMesh Light(int light) const;
  // Where the headlights' beam starts: midway between the two headlights,
  // at their height, at the nose.
  Vector3 HeadlightCentre() const;
  // The dashboard with its gauges, the seat and the cage; the simpler one
  // for the cars seen from outside only.
  CarMesh Cockpit(bool detailed) const;
  CarMesh Helmet() const;
  CarMesh DriverBody() const;
  CarMesh Arm(int side) const;  // 0 left, 1 right
  // Round its hub at the origin: the car graphics turn the steering wheel
  // by its instance's angles, so the instance stands at the hub.
  CarMesh SteeringWheel() const;
  CarMesh Wiper() const;
  CarMesh RoofLights() const;
  // The upgrade parts: the engine cover (with a scoop at stage > 0) and the
  // front splitter lip (the low-drag one at stage > 0).
  CarMesh EngineCover(int stage) const;
  CarMesh SplitterLip(int stage) const;
  // The collision body: a coarse hull round the body.
  CarMesh CollisionBody() const;

  // Points the cockpit information needs.
  Vector3 Eyepoint() const;
  Vector3 SteeringWheelCentre() const;
  // The steering wheel's axis (a unit vector), which it and the hands on it
  // turn about.
  static Vector3 SteeringWheelAxis();
  // The x of the axle's centre minus the tyre mesh's bounds centre.
  double WheelOffset(int wheel) const;

 private:
  double FloorHeight(double z) const;
  double ArchHeight(double z) const;
  double DeckHeight(double z) const;
  double HalfWidth(double z) const;
  double TyreWidth(int wheel) const;
  // The body's surface height over (x, z), on its upper side.
  double SurfaceHeight(double x, double z) const;
  double CabinFront() const;
  double CabinRear() const;
  double RoofHeight() const;
  double DriverX() const;
  TextureMapping LiveryMapping() const;

  CarDimensions d_;
  CarStyle style_;
  BodyFrame frame_;
};
