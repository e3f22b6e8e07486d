#pragma once
// A track's trigger panels (pit entry and exit, the finish line, the two
// sector lines), picked out of each loaded scene by name. Cars drive through
// them; the collision objects treat them apart from walls and scenery, and
// the ground digest includes them.
#include <array>
#include <cstdint>

struct Instance;
struct Scene;

inline constexpr std::array<const char*, 5> kTriggerPanelNames{"XPITIN", "XPITOUT", "XFINISH", "XSECTOR1", "XSECTOR2"};
using TriggerPanels = std::array<Instance*, kTriggerPanelNames.size()>;

// The index of a name in kTriggerPanelNames, in any case, or -1. A name
// filling all 32 bytes has no zero at the end and is read safely.
std::int32_t TriggerPanelIndex(const char (&name)[32]);

// Looks through the scene's objects for the panels (an earlier object wins
// over a later one of the same name) and holds on to them until the scene
// is forgotten; called by the scene's load and unload.
void KeepTriggerPanels(const Scene& scene);
void ForgetTriggerPanels(const Scene& scene);

// The panels held for a scene, in the order of kTriggerPanelNames; a
// missing panel, or any panel of a scene not loaded, is null.
const TriggerPanels& GetTriggerPanels(const Scene& scene);
