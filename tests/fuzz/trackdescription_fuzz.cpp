// Centre-line descriptions are read by the track tools: any text must give a
// model or a message naming its fault, never a crash, a hang or a model with
// values that are not finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trackdescription.h"
#include "trackmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TrackDescription description;
  std::string error;
  if (!ReadTrackDescriptionText(text, "fuzz.trk", description, error)) {
    if (error.rfind("fuzz.trk", 0) != 0) std::abort();
    return 0;
  }
  TrackModel model;
  if (!model.Build(description, error)) return 0;
  for (const TrackSample& sample : model.Samples()) {
    if (!std::isfinite(sample.centre.x) || !std::isfinite(sample.centre.y) || !std::isfinite(sample.grass[0]) ||
        !std::isfinite(sample.grass[1]))
      std::abort();
  }
  return 0;
}
