#pragma once
// StewardLineSession: the line order's session with race control in it: the
// safety car's answers, and each new car to follow noted as the time the
// Steward's lines last changed.
#include "racecontrol/steward.h"
#include "vehicle/safetycar/safetycarlinesession.h"

class StewardLineSession final : public SafetyCarLineSession {
 public:
  explicit StewardLineSession(Steward& steward) : steward_(steward) {}
  void NoteLineChange(float time) override { steward_.lineOrder.changeTime = time; }

 private:
  Steward& steward_;
};
