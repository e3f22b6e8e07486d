#pragma once
// What the garage asks of race control and the network session when it
// chooses a car's setup: the race's parc-fermé settings, and the setups a
// server imposes. The plain form is an offline session without rules: no
// settings, no imposed setups.
#include <cstdint>
#include <vector>

class GarageSession {
 public:
  virtual ~GarageSession() = default;
  // A scoring setting of the current race or the mod ("ParcFermeSetup",
  // "ParcFermeFuel"); false when it is missing.
  virtual bool ScoringSetting(const char* /*key*/, std::int32_t& /*value*/) { return false; }
  // The steward's parc-fermé mode (0 off).
  virtual std::int32_t ParcFermeMode() { return 0; }
  // The payloads of the server's last fixed-setup message (the packed setup
  // from its first byte) and of its last parc-fermé message (fuel share at
  // byte 0, the packed setup from byte 10); empty when none came.
  virtual std::vector<std::uint8_t> ServerFixedSetup() { return {}; }
  virtual std::vector<std::uint8_t> ServerParcFermeSetup() { return {}; }
};
