#pragma once
// The air flow that the cars' wakes give every car at its nose and its tail
// (drafting). Each car's wake follows the arc the car is turning on and
// reaches further the faster it goes; a car standing still has none.
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

struct WakeTable;

// One car as the wakes see it: world position, velocity and acceleration
// (y up), its body's z axis in world axes (pointing rearwards), its wake
// table (null: it leaves none) and whether it is shown.
struct WakeCar {
  Vector3 position;
  Vector3 velocity;
  Vector3 acceleration;
  Vector3 axis;
  const WakeTable* table = nullptr;
  bool shown = true;
};

// The world air velocity at a car's front and rear sample points.
struct WakeFlow {
  Vector3 front;
  Vector3 rear;
};

class WakeField {
 public:
  // The cars of the next computation; the caller fills them.
  std::vector<WakeCar>& Cars() { return cars_; }
  // Flows()[i] becomes the flow at car i.
  void Compute();
  const std::vector<WakeFlow>& Flows() const { return flows_; }

 private:
  // A car's wake laid out on the arc it drives: where it is, how far it
  // reaches, the scales from metres to table cells, and the arc.
  struct Source {
    double x = 0.0, y = 0.0, z = 0.0;
    double signedSpeed = 0.0;
    double reachSquared = 0.0;
    double lateralScale = 0.0;
    double longitudinalScale = 0.0;
    double angle = 0.0;
    double centreX = 0.0, centreZ = 0.0;
    double radius = 0.0;
    const WakeTable* table = nullptr;
  };

  static Source MakeSource(const WakeCar& car);
  // Lays the sources' positions and reaches out side by side for the reach
  // tests, padded to an even count with a source that reaches nothing.
  void LayOutReaches();
  // Marks the sources but `self` that reach the point, one bit each.
  void MarkInReach(const Vector3& point, std::size_t self);
  // The flow at a point from every source but `self` that reaches it.
  Vector3 FlowAt(const Vector3& point, std::size_t self);

  std::vector<WakeCar> cars_;
  std::vector<Source> sources_;
  std::vector<WakeFlow> flows_;
  // Every point is tested against every source: two tests at a time.
  std::vector<double> reachX_, reachY_, reachZ_, reachSquared_;
  std::vector<std::uint64_t> inReach_;
};
