/*
 * Parses and prints the settings that the camera kinds have in common. Each kind's Read offers a
 * line to ReadCommonKey first and tries its own keys only when that returns false. Each kind's
 * Write calls the Write functions in file order, from WriteOpening to WriteClosing, and they
 * append to the one writer. The number readers work on local copies, so a failed read does not
 * disturb a camera's fields.
 */
#include "camera/camfile/camerakeys.h"

#include <cmath>
#include <cstring>

#include "camera/camfile/camerafilewriter.h"
#include "camera/definitions/cameradef.h"
#include "foundation/text/configline.h"

bool ReadFloats(ConfigLine& line, const char* key, float* out, std::size_t count) {
  float read[4] = {};
  float* p[4] = {};
  // Pointers past count stay null: a key of two numbers passes two targets and two nulls. No more
  // than 4 numbers are handled, whatever count says.
  for (std::size_t i = 0; i < count && i < 4; ++i) p[i] = &read[i];
  if (!line.GetFloats(key, p[0], p[1], p[2], p[3])) return false;
  // Copied only after the whole key has read, which is what leaves out untouched on failure.
  for (std::size_t i = 0; i < count && i < 4; ++i) out[i] = read[i];
  return true;
}

bool ReadVector(ConfigLine& line, const char* key, Vector3& out) {
  float read[3];
  if (!ReadFloats(line, key, read, 3)) return false;
  out = {read[0], read[1], read[2]};
  return true;
}

bool ReadInts(ConfigLine& line, const char* key, std::int32_t* out, std::size_t count) {
  std::int32_t read[4] = {};
  std::int32_t* p[4] = {};
  for (std::size_t i = 0; i < count && i < 4; ++i) p[i] = &read[i];
  if (!line.GetInts(key, p[0], p[1], p[2], p[3])) return false;
  for (std::size_t i = 0; i < count && i < 4; ++i) out[i] = read[i];
  return true;
}

namespace {

// Whole numbers given as floats ("SoundParams"), rounded; false beyond the
// range of an int.
bool RoundToInt(float value, std::int32_t& out) {
  // Written as a negated "less than" so that NaN is rejected too. The bound lies below 2147483647,
  // so the rounded value fits the 32-bit result.
  if (!(std::fabs(value) < 2.0e9f)) return false;
  out = static_cast<std::int32_t>(std::lround(value));
  return true;
}

bool ReadSoundParams(CameraDef& camera, ConfigLine& line) {
  float read[3];
  if (!ReadFloats(line, "SOUNDPARAMS", read, 3)) return false;
  std::int32_t looping = 0;
  std::int32_t flags = 0;
  // A number out of range still claims the line, but none of the three fields changes. Both
  // numbers are checked before the first assignment, so the settings are never half updated. For
  // example (0.5, 1, 0) sets volume 0.5, looping 1 and flags 0.
  if (!RoundToInt(read[1], looping) || !RoundToInt(read[2], flags)) return true;
  camera.soundVolume = read[0];
  camera.looping = looping;
  camera.soundFlags = flags;
  return true;
}

}  // namespace

bool ReadCommonKey(CameraDef& camera, ConfigLine& line) {
  // One key fills both pairs, so the current field of view starts equal to the base one.
  if (ReadFloats(line, "FOV", camera.baseFov, 2)) {
    camera.fov[0] = camera.baseFov[0];
    camera.fov[1] = camera.baseFov[1];
    return true;
  }
  char text[ConfigLine::kSize];
  if (line.GetString("CLEAR", text)) {
    // Only FALSE turns clearing off; any other word turns it on.
    camera.clear = std::strcmp(text, "FALSE") == 0 ? 0 : 1;
    return true;
  }
  if (line.GetString("SOUNDNAME", text)) {
    camera.soundName = text;
    return true;
  }
  // The chain stops at the first key that reads, so a line sets at most one of these.
  return ReadInts(line, "COLOR", camera.color, 3) || ReadFloats(line, "CLIPPLANES", camera.clipPlanes, 2) ||
         ReadFloats(line, "LODMULTIPLIER", &camera.lodMultiplier, 1) || ReadFloats(line, "SIZE", camera.size, 2) ||
         ReadFloats(line, "CENTER", camera.center, 2) || ReadFloats(line, "MIPMAPLODBIAS", &camera.mipmapLodBias, 1) ||
         ReadInts(line, "FLAGS1", &camera.flags1, 1) || ReadInts(line, "FLAGS2", &camera.flags2, 1) ||
         ReadSoundParams(camera, line) || ReadFloats(line, "LISTENERVOL", &camera.listenerVolume, 1) ||
         ReadFloats(line, "RAINVOL", &camera.rainVolume, 1);
}

void WriteOpening(CameraFileWriter& writer, int indent, const char* keyword, const CameraDef& camera) {
  writer.Line(indent, "%s=%s\n", keyword, camera.name.c_str());
  writer.Line(indent, "{\n");
}

// The field of view is a parameter because the kinds differ: TrackingCam passes baseFov, the other
// two pass fov. The two blanks inside each format put the lines one step deeper than the braces.
void WriteOptics(CameraFileWriter& writer, int indent, const CameraDef& camera, const float (&fov)[2]) {
  writer.Line(indent, "  Fov=(%f, %f)\n", fov[0], fov[1]);
  writer.Line(indent, "  Clear=%s\n", camera.clear != 0 ? "TRUE" : "FALSE");
  writer.Line(indent, "  Color=(%d, %d, %d)\n", camera.color[0], camera.color[1], camera.color[2]);
  writer.Line(indent, "  ClipPlanes=(%f, %f)\n", camera.clipPlanes[0], camera.clipPlanes[1]);
  writer.Line(indent, "  LODMultiplier=(%f)\n", camera.lodMultiplier);
  writer.Line(indent, "  Size=(%f, %f)\n", camera.size[0], camera.size[1]);
  writer.Line(indent, "  Center=(%f, %f)\n", camera.center[0], camera.center[1]);
  writer.Line(indent, "  MipmapLODBias=(%f)\n", camera.mipmapLodBias);
  writer.Line(indent, "  Flags1=(%d)\n", camera.flags1);
  writer.Line(indent, "  Flags2=(%d)\n", camera.flags2);
  writer.Line(indent, "  SoundName=\"%s\"\n", camera.soundName.c_str());
  writer.Line(indent, "  SoundParams=(%.3f,%d,%d)\n", camera.soundVolume, camera.looping, camera.soundFlags);
}

void WriteVolumes(CameraFileWriter& writer, int indent, const CameraDef& camera) {
  writer.Line(indent, "  ListenerVol=(%f)\n", camera.listenerVolume);
  writer.Line(indent, "  RainVol=(%f)\n", camera.rainVolume);
}

void WriteClosing(CameraFileWriter& writer, int indent) { writer.Line(indent, "}\n"); }
