/*
 * Finds a scene's named panels once and remembers them by the scene's address, so later lookups
 * need no search through its objects. Keeping, forgetting and looking up all work on one static
 * list.
 */
#include "engine/scenes/triggerpanels.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "foundation/text/textutil.h"

namespace {

// The panels of each loaded scene that has at least one of them.
std::vector<std::pair<const Scene*, TriggerPanels>>& Kept() {
  static std::vector<std::pair<const Scene*, TriggerPanels>> kept;
  return kept;
}

}  // namespace

std::int32_t TriggerPanelIndex(const char (&name)[32]) {
  // One byte longer than the name and zeroed, so a name using all 32 bytes still ends at text[32].
  char text[sizeof name + 1] = {};
  std::memcpy(text, name, sizeof name);
  for (std::size_t k = 0; k < kTriggerPanelNames.size(); ++k)
    if (StrIEqual(text, kTriggerPanelNames[k])) return static_cast<std::int32_t>(k);
  return -1;
}

void KeepTriggerPanels(const Scene& scene) {
  // Drops any earlier entry first, so a scene has at most one.
  ForgetTriggerPanels(scene);
  TriggerPanels found{};
  const std::int32_t count = GetMeshCount(scene);
  for (std::int32_t n = 0; n < count; ++n) {
    Instance* instance = GetMesh(scene, n);
    if (instance == nullptr) continue;
    const std::int32_t index = TriggerPanelIndex(instance->name);
    if (index >= 0 && found[static_cast<std::size_t>(index)] == nullptr) found[static_cast<std::size_t>(index)] = instance;
  }
  // A scene without panels gets no entry and is answered with the all-null array.
  if (std::any_of(found.begin(), found.end(), [](const Instance* i) { return i != nullptr; }))
    Kept().emplace_back(&scene, found);
}

void ForgetTriggerPanels(const Scene& scene) {
  std::erase_if(Kept(), [&scene](const auto& entry) { return entry.first == &scene; });
}

// The reference may point into the list, so it should not be held across a later keep or forget.
const TriggerPanels& GetTriggerPanels(const Scene& scene) {
  static const TriggerPanels kNone{};
  for (const auto& entry : Kept())
    if (entry.first == &scene) return entry.second;
  return kNone;
}
