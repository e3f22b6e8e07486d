/*
 * Builds the complete material for a name, so that the name alone decides picture, shaders, glow,
 * blending and animation. TrackMaterial starts from a plain material with one texture and
 * overrides fields for the special names, so the order of its steps matters.
 */
#include "trackmaterials.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/boundedname.h"

KvmWriter::Material TrackMaterial(const std::string& name) {
  std::string texture;
  for (char c : name) texture += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  texture += ".dds";
  // A pit box's board and a grid sign's boards show their own pictures
  // until race control hangs the box's logo or the car's number and flag on
  // them.
  if (name.rfind(kPitBoxBoard, 0) == 0 || name == kSignNumber || name == kSignFlag) texture = name + ".bmp";
  // The later special cases edit stages[0], so they rely on the plain material bringing its
  // texture stage with it.
  KvmWriter::Material material = KvmWriter::PlainMaterial(name.c_str(), texture.c_str());
  const char* shaders[3] = {"L0NOLIGHTING", "L1DIFFUSET0", "L2USEVERTEXPIXEL"};
  for (int level = 0; level < 3; ++level) CopyBoundedName(material.record.levels[level].shaderName, shaders[level]);
  const bool sky = name == kSkyBox || name == kClouds || name == kClearClouds || name == kRainClouds;
  if (sky) std::fill(material.record.emissive, material.record.emissive + 3, 1.0f);
  // The sky box itself stays opaque, as it is the backdrop the cloud layers blend over.
  if ((sky && name != kSkyBox) || name == kPitGlass) {
    constexpr std::int32_t kSourceAlpha = 5;
    constexpr std::int32_t kInverseSourceAlpha = 6;
    material.record.sourceBlend = kSourceAlpha;
    material.record.destBlend = kInverseSourceAlpha;
    material.record.flags |= kBlendedMaterial;
  }
  if (name == kPitGlass) {
    constexpr std::int32_t kMirrorStage = 4;  // a flat mirror picture
    constexpr float kMirrorAmount = 0.6f;
    // Replaces the level 1 shader set by the loop above, so it has to come after it.
    CopyBoundedName(material.record.levels[1].shaderName, "L1PLANART0");
    material.record.levels[1].stageCount = 2;
    material.stages.push_back(KvmWriter::RenderSourceStage(kPitGlassMirror, kMirrorStage, kMirrorAmount));
  }
  if (name == kFlag) {
    KvmWriter::Stage& stage = material.stages[0];
    stage.head.frameCount = kFlagFrames;
    for (int frame = 0; frame < kFlagFrames; ++frame) stage.frameTable.push_back(frame);
    stage.animMode = 1;  // loop
    stage.rate = kFlagFramesPerSecond;
  }
  if (name == kScreen) {
    KvmWriter::Stage& stage = material.stages[0];
    // The movie's name takes the place of "screen.dds" from the general rule.
    CopyBoundedName(stage.head.textureName, kScreenMovie);
    stage.head.flags |= kVideoStage;
    stage.animMode = kVideoAnimation;
    stage.rate = kScreenFramesPerSecond;
  }
  return material;
}
