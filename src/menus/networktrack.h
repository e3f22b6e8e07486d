#pragma once
// The track of a network session. Host and clients race on the circuit the
// session's description names: at each session start the front end looks
// that name up among the tracks the mod lists and makes it the profile's
// track ("Scene File", "Scene Description", "AI Database File"), as the
// lobby's track choice would. The name comes from the network, so it is only
// ever matched against the listed tracks' names, never used as a path.
#include <string>

class PlayerFile;

// Nothing without a network session. Returns why the session cannot start
// (the description has not arrived, or names a track that is not installed
// here, with the tracks there are); empty when the track is set.
std::string SetUpNetworkTrack(PlayerFile& playerFile);
