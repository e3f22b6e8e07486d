#pragma once
// Descriptions the track tests share: a rounded square of four 100 m
// straights and four right-hand arcs of 50 m radius (it closes exactly), and
// the folder of the circuits' own descriptions.
#include <string>

// The rounded square; extra lines are appended.
inline std::string SquareDescription(const std::string& extra = "") {
  std::string text = "// test circuit\nSTART=(0.0, 0.0) HEADING=0.0\n";
  const char* straight = "STRAIGHT=100 ELEVATION=0 BANK=0 WIDTH=(5, 5)\n";
  const char* arc = "ARC=(50, 90) ELEVATION=0 BANK=0 WIDTH=(5, 5)\n";
  for (int n = 0; n < 4; ++n) text += std::string(straight) + arc;
  return text + "GRASS=(8, 8)\nWALL=(6, 6)\nSECTORS=(200, 400)\nGRID=(8, 3)\n" + extra;
}

inline std::string TrackDescriptionFolder() { return VELORA_TRACK_DESCRIPTIONS; }
