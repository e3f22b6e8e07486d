/*
 * Implements the session's slot and on-screen interfaces over public members that tests set and
 * read directly. Which cars are active is not stored but found by a scan of the array at each
 * query, so a changed controlKind counts from the next call on.
 */
#pragma once
// The vehicle slots of a session as the network session's tests see them:
// 104 cars, active while they have a control kind, and the on-screen lines
// the session shows.
#include <array>
#include <string>
#include <vector>

#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

class SessionCars : public SessionSlots {
 public:
  SessionCars() {
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i].slotId = static_cast<std::int32_t>(i);
  }
  std::int32_t ActiveCount() override { return static_cast<std::int32_t>(ActiveList().size()); }
  // The index counts active cars, not slots: with slots 2 and 5 active, Active(1) is slot 5 and
  // Active(2) is null. The pointer leads into cars, so changes through it are kept.
  SessionCar* Active(std::int32_t index) override {
    const std::vector<SessionCar*> active = ActiveList();
    return index >= 0 && index < static_cast<std::int32_t>(active.size()) ? active[static_cast<std::size_t>(index)]
                                                                          : nullptr;
  }
  SessionCar* Slot(std::int32_t number) override {
    return number >= 0 && number < kSlotCount ? &cars[static_cast<std::size_t>(number)] : nullptr;
  }
  std::int32_t PlayerSlotId() override { return playerSlot; }

  std::vector<SessionCar*> ActiveList() {
    std::vector<SessionCar*> active;
    for (SessionCar& car : cars) {
      if (car.controlKind != SessionCar::kEmpty) active.push_back(&car);
    }
    return active;
  }

  std::array<SessionCar, kSlotCount> cars;
  std::int32_t playerSlot = -1;
};

class ShownLines : public OnScreenService {
 public:
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { lines.emplace_back(text); }
  // Matches part of a line, so an empty text is found as soon as one line exists.
  bool Shows(const std::string& text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};
