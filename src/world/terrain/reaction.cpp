/*
 * Turns one REACTION line into an effect definition and compares or copies such definitions. Read
 * first resets the object, then takes numbers straight into members and texts through the keyword
 * tables above it, which translate words into kinds, flag bits and blend numbers. The look goes
 * into a freshly made particle description, the motion and envelope into the reaction itself.
 * SameAs lets a caller fold equal definitions into one, raising the capacity as it does so, and
 * CopyDefinition duplicates a definition without its particles. The particle system and the ring
 * are not touched here, except that Read clears their members.
 */
#include "world/terrain/reaction.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"
#include "world/terrain/debrisbody.h"
#include "world/terrain/terrainvalues.h"

namespace {

// The position is the Kind value, so the order must match the enum; RAIN stands last, at 16, which
// is kRain.
constexpr const char* kKindNames[] = {"DUST",  "DIRT",     "WHITESMOKE", "TIRESMOKE", "BLACKSMOKE", "FLAMES",
                                      "SPRAY", "SPLASH",   "SKID",       "SOFTSKID",  "WETSKID",    "GROOVE",
                                      "WETGROOVE", "PARTICLE", "SPARK",  "WALLSKID",  "RAIN"};

struct FlagWord {
  const char* word;
  std::uint32_t bit;
};

constexpr FlagWord kShadingWords[] = {{"NOSHADE", 4},       {"FLATSHADE", 8},  {"GOURAUDSHADE", 16},
                                      {"ALPHACHANNEL", 32}, {"SPECULAR", 64},  {"ENVIRMAP", 128},
                                      {"GLOBALSHADOW", 16384}};
constexpr FlagWord kPixelWords[] = {{"NOREDUCEDETAIL", 1}, {"CHROMAKEY", 128}};
constexpr FlagWord kShapeWords[] = {{"PLANE", 1},       {"BOX", 2},         {"CROSS", 4},
                                    {"KVMFILE", 8},     {"STAMPS", 16},     {"BILLBOARDS", 32},
                                    {"DEFORMABLE", 512}, {"SINGLESIDED", 2048}};
constexpr const char* kBlendNames[] = {"ZERO",     "ONE",         "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA",
                                       "INVSRCALPHA", "DSTALPHA", "INVDSTALPHA", "DSTCOLOR", "INVDSTCOLOR"};

// The words of the table found anywhere in the text (ignoring case), or'ed.
template <std::size_t N>
std::uint32_t FlagsOf(const std::string& text, const FlagWord (&words)[N]) {
  // Words match as substrings, so any separator will do: "PLANE|STAMPS|SINGLESIDED" gives 1 + 16 +
  // 2048 = 2065. Words not in the table are ignored, and a text with none of them gives 0.
  std::uint32_t flags = 0;
  for (const FlagWord& word : words) {
    if (StrIStr(text.c_str(), word.word) != nullptr) flags |= word.bit;
  }
  return flags;
}

// Blend modes are numbered from 1 in table order; unknown names give 1.
std::uint32_t BlendModeFromName(const std::string& name) {
  // The whole name is compared, so SRCALPHA (index 4, mode 5) is not confused with INVSRCALPHA
  // (index 5, mode 6).
  for (std::size_t i = 0; i < std::size(kBlendNames); ++i) {
    if (StrIEqual(name.c_str(), kBlendNames[i])) return static_cast<std::uint32_t>(i + 1);
  }
  TRACE(1, "Unknown blend mode %s in terrain data file", name.c_str());
  return 1;
}

// Hexadecimal digits read from the end of the text back to the first other
// character: "0x80FFFFFF" gives 0x80FFFFFF.
std::uint32_t HexFromEnd(const std::string& text) {
  // "0x1F" adds 15, then 1 << 4, and stops at the x with 31. At most eight digits are taken, since
  // a shift by 32 would be undefined. Text that ends in anything but a hex digit gives 0.
  std::uint32_t value = 0;
  int shift = 0;
  for (auto it = text.rbegin(); it != text.rend() && shift < 32; ++it, shift += 4) {
    const char c = *it;
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else break;
    value |= digit << shift;
  }
  return value;
}

// A bounded copy of the name; with no "." in it, extension is appended. A
// name too long for the field is cut, and the cut traced.
template <std::size_t N>
void SetFileName(std::array<char, N>& target, const char* key, const std::string& name, const char* extension) {
  // "SMOKE" with ".BMP" becomes "SMOKE.BMP". The extension is added before the length check, so on
  // a name that is too long it is the extension that gets cut first.
  std::string text = name;
  if (text.find('.') == std::string::npos) text += extension;
  if (text.size() > N - 1) {
    TRACE(1, "Reaction %s name \"%s\" is longer than %d characters: cut", key, text.c_str(), static_cast<int>(N - 1));
  }
  StrCopyN(target.data(), text.c_str(), static_cast<int>(N) - 1);
}

// These defaults hold for keys the line leaves out. A key that is present replaces its value
// whole: a PARTICLE text of "BOX" gives flags 2, not 2065 with 2 added.
std::unique_ptr<ParticleDescription> NewParticleData() {
  auto data = std::make_unique<ParticleDescription>();
  InitParticleDescription(*data);
  data->flags = 2065;          // plane, stamps, single-sided
  data->materialFlags = 32;    // alpha channel
  data->materialWord = 0;
  data->colour = 0x80FFFFFFu;
  return data;
}

// The fields are compared as C strings, so bytes behind the terminator do not matter, but upper
// and lower case do.
bool SameNames(const ParticleDescription& a, const ParticleDescription& b) {
  return std::strcmp(a.meshName.data(), b.meshName.data()) == 0 &&
         std::strcmp(a.materialName.data(), b.materialName.data()) == 0 &&
         std::strcmp(a.textureName.data(), b.textureName.data()) == 0 &&
         std::strcmp(a.environmentMapName.data(), b.environmentMapName.data()) == 0;
}

}  // namespace

// These are defaulted here and not in the header because DebrisBody is only declared there, and
// destroying the bodies array needs the complete type. The destructor frees what the members own;
// taking the system out of the scene is left to Destroy.
Reaction::Reaction() = default;
Reaction::~Reaction() = default;
Reaction::Reaction(Reaction&&) noexcept = default;
Reaction& Reaction::operator=(Reaction&&) noexcept = default;

void Reaction::CopyDefinition(const Reaction& from) {
  kind = from.kind;
  rate = from.rate;
  scale = from.scale;
  growth = from.growth;
  growthBySpeed = from.growthBySpeed;
  duration = from.duration;
  attack = from.attack;
  sustain = from.sustain;
  decay = from.decay;
  distributionShare = from.distributionShare;
  distributionFactor = from.distributionFactor;
  inverseDuration = from.inverseDuration;
  power = from.power;
  rampSpeed = from.rampSpeed;
  inverseRampSpeed = from.inverseRampSpeed;
  offsetDistance = from.offsetDistance;
  capacity = from.capacity;
  // The description is cloned, not shared, because CreateParticles writes the name, count and
  // scale of its own system into it.
  particleData = from.particleData != nullptr ? std::make_unique<ParticleDescription>(*from.particleData) : nullptr;
}

const char* Reaction::SystemName(std::int32_t kind) {
  static constexpr const char* kSystemNames[] = {
      "RT_DUST",  "RT_DIRT",    "RT_WHITESMOKE", "RT_TIRESMOKE", "RT_BLACKSMOKE", "RT_FLAMES",
      "RT_SPRAY", "RT_SPLASH",  "RT_SKID",       "RT_SOFTSKID",  "RT_WETSKID",    "RT_GROOVE",
      "RT_WETGROOVE", "RT_PARTICLE", "RT_SPARK", "RT_WALLSKID"};
  // The table ends before RAIN, so kRain gets the fallback name, as do the default kind -1 and
  // other values out of range.
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kSystemNames))) return "ReactUnk";
  return kSystemNames[kind];
}

std::int32_t Reaction::KindFromName(const char* name) {
  for (std::size_t i = 0; i < std::size(kKindNames); ++i) {
    // The match is exact, including case, unlike the flag and blend words.
    if (std::strcmp(name, kKindNames[i]) == 0) return static_cast<std::int32_t>(i);
  }
  return kRain;
}

void Reaction::Read(ConfigLine& line, const Context& context) {
  // Moving a default object in resets every member, particleSystem included, without removing a
  // system from its scene. Read therefore belongs before CreateParticles or after Destroy. The
  // kind starts as kRain, so a line whose REACTION text cannot be read counts as unknown.
  Reaction fresh;
  fresh.kind = kRain;
  *this = std::move(fresh);

  std::string text;
  if (TextValue(line, "REACTION", text)) {
    kind = KindFromName(text.c_str());
    // The text is checked as well, because a line that really says RAIN yields the same kind as an
    // unknown name.
    if (kind == kRain && text != "RAIN") TRACE(1, "Unrecognized reaction \"%s\"", text.c_str());
  }
  line.GetFloats("SCALE", &scale[0], &scale[1], &scale[2]);
  line.GetFloats("GROWTH", &growth[0], &growth[1], &growth[2]);
  line.GetFloats("GROWTHVEL", &growthBySpeed[0], &growthBySpeed[1], &growthBySpeed[2]);
  line.GetFloats("DURATION", &duration);
  // The envelope is read into a copy so that it can be scaled before it is stored. Its sum then
  // overrides DURATION: 1, 2, 3 for spray at 16 bits become 0.3, 0.6, 0.9 and a duration of 1.8.
  float envelope[3] = {attack, sustain, decay};
  if (line.GetFloats("ASDENVELOPE", &envelope[0], &envelope[1], &envelope[2])) {
    // Spray and splash last shorter on displays of few colours.
    if ((kind == kSpray || kind == kSplash) && context.colourDepth < 24) {
      for (float& part : envelope) part *= 0.3f;
    }
    attack = envelope[0];
    sustain = envelope[1];
    decay = envelope[2];
    duration = attack + sustain + decay;
  }
  float share = distributionShare, factor = distributionFactor;
  if (line.GetFloats("DISTRIB", &share, &factor)) {
    distributionShare = std::clamp(share, 0.0f, 1.0f);
    distributionFactor = std::clamp(factor, 0.0f, 1.0f);
  }
  line.GetFloats("POWER", &power);
  if (line.GetFloats("RAMPSPEED", &rampSpeed)) {
    // The floor of 1 keeps the inverse finite and at most 1. The two fields must change together,
    // as EmitSpray compares with one and multiplies by the other: 20 gives 0.05.
    rampSpeed = std::max(rampSpeed, 1.0f);
    inverseRampSpeed = 1.0f / rampSpeed;
  }
  line.GetFloats("OFFSETVEL", &offsetDistance);
  // MAX is read as text first, since it may hold a word in place of a number. The result ends up
  // within 0..kMaxCapacity; a negative count becomes 0, for which CreateParticles makes nothing.
  if (TextValue(line, "MAX", text)) {
    std::int32_t count = 0;
    if (text == "NUMWAYPOINTS") count = context.waypointCount;
    else line.GetInts("MAX", &count);
    if (count > kMaxCapacity) {
      TRACE(1, "Reaction MAX=%d is more than %d particles: %d taken", count, kMaxCapacity, kMaxCapacity);
      count = kMaxCapacity;
    }
    capacity = std::max(count, 0);
  }

  particleData = NewParticleData();
  ParticleDescription& data = *particleData;
  if (TextValue(line, "MAT", text)) SetFileName(data.materialName, "MAT", text, ".BMP");
  if (TextValue(line, "TEX", text)) SetFileName(data.textureName, "TEX", text, ".BMP");
  if (TextValue(line, "EMAP", text)) SetFileName(data.environmentMapName, "EMAP", text, ".BMP");
  if (TextValue(line, "KVM", text)) SetFileName(data.meshName, "KVM", text, ".KVM");
  if (TextValue(line, "SHADER", text)) data.materialFlags = FlagsOf(text, kShadingWords);
  if (TextValue(line, "PIXEL", text)) data.materialWord = FlagsOf(text, kPixelWords);
  if (TextValue(line, "CHROMA", text)) data.stageValues[0] = static_cast<std::int32_t>(HexFromEnd(text));
  if (TextValue(line, "COLOR", text)) data.colour = HexFromEnd(text);
  if (TextValue(line, "PARTICLE", text)) data.flags = FlagsOf(text, kShapeWords);
  // One word holds both modes, destination in the upper 16 bits and source in the lower. Each line
  // masks out only its own half, so the other survives: INVSRCALPHA (6) and SRCALPHA (5) give
  // 0x00060005.
  if (TextValue(line, "DESTBLEND", text)) data.blend = (data.blend & 0xFFFFu) | (BlendModeFromName(text) << 16);
  if (TextValue(line, "SRCBLEND", text)) data.blend = (data.blend & 0xFFFF0000u) | BlendModeFromName(text);
}

// Floats are compared exactly. The rate and the two distribution values are not compared, so
// reactions that differ only there count as the same and this one keeps its own.
bool Reaction::SameAs(const Reaction& other) {
  if (kind != other.kind || scale != other.scale || growth != other.growth || growthBySpeed != other.growthBySpeed ||
      power != other.power || rampSpeed != other.rampSpeed || offsetDistance != other.offsetDistance ||
      duration != other.duration || attack != other.attack || sustain != other.sustain || decay != other.decay)
    return false;
  // Past this test both descriptions exist or neither does, which is what allows the other one to
  // be dereferenced below.
  if ((particleData == nullptr) != (other.particleData == nullptr)) return false;
  if (particleData != nullptr) {
    const ParticleDescription& a = *particleData;
    const ParticleDescription& b = *other.particleData;
    if (a.flags != b.flags || a.materialFlags != b.materialFlags || a.materialWord != b.materialWord ||
        a.colour != b.colour || a.blend != b.blend || a.stageValues != b.stageValues || !SameNames(a, b))
      return false;
  }
  // Reached only on a match, so a failed comparison changes nothing. With capacities 50 and 80
  // this reaction goes on with 80.
  capacity = std::max(capacity, other.capacity);
  return true;
}
