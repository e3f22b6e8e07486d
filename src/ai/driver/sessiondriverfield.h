#pragma once
// SessionDriverField: the drivers' session values read from the running
// session and its Steward, the player's AI settings and the data tree that
// holds the drivers' talent entries.
#include "ai/driver/driversession.h"

class Steward;

class SessionDriverField final : public DriverSession {
 public:
  explicit SessionDriverField(Steward& steward) : steward_(steward) {}
  void Fill(DriverField& field) override;
  void FillFiles(DriverField& field) override;

 private:
  Steward& steward_;
};
