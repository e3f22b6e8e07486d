#pragma once
// All the scene-side files of a circuit from its model: the scene file and
// the archive of its meshes.
#include <cstdint>
#include <string>
#include <vector>

#include "trackmodel.h"

struct TrackFiles {
  std::string sceneText;  // "<track>.scn"
  struct MeshFile {
    std::string name;  // file name inside the archive
    std::vector<std::uint8_t> bytes;
  };
  std::vector<MeshFile> meshes;  // packed into "<track>.MAS"
};

inline constexpr double kInstanceLength = 250.0;  // ground and walls are cut into stretches of about this
// The walls cast their shadows in pieces of about this ("WALLCASTnn", one
// unseen mesh per piece, beside "WALLSnn"), each piece into a map this wide.
inline constexpr double kWallPieceLength = 25.0;
inline constexpr const char* kWallCasterLine = "SHADOWOBJECT=(STATIC, NONE, 128, 128)";
// The night lights ("NIGHTLIGHTnn"): one every stretch of about this, this high above the track.
inline constexpr double kNightLightSpacing = 300.0;
inline constexpr double kNightLightHeight = 9.0;
// How far the generated views see.
inline constexpr double kViewFarClip = 4000.0;
// The sky box: a square about its own origin, this far from it to each wall,
// rising this high; the cloud layers hang inside it. The weather keeps its
// origin under the camera, so its corners stay within the views' far clip
// (no sky is cut away) seen from the circuit's heights.
inline constexpr double kSkyHalf = 2500.0;
inline constexpr double kSkyHeight = 1000.0;
static_assert(2.0 * kSkyHalf * kSkyHalf + kSkyHeight * kSkyHeight < 0.9 * kViewFarClip * kViewFarClip,
              "the sky box's top corners must lie well inside the far clip");
// Its walls reach this far below the level 0 (the open ground dips below the
// circuit); the clouds' pictures repeat every so many metres.
inline constexpr double kSkyBelow = 200.0;

inline constexpr float kCloudRepeat = 600.0f;
// Half the side of a night light's lamp.
inline constexpr double kLampHalf = 0.3;

// Makes the files of the circuit named track. dataFolder is the track's
// folder as the program names it from its data folder (for example
// "GameData\Locations\KestrelRidge"): the scene's search path, and where its
// archive lies.
TrackFiles MakeTrackFiles(const TrackModel& model, const std::string& track, const std::string& dataFolder);
// Writes "<track>.MAS" and "<track>.scn" into the folder, each under a
// temporary name first; false with a message when either cannot be written
// (a file not yet renamed keeps its old contents).
bool WriteTrackFiles(const TrackFiles& files, const std::string& folder, const std::string& track,
                     std::string& error);
