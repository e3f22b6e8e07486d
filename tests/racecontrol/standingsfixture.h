#pragma once
// The Steward with a field of cars in real slots (their rules records made
// by race control's maker), the peers of a network session (node 1 hosts,
// node 2 drives slot 2, node 3 administers) and a straight waypoint path
// the cars' lap distances are measured on.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "racecontrol/rules/vehiclerules.h"
#include "sessionpeers.h"
#include "stewardfixture.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

// Waypoints every 10 m along +x from x = 0 to the lap length (one lap),
// in sectors by the given line distances (0 up to the first line, 1 up to
// the second, 2 after it, as the cars' sector counts).
class StraightTrackPath : public TrackPath {
 public:
  StraightTrackPath(float length, float line1, float line2) : length_(length) {
    const auto count = static_cast<std::int32_t>(length / 10.0f);
    for (std::int32_t i = 0; i < count; ++i) {
      TrackWaypoint w;
      w.position = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
      w.pathDistance = 10.0f * static_cast<float>(i);
      w.sector = w.pathDistance < line1 ? 0 : (w.pathDistance < line2 ? 1 : 2);
      w.previous = (i + count - 1) % count;
      w.next = (i + 1) % count;
      points_.push_back(w);
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < static_cast<std::int32_t>(points_.size()) ? &points_[static_cast<std::size_t>(index)]
                                                                           : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t /*start*/) override {
    if (points_.empty()) return -1;
    const auto i = static_cast<std::int32_t>(std::lround(point.x / 10.0f));
    return std::clamp(i, 0, static_cast<std::int32_t>(points_.size()) - 1);
  }
  float LapLength() override { return length_; }

 private:
  float length_;
  std::vector<TrackWaypoint> points_;
};

class StandingsFixture : public StewardFixture {
 protected:
  StandingsFixture() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
  }

  // Cars in slots 0..count-1, driven by the AI, made for a session of that
  // type and phase; each eligible, in grid order by slot.
  void Field(std::int32_t count, std::int32_t sessionType, std::int32_t phase = 5) {
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.vehicle.SetHoldState(1, false);
      slot.entry.controlKind = 1;
      const std::string name = "Driver " + std::to_string(id);
      slot.SetDriverName(0, name.c_str(), false);
    }
    dynMan.RebuildActiveList();
    Start(sessionType);
    game.sessionPhase = phase;
    for (std::int32_t id = 0; id < count; ++id) {
      Car(id).InitSession();
      Car(id).gridPosition = id + 1;
      Car(id).SetPlace(id + 1);
    }
  }
  // A car leaves the session.
  void Leave(std::int32_t id) {
    dynMan.GetSlot(id)->entry.controlKind = -1;
    dynMan.RebuildActiveList();
  }
  VehicleRules& Car(std::int32_t id) { return *rules.Find(id); }
  // The slot ids of the place table's first n entries.
  std::vector<std::int32_t> Table(std::int32_t n) const {
    return {steward.places.slots.begin(), steward.places.slots.begin() + n};
  }
  // The records of that kind among those the last frame raised.
  std::vector<VehicleMessage> Sent(std::int32_t messageClass, std::int32_t type) const {
    std::vector<VehicleMessage> found;
    for (const VehicleMessage& record : sent)
      if (record.Class() == messageClass && record.Type() == type) found.push_back(record);
    return found;
  }

  SessionPeers peers;
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};
