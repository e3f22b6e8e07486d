/*
 * Keeps instance numbers, rest positions, scroll rates and the gradient range from FindInstances,
 * which has to run on a loaded scene before Update or SetDaylight can move or colour anything.
 * Picture names take one path on every machine: LoadTextures picks them or ReceiveNames accepts
 * them, and ApplyTexture puts them on the materials. Names received for another session wait in
 * waitingSessionType until Update sees that session. Update writes the alpha byte of the cloud
 * vertices and SetDaylight the grey below it, so both work on the same colours.
 */
#include "world/weather/skyclouds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/config.h"
#include "app/game.h"
#include "app/materialtextures.h"
#include "app/services/camera.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/textutil.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/events/eventbuffer.h"
#include "world/weather/weatherscene.h"

namespace {

constexpr std::size_t kMaxChoices = 256;
constexpr std::size_t kDaylightInstances = 16;

SkyClouds::Layer Found(WeatherScene& scene, const char* name, std::int32_t under) {
  SkyClouds::Layer layer;
  layer.instance = scene.FindInstance(name, under);
  // The rest position is taken once, because Update works out each frame's place from it; adding
  // to the current place would make the sky drift.
  if (layer.instance != SkyClouds::kNone) layer.position = scene.InstancePosition(layer.instance);
  return layer;
}

// The layer (when found) and every object named with the prefix, at most
// the list's size.
std::vector<std::int32_t> CloudList(WeatherScene& scene, const SkyClouds::Layer& layer, const char* prefix) {
  std::vector<std::int32_t> list;
  if (layer.instance != SkyClouds::kNone) list.push_back(layer.instance);
  std::vector<std::int32_t> named;
  scene.FindInstancesByPrefix(prefix, named);
  list.insert(list.end(), named.begin(), named.end());
  // The layer itself was put in first, so cutting the tail never drops it.
  if (list.size() > SkyClouds::kMaxListed) {
    TRACE(1, "%zu cloud objects named %s: only the first %zu are faded", list.size(), prefix, SkyClouds::kMaxListed);
    list.resize(SkyClouds::kMaxListed);
  }
  return list;
}

// A picture name from outside: a plain file name, and no longer than a
// name may be.
bool IsPlainName(const std::string& name) {
  // The length limit matches the cut made in LoadTextures, so a name chosen there passes it.
  return !name.empty() && name.size() <= SkyClouds::kMaxName && name.find_first_of("/\\:") == std::string::npos &&
         JoinFileNameInside("clouds", name).has_value();
}

std::string ArchivePath() { return config.TracksDir + "LOGOMAP.MAS"; }

// True when the archive lists the name (case ignored).
bool ArchiveHolds(const std::string& name) {
  MASFile* archive = nullptr;
  // An archive that cannot be opened counts as not holding the name, so ReceiveNames then drops
  // the record.
  if (OpenMASFile(&archive, ArchivePath().c_str(), false) != 0) return false;
  const bool held = archive->IndexOf(MasEntryKey(name)) >= 0;
  CloseMASFile(archive, false);
  return held;
}

}  // namespace

void SkyClouds::FindInstances() {
  WeatherScene& scene = Linked<WeatherScene>();
  skyBox = Found(scene, "SKYBOXI", kNone);
  // Without a sky box this passes kNone, the same value the sky box itself was looked up with.
  clouds = Found(scene, "CLOUDS", skyBox.instance);
  clearLayer = Found(scene, "CLOUDSNY", skyBox.instance);
  rainLayer = Found(scene, "CLOUDRNY", skyBox.instance);
  clearClouds = CloudList(scene, clearLayer, "CLOUDSNY");
  rainClouds = CloudList(scene, rainLayer, "CLOUDRNY");
  const float scroll = Linked<PlayerFileItems>().cloudScroll.value;
  // Half the rate is fixed and half is drawn: a draw of 0.2 with a scroll setting of 1 gives 0.6.
  const auto rate = [scroll]() { return (0.5f + 0.5f * randomSource.NextUnit()) * scroll; };
  clearScroll = {0.0f, 0.0f};
  rainScroll = {0.0f, 0.0f};
  // Without scrolling every rate is 0 whatever is drawn: nothing is drawn,
  // so the race's random sequence is the same with or without cloud layers.
  if (scroll != 0.0f && scene.HasMaterial("CLOUDSNY")) clearScroll = {rate(), rate()};
  if (scroll != 0.0f && scene.HasMaterial("CLOUDRNY")) rainScroll = {rate(), rate()};
  // Low above high means no range. It stays so when there is no clear layer, and Update then
  // leaves the rain clouds' alpha alone.
  gradientLow = 3.4e38f;
  gradientHigh = -3.4e38f;
  if (clearLayer.instance != kNone) scene.InstanceXRange(clearLayer.instance, gradientLow, gradientHigh);
  // Differs from every darkness of 0 or more, so the next Update writes the alphas of the newly
  // found clouds.
  lastDarkness = -1.0f;
  boxTraced = false;
}

void SkyClouds::LoadTextures(bool chooseNew) {
  // Into the second list: a material's new texture is looked up there only.
  MASFile* archive = nullptr;
  if (OpenMASFile(&archive, ArchivePath().c_str(), true) != 0) return;
  if (chooseNew) {
    std::vector<std::string> plain;
    std::vector<std::string> rainy;
    for (const MasDirectoryEntry& entry : archive->directory) {
      const std::string key = MasEntryKey(entry.name);
      // The key is used for matching only; the lists hold the names as the archive spells them.
      if (key.rfind("CLOUDS", 0) == 0 && plain.size() < kMaxChoices) plain.push_back(entry.name);
      if (key.rfind("CLOUDR", 0) == 0 && rainy.size() < kMaxChoices) rainy.push_back(entry.name);
    }
    const auto pick = [](const std::vector<std::string>& names, std::string& chosen) {
      if (names.empty()) return;
      // Drawn as unsigned so that the remainder is a valid index even for a negative draw. The
      // return above keeps the earlier name and avoids a remainder by zero when the archive has no
      // picture of the kind.
      const auto draw = static_cast<std::uint32_t>(randGenerator.Next());
      chosen = names[draw % names.size()].substr(0, kMaxName);
    };
    pick(plain, cloudsName);
    pick(rainy, rainName);
  }
  TRACE(2, "Sky: clouds %s, rain clouds %s", cloudsName.c_str(), rainName.c_str());
  if (!cloudsName.empty()) ApplyTexture("WCCLOUDS", cloudsName);
  if (!rainName.empty()) ApplyTexture("WCCLOUDR", rainName);
  // Closed only after both names are applied, since the textures are looked up in this archive.
  CloseMASFile(archive, true);
}

// Gives the picture for this letter, then the one without a letter, then the name as given:
// "CLOUDSA.TGA" with 'B' yields "CLOUDSB.TGA", "CLOUDS.TGA" and "CLOUDSA.TGA".
std::array<std::string, 3> SkyClouds::TextureNames(const std::string& fileName, char letter) {
  const std::size_t dot = fileName.find('.');
  std::string base = fileName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string(".TGA") : fileName.substr(dot);
  // At most one trailing letter goes, and only an upper-case one. The empty test must come first,
  // as back() needs a character.
  if (!base.empty() && std::strchr("ABCD", base.back()) != nullptr) base.pop_back();
  return {base + letter + extension, base + extension, fileName};
}

// One picture name dresses four materials, the stem followed by A to D.
void SkyClouds::ApplyTexture(const char* materialStem, const std::string& fileName) const {
  for (const char letter : {'A', 'B', 'C', 'D'}) {
    const std::array<std::string, 3> textures = TextureNames(fileName, letter);
    const std::string material = std::string(materialStem) + letter;
    AdjustMaterialTextures(material.c_str(), 0, textures[0].c_str(), textures[1].c_str(), textures[2].c_str(), false,
                           nullptr);
  }
}

void SkyClouds::SendNames(float time, std::int32_t sessionType) const {
  VehicleMessage& record = Linked<EventBuffer>().Alloc();
  // Each name is followed by a zero byte, so an empty name still takes one. Two names of kMaxName
  // characters need 31 + 31 + 2 = 64 bytes.
  const std::size_t length = cloudsName.size() + rainName.size() + 2;
  record.time = time;
  record.header = VehicleMessage::MakeHeader(kNamesClass, VehicleMessage::kForced, kNamesType,
                                             static_cast<int>(length), VehicleMessage::kNoSlot, sessionType);
  std::size_t at = 0;
  for (const std::string* name : {&cloudsName, &rainName}) {
    for (const char c : *name) record.WriteU8(at++, static_cast<std::uint8_t>(c));
    record.WriteU8(at++, 0);
  }
}

// Both names are read and checked before either is stored, so a record that is dropped leaves the
// present sky untouched.
void SkyClouds::ReceiveNames(const VehicleMessage& record) {
  // Two zero-ended names within the record's own length.
  const std::size_t length = record.UsedLength();
  std::array<std::string, 2> names;
  std::size_t at = 0;
  for (std::string& name : names) {
    while (at < length && record.ReadU8(at) != 0) name += static_cast<char>(record.ReadU8(at++));
    // Reaching the end means that no zero byte closed this name; an empty record stops here too.
    if (at >= length) {
      TRACE(1, "Cloud names dropped: the record ends inside a name");
      return;
    }
    ++at;
  }
  for (const std::string& name : names) {
    // An empty name is accepted and means no picture of that kind. The plain-name test comes
    // first, so the archive is opened only for names that pass it.
    if (!name.empty() && (!IsPlainName(name) || !ArchiveHolds(name))) {
      TRACE(1, "Cloud names dropped: \"%.40s\" is no picture of LOGOMAP.MAS", name.c_str());
      return;
    }
  }
  const std::int32_t type = record.SessionType();
  if (names[0] == cloudsName && names[1] == rainName) {
    // The same names need no new load, but one still waiting moves to the session of this record.
    if (waitingSessionType != -1) waitingSessionType = type;
    return;
  }
  cloudsName = names[0];
  rainName = names[1];
  if (Linked<ReplayService>().GetState() == ReplayService::kPlaying || type == game.sessionType) {
    LoadTextures(false);
  } else {
    // Update loads the pictures once the game reaches this session.
    waitingSessionType = type;
  }
}

// Full up to a darkness of 0.5, then falling evenly to 0 at 1: a darkness of 0.75 gives half, 127.
std::uint8_t SkyClouds::ClearCloudAlpha(float darkness) {
  return static_cast<std::uint8_t>(std::lround(254.0f * std::clamp(2.0f * (1.0f - darkness), 0.0f, 1.0f)));
}

std::uint8_t SkyClouds::RainCloudAlpha(float darkness, float share, bool cloudBlend) {
  // With blending, the ramp from low to high slides up as darkness grows, so the clouds spread
  // from the high end of the range. At darkness 0.25 it runs from -0.5 to 0.5, and a share of 0.75
  // gives 0.25, alpha 64. At darkness 1 every share from 0 to 1 gives 254. Without blending both
  // ends equal the darkness and share has no effect.
  const float low = cloudBlend ? 2.0f * darkness - 1.0f : darkness;
  const float high = cloudBlend ? 2.0f * darkness : darkness;
  const float a = low + share * (high - low);
  if (a > 1.0f) return 254;
  if (a < 0.0f) return 0;
  return static_cast<std::uint8_t>(std::lround(a * 254.0f));
}

void SkyClouds::Update(float dt, float darkness, bool cloudBlend) {
  WeatherScene& scene = Linked<WeatherScene>();
  if (waitingSessionType == game.sessionType) {
    // Cleared before loading, so the load happens once.
    waitingSessionType = -1;
    LoadTextures(false);
  }
  const Vector3 camera = scene.CameraPosition();
  if (skyBox.instance != kNone) {
    const float k = Linked<PlayerFileItems>().skyboxPositioning.value;
    // The camera is negated, so subtracting moves the box towards it: with k = 1 and the camera at
    // world x 100, box.x grows by 100. With k = 0 the box stays put. Height is left alone.
    const Vector3 box{skyBox.position.x - k * camera.x, skyBox.position.y, skyBox.position.z - k * camera.z};
    scene.MoveInstance(skyBox.instance, box);
    if (!boxTraced || std::hypot(box.x - tracedBox.x, box.z - tracedBox.z) > kTracedJump) {
      boxTraced = true;
      tracedBox = box;
      // The camera in world terms (the scene gives it negated).
      TRACE(2, "Sky box at %.2f %.2f %.2f for the camera at %.2f %.2f %.2f", box.x, box.y, box.z, -camera.x, -camera.y,
            -camera.z);
    }
  }
  // These three follow the camera's height only, and always in full.
  for (const Layer* layer : {&clouds, &clearLayer, &rainLayer}) {
    if (layer->instance == kNone) continue;
    scene.MoveInstance(layer->instance,
                       Vector3{layer->position.x, layer->position.y - camera.y, layer->position.z});
  }
  const bool changed = darkness != lastDarkness;
  lastDarkness = darkness;
  const auto withAlpha = [](std::uint32_t colour, std::uint8_t alpha) {
    return (colour & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
  };
  for (const std::int32_t instance : clearClouds) {
    // Scrolling goes on every frame; the vertex loop below runs only when the darkness has
    // changed.
    if (clearScroll[0] != 0.0f || clearScroll[1] != 0.0f)
      scene.ScrollTexture(instance, dt * clearScroll[0], dt * clearScroll[1]);
    const std::int32_t vertices = scene.VertexCount(instance);
    if (!changed || vertices <= 0) continue;
    const std::uint8_t alpha = ClearCloudAlpha(darkness);
    scene.ShowInstance(instance, alpha > 0);
    for (std::int32_t v = 0; v < vertices; ++v)
      scene.SetVertexColor(instance, v, withAlpha(scene.VertexColor(instance, v), alpha));
    scene.MoveInstance(instance, scene.InstancePosition(instance));
  }
  // Also guards the division by the width of the range further down.
  const bool gradient = gradientLow < gradientHigh;
  for (const std::int32_t instance : rainClouds) {
    if (rainScroll[0] != 0.0f || rainScroll[1] != 0.0f)
      scene.ScrollTexture(instance, dt * rainScroll[0], dt * rainScroll[1]);
    const std::int32_t vertices = scene.VertexCount(instance);
    if (!gradient || !changed || vertices <= 0) continue;
    // The same ends as in RainCloudAlpha, so the two must change together. When neither is above
    // 0, as at darkness 0, the cloud is hidden.
    const float high = cloudBlend ? 2.0f * darkness : darkness;
    const float low = cloudBlend ? 2.0f * darkness - 1.0f : darkness;
    scene.ShowInstance(instance, high > 0.0f || low > 0.0f);
    for (std::int32_t v = 0; v < vertices; ++v) {
      // The range is that of the clear layer, so a rain vertex beyond it gets a share outside
      // 0..1; RainCloudAlpha limits the resulting alpha.
      const float share = (scene.VertexX(instance, v) - gradientLow) / (gradientHigh - gradientLow);
      scene.SetVertexColor(instance, v, withAlpha(scene.VertexColor(instance, v), RainCloudAlpha(darkness, share, cloudBlend)));
    }
    scene.MoveInstance(instance, scene.InstancePosition(instance));
  }
}

void SkyClouds::SetDaylight(float factor) {
  // The multiplication copies one byte into red, green and blue: 0.5 rounds to 128, which becomes
  // 0x808080.
  const std::int32_t grey = static_cast<std::int32_t>(std::lround(std::clamp(factor, 0.0f, 1.0f) * 255.0f)) * 0x010101;
  if (grey == lastGrey) return;
  lastGrey = grey;
  WeatherScene& scene = Linked<WeatherScene>();
  std::vector<std::int32_t> tinted;
  for (const std::int32_t instance : {skyBox.instance, clouds.instance}) {
    if (instance != kNone) tinted.push_back(instance);
  }
  tinted.insert(tinted.end(), clearClouds.begin(), clearClouds.end());
  tinted.insert(tinted.end(), rainClouds.begin(), rainClouds.end());
  // The order above decides who is tinted when there are too many: sky box, plain clouds,
  // clear-weather clouds, then rain clouds.
  if (tinted.size() > kDaylightInstances) tinted.resize(kDaylightInstances);
  for (const std::int32_t instance : tinted) {
    const std::int32_t vertices = scene.VertexCount(instance);
    if (vertices <= 0) continue;
    const std::uint32_t alpha = scene.VertexColor(instance, 0) & 0xFF000000u;
    for (std::int32_t v = 0; v < vertices; ++v)
      scene.SetVertexColor(instance, v, alpha | static_cast<std::uint32_t>(grey));
  }
}

void SkyClouds::Clear() {
  // With every instance at kNone and both lists empty, Update and SetDaylight touch no scene
  // object until FindInstances runs again.
  skyBox = clouds = clearLayer = rainLayer = Layer{};
  clearClouds.clear();
  rainClouds.clear();
  cloudsName.clear();
  rainName.clear();
  waitingSessionType = -1;
  lastGrey = -1;
  boxTraced = false;
}
