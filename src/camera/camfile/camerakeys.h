#pragma once
// The keys and lines every kind of camera block shares, for the kinds'
// readers and writers.
#include <cstddef>
#include <cstdint>

#include "foundation/math/vector3.h"

class CameraDef;
class CameraFileWriter;
class ConfigLine;

// Reads exactly `count` numbers of the key into out; out is left as it was
// unless all of them read (non-finite numbers never read).
bool ReadFloats(ConfigLine& line, const char* key, float* out, std::size_t count);
bool ReadVector(ConfigLine& line, const char* key, Vector3& out);
bool ReadInts(ConfigLine& line, const char* key, std::int32_t* out, std::size_t count);

// The keys of every kind ("FOV", "CLEAR", "COLOR", "CLIPPLANES",
// "LODMULTIPLIER", "SIZE", "CENTER", "MIPMAPLODBIAS", "FLAGS1", "FLAGS2",
// "SOUNDNAME", "SOUNDPARAMS", "LISTENERVOL", "RAINVOL"); true when the line
// held one of them.
bool ReadCommonKey(CameraDef& camera, ConfigLine& line);

// "<keyword>=<name>" and "{".
void WriteOpening(CameraFileWriter& writer, int indent, const char* keyword, const CameraDef& camera);
// The optics and sound lines, from "Fov" (with the field of view given) to
// "SoundParams".
void WriteOptics(CameraFileWriter& writer, int indent, const CameraDef& camera, const float (&fov)[2]);
// "ListenerVol" and "RainVol".
void WriteVolumes(CameraFileWriter& writer, int indent, const CameraDef& camera);
void WriteClosing(CameraFileWriter& writer, int indent);
