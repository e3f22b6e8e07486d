#pragma once
// One onboard camera definition of a vehicle's camera file: the camera
// module interprets its settings ("CLIPPLANES", "SIZE", "CENTER", ...); the
// content lists read and copy definitions whole.
#include <string>
#include <vector>

class FileStream;

class LocalCamBlock {
 public:
  // Reads the definition that follows in the stream, up to and including the
  // line that closes its block with "}"; the content lines in between are
  // kept in their normalised form. 0 when the block was closed, 1 when the
  // stream ended first.
  int Read(FileStream& stream, const char* cameraName);

  std::string name;
  std::vector<std::string> settings;
};
