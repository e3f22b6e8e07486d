#pragma once
// The sample cars' setups per track and session kind ("<track>.race.svm",
// "<track>.qual.svm" beside each definition), written by the setup file
// writer over the car's definition: the race setups keep the definition's
// own choices (the computer cars race as they were tuned), the qualifying
// ones carry a qualifying run's fuel. The computer cars read them in each
// session.
#include <string>
#include <vector>

#include "vehiclefiletables.h"

struct TrackSetupFile {
  std::string fileName;  // below the vehicles folder
  std::string text;
};

// The sample tracks' setup names.
const std::vector<std::string>& SampleSetupTracks();
// The car's per-track setups, made from its definition as written below
// vehiclesFolder; empty when the car cannot be read.
std::vector<TrackSetupFile> TrackSetupFiles(const CarParams& car, const std::string& vehiclesFolder);
