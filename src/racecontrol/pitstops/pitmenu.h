#pragma once
// PitMenu: the value texts of the in-car pit menu, as the menu and the
// heads-up display show them: in the player's units, with the difference
// between the chosen and the fitted choice where an item has one.

class PitStopState;

class PitMenu {
 public:
  // Writes every item's text of the car's record (translated words; metric
  // or imperial by the player's "Measurement Units").
  static void FormatValue(PitStopState& state);
};
