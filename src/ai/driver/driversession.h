#pragma once
// DriverSession: where the drivers' shared field takes the session's values
// from before each AI step (type and phase, start type, caution, formation
// and pit-lane speeds, garage depth, the countdown's start). The plain form
// leaves the field as its owner set it, as tests do.
struct DriverField;

class DriverSession {
 public:
  virtual ~DriverSession() = default;
  virtual void Fill(DriverField& /*field*/) {}
  // The current scene's file name and the user-data folder of learned
  // lines and the season race's node, before the drivers' session reset.
  virtual void FillFiles(DriverField& /*field*/) {}
};
