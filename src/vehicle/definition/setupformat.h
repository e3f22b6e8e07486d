#pragma once
// SetupFormat: the display texts of setup values and of the last readings
// in the setup's units. Every text is cut to the value text's room.
#include <string>

class VehicleSetup;
struct GarageValue;

// printf into a text of at most length characters (the rest is cut).
std::string BoundedText(int length, const char* format, ...) __attribute__((format(printf, 2, 3)));

class SetupFormat {
 public:
  // A spring rate: "%d %s" in N/mm (lbs/in), or the translated "Detached"
  // for a value of 0 or, when detachable, for the first choice.
  static void SpringRate(const VehicleSetup& setup, GarageValue& value, bool detachable);
  // A length plus offset (m) in cm ("%.1f %s") or inches ("%.3f %s").
  static void Length(const VehicleSetup& setup, GarageValue& value, double offset);
  // A damper: its setting number with the player's "Damper Units" 0, else
  // the rate ("%d %s" N/m/s, "%.1f %s" lbs/in/s).
  static void DamperRate(const VehicleSetup& setup, GarageValue& value);
  // The fuel text of an amount in litres; relative adds a "+" in front.
  static void Fuel(const VehicleSetup& setup, GarageValue& value, bool relative);

  // The last readings: a temperature ("%d C." / "%d F."); one wheel's tread
  // zone which (0..2) or, for any other which, all three; a wheel's
  // pressure; a wheel's length reading.
  static std::string Temperature(const VehicleSetup& setup, double kelvin);
  static std::string TyreTemperatures(const VehicleSetup& setup, int wheel, int which);
  static std::string TyrePressureReading(const VehicleSetup& setup, int wheel);
  static std::string WheelLengthReading(const VehicleSetup& setup, int wheel);
};
