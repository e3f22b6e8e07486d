#pragma once
// The session values every computer driver reads from its shared field: the
// session type and phase, the start kind and countdown, the race's laps, the
// formation and pit-lane speeds, the caution state and the cars' places, as
// the game and race control hold them now. The program refreshes them once a
// frame.
struct DriverField;
class Steward;

void FillSessionField(DriverField& field, const Steward& steward);
