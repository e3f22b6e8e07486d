#pragma once
// The driving aids the player switches while driving: the control that
// steps each, its aid number and its console label, and the words for
// its levels.
#include <array>
#include <cstdint>

struct DrivingAidControl {
  const char* control;
  std::int32_t aid;
  const char* label;
};

inline constexpr std::int32_t kAutoShiftingAid = 3;
inline constexpr std::int32_t kAutoPitLaneAid = 10;

inline constexpr std::array<DrivingAidControl, 11> kDrivingAidControls{{
    {"Steering Help", 7, "Steering Help:"},
    {"Opposite Lock", 6, "Opposite Lock:"},
    {"Braking Help", 8, "Braking Help:"},
    {"Stability Control", 2, "Stability Control:"},
    {"Spin Recovery", 9, "Spin Recovery:"},
    {"Invulnerability", 5, "Invulnerability:"},
    {"Auto Shifting", kAutoShiftingAid, "Auto Shifting:"},
    {"Traction Control", 0, "Traction Control:"},
    {"Anti-lock Brakes", 1, "Anti-lock Brakes:"},
    {"Auto Pit Lane", kAutoPitLaneAid, "Auto Pit Lane:"},
    {"Auto Clutch", 4, "Auto Clutch:"},
}};

// The untranslated word for level of aid, whose highest level is maximum.
const char* AidLevelText(std::int32_t aid, std::int32_t level, std::int32_t maximum);
