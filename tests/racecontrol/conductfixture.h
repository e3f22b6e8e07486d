#pragma once
// The player's car (slot 0) and computer cars on a straight track of
// waypoints 10 m apart, running towards -z, with the session's conduct
// values, the daylight, the headlight binding and the session clock set by
// the test; the rules step as the dynamics manager runs it.
#include <cmath>
#include <vector>

#include "app/services/ai.h"
#include "app/services/scene.h"
#include "carrulesfixture.h"
#include "racecontrol/conduct/conductsession.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/links/weatherlink.h"

class ScriptedConduct : public ConductSession {
 public:
  float PitSpeedLimit() override { return pitSpeedLimit; }
  std::int32_t BlueFlags() override { return blueFlags; }
  bool HeadlightsRequired() override { return headlightsRequired; }
  bool PrivateQualifying() override { return privateQualifying; }
  float pitSpeedLimit = 20.0f;
  bool privateQualifying = false;
  std::int32_t blueFlags = 0;
  bool headlightsRequired = false;
};

// 200 waypoints, one every 10 m from the origin towards -z; the lap closes
// back to the first. Reference speed 50 m/s; road 6 m to each side, its
// outer extent 8 m.
class StraightTrack : public TrackPath {
 public:
  static constexpr std::int32_t kCount = 200;
  static constexpr float kSpacing = 10.0f;
  static constexpr float kReferenceSpeed = 50.0f;
  static constexpr float kOuterExtent = 8.0f;

  StraightTrack() { Build(0, 0.0f); }
  // Every waypoint of the branch kind and the line's curvature.
  void Build(std::int32_t kind, float curvature) {
    points.assign(kCount, TrackWaypoint{});
    for (std::int32_t i = 0; i < kCount; ++i) {
      TrackWaypoint& w = points[static_cast<std::size_t>(i)];
      w.position = {0.0f, 0.0f, -kSpacing * static_cast<float>(i)};
      w.lateral = {1.0f, 0.0f, 0.0f};
      w.leftWidth = w.rightWidth = 6.0f;
      w.outerExtentNeg = w.outerExtentPos = kOuterExtent;
      w.pathDistance = kSpacing * static_cast<float>(i);
      w.referenceValue = w.pathDistance / kReferenceSpeed;
      w.previous = (i + kCount - 1) % kCount;
      w.next = (i + 1) % kCount;
      w.kind = kind;
      w.normal = {0.0f, 1.0f, 0.0f};
      w.lineDirection = {0.0f, 0.0f, -1.0f};
      w.lineCurvature = curvature;
      w.referenceSpeed = kReferenceSpeed;
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < kCount ? &points[static_cast<std::size_t>(index)] : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t /*start*/) override {
    const auto i = static_cast<std::int32_t>(std::lround(-point.z / kSpacing));
    return i < 0 ? 0 : (i >= kCount ? kCount - 1 : i);
  }
  float LapLength() override { return kSpacing * kCount; }
  float ReferencePeriod() override { return LapLength() / kReferenceSpeed; }
  std::vector<TrackWaypoint> points;
};

class Daylight : public VehicleWeather {
 public:
  float SunBrightness() override { return brightness; }
  float brightness = 1.0f;
};

class HeadlightKey : public VehicleInput {
 public:
  bool HeadlightsBound() override { return true; }
  std::string HeadlightsBinding() override { return "H"; }
};

class ScriptedClock : public VidManService {
 public:
  double SessionClock() const override { return now; }
  double now = 100.0;
};

class ReferenceLap : public AIDatabaseService {
 public:
  float ReferenceLapValue() const override { return StraightTrack::kCount * StraightTrack::kSpacing / 50.0f; }
};

class ConductFixture : public CarRulesFixture {
 protected:
  static constexpr std::int32_t kPractice = 1;
  static constexpr std::int32_t kQualifying = 5;
  static constexpr float kStep = 0.025f;

  ConductFixture() : savedState_(game.state) { game.state = Game::kRun; }
  ~ConductFixture() override { game.state = savedState_; }

  // A field of `count` cars of that session, the player in slot 0; every car
  // stands 500 m down the track, in the middle of the road.
  void Session(std::int32_t sessionType, std::int32_t count = 3) {
    Field(count, sessionType, true);
    for (std::int32_t id = 0; id < count; ++id) Place(id, 500.0f, 0.0f, StraightTrack::kReferenceSpeed);
  }
  Vehicle& CarOf(std::int32_t id) { return dynMan.GetSlot(id)->vehicle; }
  // The car `distance` metres down the track, `lateral` metres across it,
  // driving along it at `speed` (backwards when negative), heading down the
  // track.
  void Place(std::int32_t id, float distance, float lateral, float speed) {
    Vehicle& car = CarOf(id);
    car.orientation = Matrix3::Identity();
    car.position = {lateral, 0.0f, -distance};
    car.worldVelocity = {0.0f, 0.0f, -speed};
    car.localVelocity = car.worldVelocity;
    car.cachedWaypoint = -1;
  }
  // The rules steps of the player's car.
  void Steps(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) Car(0).Update(kStep);
  }
  // Console lines that contain the text.
  int ShownCount(const std::string& text) const {
    int count = 0;
    for (const std::string& line : console.lines) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  ScriptedConduct conduct;
  StraightTrack track;
  Daylight daylight;
  HeadlightKey headlightKey;
  ScriptedClock clock;
  ReferenceLap referenceLap;

 private:
  std::int32_t savedState_;
  LinkRegistration<ConductSession> conductLink_{conduct};
  LinkRegistration<TrackPath> trackLink_{track};
  LinkRegistration<VehicleWeather> weatherLink_{daylight};
  LinkRegistration<VehicleInput> inputLink_{headlightKey};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<AIDatabaseService> referenceLink_{referenceLap};
};
