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
// The white paint of the lines on the road; no driving surface.
inline constexpr const char* kPaint = "PAINT_WHITE";
// The sky box and its cloud layers: lit by themselves (the daylight tints
// them through their vertex colours); the clouds let the sky through where
// their pictures are clear. "WCCLOUDSA" takes its picture from LOGOMAP.MAS.
inline constexpr const char* kSkyBox = "SKYBOX";
inline constexpr const char* kClouds = "WCCLOUDSA";
inline constexpr const char* kClearClouds = "CLOUDSNY";
inline constexpr const char* kRainClouds = "CLOUDRNY";
// The lamps of the night lights: dark by day, glowing at night (the weather
// sets the glow of every material named with "NIGHT_").
inline constexpr const char* kNightGlow = "NIGHT_GLOW";
// Animated: its stage shows "flag00.dds" to "flag02.dds" in a loop.
inline constexpr const char* kFlag = "FLAG";
inline constexpr int kFlagFrames = 3;
inline constexpr float kFlagFramesPerSecond = 6.0f;
// Video-fed: its stage plays the movie packed into the circuit's archive.
inline constexpr const char* kScreen = "SCREEN";
inline constexpr const char* kScreenMovie = "TRACKSCREEN.BIK";
inline constexpr float kScreenFramesPerSecond = 10.0f;
// The pit boxes' boards: "PBOX00", "PBOX01" ..., each showing "PBOXnn.bmp".
inline constexpr const char* kPitBoxBoard = "PBOX";
// The grid signs' number and flag boards, showing "WCNUMBER.bmp" and
// "WCFLAG.bmp" until race control puts a car's number and flag on them.
inline constexpr const char* kSignNumber = "WCNUMBER";
inline constexpr const char* kSignFlag = "WCFLAG";
// The glass above the pit wall: a faint tint drawn over what lies behind
// it, with the flat mirror picture of kPitGlassMirror blended over the tint
// at the programmable level.
inline constexpr const char* kPitGlass = "PIT_GLASS";
inline constexpr const char* kPitGlassMirror = "PITGLASS";
// A stage's flag for a video-fed texture, and the animation mode that plays it.
inline constexpr std::uint32_t kVideoStage = 0x40000;
inline constexpr std::int32_t kVideoAnimation = 7;
// A material drawn over what lies behind it by its alpha.
inline constexpr std::uint32_t kBlendedMaterial = 0x20;

// The material of that name: its three shader levels and one texture stage
// (the lower-case name with ".dds"; the flag's stage animated over its frames;
// the sky's materials glowing by themselves, the clouds blended).
KvmWriter::Material TrackMaterial(const std::string& name);
