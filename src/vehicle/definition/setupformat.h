#pragma once
// SetupFormat: the display texts of setup values in the setup's units.
class VehicleSetup;
struct GarageValue;

class SetupFormat {
 public:
  // A spring rate: "%d %s" in N/mm (lbs/in), or the translated "Detached"
  // for a value of 0 or, when detached is set, for the first choice.
  static void SpringRate(const VehicleSetup& setup, GarageValue& value, bool detached);
  // A length in cm ("%.1f %s") or inches ("%.3f %s"); a wedgeSign other than
  // 0 adds that sign times the wedge value times the wedge pushrod factor.
  static void Length(const VehicleSetup& setup, GarageValue& value, int wedgeSign);
};
