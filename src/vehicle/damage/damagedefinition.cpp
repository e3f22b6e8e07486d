/*
 * Fills a DamageDefinition from a text file in one forward pass. Load tracks whether it is inside
 * a "[PHYSICAL]" block and hands each content line there to ReadDamageKeys, which tries its keys
 * on that line in turn. The small readers above it write straight into the fields or copy back
 * through temporaries seeded with the current values, so a line changes only what it names.
 * Nothing is reset first, so values from before the call, defaults included, survive where the
 * file is silent.
 */
#include "vehicle/damage/damagedefinition.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "vehicle/definition/keyvalues.h"

namespace {

void ReadFloat(ConfigLine& line, const char* key, float& out) { ReadFloats(line, key, std::span<float>(&out, 1)); }

// "<prefix>MassInertia" and "<prefix>CollParams" into a part's physics.
void ReadPartPhysics(ConfigLine& line, const char* prefix, PartPhysics& part) {
  char key[64];
  // Seeded with the current values because all four are written back below whether or not the key
  // was found; an unseeded array would overwrite the part on lines that lack it.
  float massInertia[4] = {part.mass, part.inertia[0], part.inertia[1], part.inertia[2]};
  std::snprintf(key, sizeof key, "%sMassInertia", prefix);
  ReadFloats(line, key, massInertia);
  part.mass = massInertia[0];
  part.inertia = {massInertia[1], massInertia[2], massInertia[3]};
  float collision[3] = {part.spring, part.damper, part.friction};
  std::snprintf(key, sizeof key, "%sCollParams", prefix);
  ReadFloats(line, key, collision);
  part.spring = collision[0];
  part.damper = collision[1];
  part.friction = collision[2];
}

// The text of the line's first pair (quoted text kept as written).
void ReadName(ConfigLine& line, const char* key, DamageDefinition::InstanceName& out) {
  line.GetString(key, std::span<char>(out));
}

// The value up to its first blank and first comma, upper case.
void ReadInstance(ConfigLine& line, const char* key, DamageDefinition::InstanceName& out) {
  // Read into a zeroed temporary and copied on success, so a failed read cannot leave a
  // half-written name in the field.
  DamageDefinition::InstanceName read{};
  if (line.GetStringPair(key, std::span<char>(read), {})) out = read;
}

void ReadDamageKeys(DamageDefinition& damage, ConfigLine& line) {
  ReadFloat(line, "RadiusAdd", damage.RadiusAdd);
  ReadFloat(line, "RadiusMult", damage.RadiusMult);
  ReadFloat(line, "RadiusMax", damage.RadiusMax);
  ReadFloat(line, "Engine", damage.Engine);
  ReadFloat(line, "AeroDiv", damage.AeroDiv);
  ReadFloat(line, "AeroMin", damage.AeroMin);
  ReadFloat(line, "VertMult", damage.VertMult);

  ReadFloat(line, "FrontWingDetach", damage.FrontWingDetach);
  ReadFloat(line, "FrontWingRandom", damage.FrontWingRandom);
  ReadFloats(line, "FrontWingPos", damage.FrontWingPos);
  ReadPartPhysics(line, "FrontWing", damage.FrontWing);
  ReadFloat(line, "RearWingDetach", damage.RearWingDetach);
  ReadFloat(line, "RearWingRandom", damage.RearWingRandom);
  ReadFloats(line, "RearWingPos", damage.RearWingPos);
  ReadPartPhysics(line, "RearWing", damage.RearWing);

  ReadFloats(line, "TireCutDull", damage.TireCutDull);
  ReadFloats(line, "TireCutSharp", damage.TireCutSharp);
  ReadFloat(line, "WheelBend", damage.WheelBend);
  ReadFloat(line, "WheelDetach", damage.WheelDetach);
  ReadFloat(line, "WheelRandom", damage.WheelRandom);
  // Shared by the loops below. ReadPartPhysics builds its longer names in its own buffer, so key
  // stays intact while it serves as the prefix.
  char key[32];
  for (int wheel = 0; wheel < DamageDefinition::kWheelCount; ++wheel) {
    std::snprintf(key, sizeof key, "Wheel%d", wheel);
    ReadPartPhysics(line, key, damage.Wheels[static_cast<std::size_t>(wheel)]);
  }

  ReadName(line, "FLSuspIns", damage.FLSuspIns);
  ReadName(line, "FRSuspIns", damage.FRSuspIns);
  ReadName(line, "RLSuspIns", damage.RLSuspIns);
  ReadName(line, "RRSuspIns", damage.RRSuspIns);

  // Part keys are only looked for on lines that name a part.
  if (std::strstr(line.line, "PART") != nullptr) {
    // Five lookups for each of twelve parts make 60 per line, a cost the test above spares other
    // lines.
    for (int part = 0; part < DamageDefinition::kPartCount; ++part) {
      const auto index = static_cast<std::size_t>(part);
      std::snprintf(key, sizeof key, "Part%dDetach", part);
      ReadFloat(line, key, damage.PartDetach[index]);
      std::snprintf(key, sizeof key, "Part%dRandom", part);
      ReadFloat(line, key, damage.PartRandom[index]);
      std::snprintf(key, sizeof key, "Part%dPos", part);
      ReadFloats(line, key, damage.PartPos[index]);
      // The bare name is a prefix here: part 3 gives "Part3MassInertia" and "Part3CollParams".
      std::snprintf(key, sizeof key, "Part%d", part);
      ReadPartPhysics(line, key, damage.Parts[index]);
    }
  }

  ReadInstance(line, "RadiatorCoverInstance", damage.RadiatorCoverInstance);
  ReadInstance(line, "DeactivateInstance", damage.DeactivateInstance);
  ReadInstance(line, "ActivateInstance", damage.ActivateInstance);
  ReadFloat(line, "WallSkidThresh", damage.WallSkidThresh);
}

}  // namespace

int DamageDefinition::Load(const std::string& path) {
  FileStream stream;
  if (!stream.OpenRead(path, 1)) return -1;
  ConfigLine line;
  bool inBlock = false;
  for (int kind = ReadNormalisedLine(stream, line); kind != -1; kind = ReadNormalisedLine(stream, line)) {
    if (kind == ConfigLine::kEmpty) {
      // An empty line is what closes a block; keys after it are ignored until the next
      // "[PHYSICAL]" line.
      inBlock = false;
    } else if (kind != ConfigLine::kContent) {
      continue;
    } else if (!inBlock) {
      // The search is case-sensitive and matches anywhere in the line. The header line itself is
      // not searched for keys.
      inBlock = std::strstr(line.line, "[PHYSICAL]") != nullptr;
    } else {
      ReadDamageKeys(*this, line);
    }
  }
  return 0;
}
