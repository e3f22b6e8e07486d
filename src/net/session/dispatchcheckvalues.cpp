// The check values of the consistency check, from the files this machine
// has loaded: each file's sum (with a fixed key pair) mixed with the
// session's two key bytes.
#include <optional>
#include <string>

#include "foundation/base/link.h"
#include "foundation/files/filechecksum.h"
#include "net/session/dispatchconsistency.h"
#include "net/session/dispatcher.h"
#include "platform/process.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "world/heighttree/hatmaterials.h"

namespace {

constexpr std::uint8_t kSumRange = 0x6D;
constexpr int kSumWeight = 0x3B;
// Added to the terrain file's sum before it is mixed.
constexpr std::uint32_t kTerrainAddend = 0x2F6B1C85u;

std::optional<std::uint32_t> FileSum(const std::string& path) {
  std::int32_t sum = 0;
  if (path.empty() || !FileChecksum(path.c_str(), kSumRange, kSumWeight, sum)) return std::nullopt;
  return static_cast<std::uint32_t>(sum);
}

std::string ScenePath() {
  const SceneEntry* scene = sceneList.Current();
  return scene != nullptr ? scene->scenePath : std::string();
}

// The program's file does not change while it runs: read once.
std::optional<std::uint32_t> ProgramSum() {
  static const std::optional<std::uint32_t> sum = FileSum(platform::ExecutablePath());
  return sum;
}

}  // namespace

std::uint32_t NetDispatcher::CheckValue(std::int32_t item, std::array<std::uint8_t, 2> key) {
  std::optional<std::uint32_t> sum;
  switch (item) {
    case 1: sum = ProgramSum(); break;
    case 2: if (!ScenePath().empty()) sum = FileSum(ScenePath() + ".SCN"); break;
    case 4:
      sum = FileSum(Linked<HatMaterials>().GetTerrainDataFilePath());
      if (sum) *sum += kTerrainAddend;
      break;
    case 5: if (!ScenePath().empty()) sum = FileSum(ScenePath() + ".GDB"); break;
    default: break;
  }
  return sum ? MixCheck(*sum, {key[0], key[1]}) : 0u;
}
