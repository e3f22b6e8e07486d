// The check values of the consistency check, from the files this machine
// has loaded, each keyed with the session's two bytes.
#include <string>

#include "foundation/base/link.h"
#include "foundation/files/filechecksum.h"
#include "net/session/dispatcher.h"
#include "platform/process.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "world/heighttree/hatmaterials.h"

namespace {

// Added to the terrain file's value, as the program's integrity sums do.
constexpr std::uint32_t kTerrainAddend = 0x2F6B1C85u;

std::uint32_t KeyedSum(const std::string& path, std::array<std::uint8_t, 2> key, bool& read) {
  std::int32_t sum = 0;
  read = !path.empty() && FileChecksum(path.c_str(), key[0], key[1], sum);
  return read ? static_cast<std::uint32_t>(sum) : 0u;
}

std::string ScenePath() {
  const SceneEntry* scene = sceneList.Current();
  return scene != nullptr ? scene->scenePath : std::string();
}

}  // namespace

std::uint32_t NetDispatcher::CheckValue(std::int32_t item, std::array<std::uint8_t, 2> key) {
  const std::uint32_t id = static_cast<std::uint32_t>(item) << 16 | key[0] << 8 | key[1];
  if (const auto found = checkValues_.find(id); found != checkValues_.end()) return found->second;
  bool read = false;
  std::uint32_t value = 0;
  switch (item) {
    case 1: value = KeyedSum(platform::ExecutablePath(), key, read); break;
    case 2: value = ScenePath().empty() ? 0 : KeyedSum(ScenePath() + ".SCN", key, read); break;
    case 4:
      value = KeyedSum(Linked<HatMaterials>().GetTerrainDataFilePath(), key, read);
      if (read) value += kTerrainAddend;
      break;
    case 5: value = ScenePath().empty() ? 0 : KeyedSum(ScenePath() + ".GDB", key, read); break;
    default: break;
  }
  // The program's file is large and does not change: read once per key.
  if (item == 1) checkValues_[id] = value;
  return value;
}
