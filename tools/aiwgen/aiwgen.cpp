// aiwgen: writes AI waypoint files.
//
//   aiwgen track <description> <output.aiw>
//       a circuit's file from its centre-line description, with a grid place
//       for every race slot and a pit box for every two
//   aiwgen circle <radius> <output.aiw>
//       a flat circle (the layout the AI tests check the reader with)
//
// A fault is reported and nothing is written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "aiwfile.h"
#include "aiwsamples.h"
#include "aiwtrack.h"
#include "trackdescription.h"
#include "trackmodel.h"

namespace {

bool MakeLayout(int argc, char** argv, AIWLayout& layout, std::string& error) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "circle" && argc == 4) {
    const double radius = std::strtod(argv[2], nullptr);
    if (!(radius >= 50.0 && radius <= 5000.0)) {
      error = "the radius must lie within 50..5000 m";
      return false;
    }
    layout = CircleLayout(radius, 24);
    return true;
  }
  if (mode == "track" && argc == 4) {
    TrackDescription description;
    TrackModel model;
    if (!ReadTrackDescription(argv[2], description, error) || !model.Build(description, error)) return false;
    layout = LayoutOfTrack(model, std::filesystem::path(argv[2]).stem().string());
    return true;
  }
  error = "usage: aiwgen track <description> <output.aiw> | aiwgen circle <radius> <output.aiw>";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  AIWLayout layout;
  std::string error;
  if (!MakeLayout(argc, argv, layout, error) || !WriteAIWFile(BuildAIWFile(layout), argv[argc - 1], error)) {
    std::fprintf(stderr, "aiwgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
