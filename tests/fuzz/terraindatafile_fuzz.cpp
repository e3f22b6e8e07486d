// A terrain data file comes with a track: any text reads without a crash,
// every material links only reactions of the array, at most eight of them,
// no material value is NaN, and no reaction asks for more particles than
// the limit.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "world/terrain/terraindatafile.h"
#include "world/terrain/terrainsoundnames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TerrainDataFile file;
  TerrainDataFile::Context context;
  context.trackKey = "KestrelRidge";
  context.seasonRaceValue = [](const char* key, std::string& value) {
    if (key[0] != 'G') return false;
    value = "1.25";
    return true;
  };
  context.reaction.waypointCount = 300;
  TerrainSoundNames sounds;
  file.ReadText(std::string(reinterpret_cast<const char*>(data), size), context, sounds);

  const Reaction* first = file.reactions.data();
  const Reaction* end = first + file.reactions.size();
  Require(file.reactions.size() <= file.reactions.capacity(), "reactions within their array");
  for (const TerrainMaterial& material : file.materials) {
    Require(material.reactionCount >= 0 && material.reactionCount <= TerrainMaterial::kMaxReactions,
            "at most eight reactions");
    for (int i = 0; i < material.reactionCount; ++i) {
      const Reaction* linked = material.reactions[static_cast<std::size_t>(i)];
      Require(linked >= first && linked < end, "linked reactions are in the array");
    }
    const float numbers[] = {material.dryGrip,        material.wetLoss, material.bodyGrip, material.resistance,
                             material.wear,           material.bumpAmplitude, material.bumpWaveNumber,
                             material.spring,         material.damper,  material.collisionFriction,
                             material.topSpeedFactor, static_cast<float>(material.sink)};
    for (float number : numbers) Require(!std::isnan(number), "no NaN in a material");
  }
  for (const Reaction& reaction : file.reactions) {
    Require(reaction.kind >= 0 && reaction.kind < Reaction::kRain, "kept kinds only");
    Require(reaction.capacity >= 0 && reaction.capacity <= Reaction::kMaxCapacity, "capacity within its limit");
  }
  return 0;
}
