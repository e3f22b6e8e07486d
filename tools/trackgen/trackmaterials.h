#pragma once
// The circuits' materials. Their names begin with the surface prefix that
// the terrain file's material entries match: ROAD, KERB, GRASS, GRAVEL, WALL, and X
// for the hidden timing and pit-lane triggers.
#include "engine/meshes/kvmwriter.h"

inline constexpr const char* kRoadAsphalt = "ROAD_ASPHALT";
inline constexpr const char* kRoadPitLane = "ROAD_PITLANE";
inline constexpr const char* kKerbRed = "KERB_RED";
inline constexpr const char* kKerbWhite = "KERB_WHITE";
inline constexpr const char* kGrassVerge = "GRASS_VERGE";
inline constexpr const char* kGravelTrap = "GRAVEL_TRAP";
inline constexpr const char* kWallConcrete = "WALL_CONCRETE";
inline constexpr const char* kTrigger = "XTRIGGER";
// Animated: its stage shows "flag00.dds" to "flag02.dds" in a loop.
inline constexpr const char* kFlag = "FLAG";
inline constexpr int kFlagFrames = 3;
inline constexpr float kFlagFramesPerSecond = 6.0f;
// Video-fed: its stage plays the movie packed into the circuit's archive.
inline constexpr const char* kScreen = "SCREEN";
inline constexpr const char* kScreenMovie = "TRACKSCREEN.BIK";
inline constexpr float kScreenFramesPerSecond = 10.0f;
// A stage's flag for a video-fed texture, and the animation mode that plays it.
inline constexpr std::uint32_t kVideoStage = 0x40000;
inline constexpr std::int32_t kVideoAnimation = 7;

// The material of that name: its three shader levels and one texture stage
// (the lower-case name with ".dds"; the flag's stage animated over its frames).
KvmWriter::Material TrackMaterial(const std::string& name);
