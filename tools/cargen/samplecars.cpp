/*
 * Holds the fixed table of sample cars and their teams, built on the first call and shared by
 * every later one.
 */
#include "samplecars.h"

// The rows fill SampleCar and SampleCarTeam by position, so reordering members there means
// reordering the values here.
const std::vector<SampleCar>& SampleCars() {
  static const std::vector<SampleCar> cars = {
      {"Meridian/Arvane", "A9GT", "Arvane A9 GT", true, 9000.0, 320.0,
       {{"A9GT.veh", "", "", 0},
        {"A9GT_Redwater.veh", "", "", 0},
        {"A9GT_Celeste.veh", "", "", 0},
        {"A9GT_Halvard.veh", "", "", 0},
        {"A9GT_Lindell.veh", "", "", 0},
        {"A9GT_Quayside.veh", "", "", 0}}},
      {"Meridian/Korrel", "K17GT", "Korrel K-17 GT", true, 9000.0, 320.0,
       {{"K17GT.veh", "", "", 0},
        {"K17GT_Brightwell.veh", "", "", 0},
        {"K17GT_Coldharbour.veh", "", "", 0},
        {"K17GT_Ironbark.veh", "", "", 0},
        {"K17GT_MarrowFinch.veh", "", "", 0},
        {"K17GT_Silverfen.veh", "", "", 0}}},
      {"Meridian/Tessaro", "VentoPace", "Tessaro Vento Pace Car", false, 8000.0, 280.0,
       {{"VentoPace.veh", "", "", 0}, {"", "Skins/VentoNight.dds", "0", 0xFF1C2230u}}},
  };
  // The table is static, so the reference outlives the call.
  return cars;
}
