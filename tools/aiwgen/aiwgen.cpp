// aiwgen circle <radius> <output.aiw>: writes the waypoint file of a flat
// circle (the layout the AI tests check the reader with).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "aiwfile.h"
#include "aiwsamples.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "circle") {
    std::fprintf(stderr, "usage: aiwgen circle <radius> <output.aiw>\n");
    return 2;
  }
  const double radius = std::strtod(argv[2], nullptr);
  if (!(radius >= 50.0 && radius <= 5000.0)) {
    std::fprintf(stderr, "aiwgen: the radius must lie within 50..5000 m\n");
    return 2;
  }
  std::string error;
  if (!WriteAIWFile(BuildAIWFile(CircleLayout(radius, 24)), argv[3], error)) {
    std::fprintf(stderr, "aiwgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
