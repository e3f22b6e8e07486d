#pragma once
// The shadows' part of drawing a view: their maps drawn before the scene
// (nearest casters first), and what the device's projection pass
// asks of each shadow; the release of their maps when the device lets go of
// its resources.
#include <cstdint>
#include <vector>

#include "engine/shadows/sceneshadow.h"

struct Instance;
struct SceneDrawLinks;

// The cache rescaled and emptied, then every static and dynamic shadow's map
// drawn as the scene's flags ask, nearest first, with colour writes to alpha
// only. A static map is drawn once and kept while its light keeps its
// direction; the pass's map limit goes to the static casters nearest the eye.
void DrawViewShadowMaps(Scene& scene, View& view);
// Draws the shadow's map for the view (then its sub-shadows'): 0, or -2
// when no map is drawn (outside the view's groups, disabled, out of range,
// kept from an earlier pass, hidden).
int UpdateShadow(SceneShadow& shadow, View& view);
// The projector follows the caster and its light (directional lights only).
void UpdateShadowProjector(SceneShadow& shadow);
int ChooseShadowProjectShader(SceneShadow& shadow, std::int32_t textureWidth);
// Nearest first by the last distance of each shadow's projector; shadows
// with no distance known (non-finite, or no projector) go last.
void SortDynamicShadows(Scene& scene);
// Nearest the view's eye first, by each caster's centre (caster-less shadows
// last); equal distances keep the shadows' numbers in order.
void SortStaticShadows(Scene& scene, const View& view);
// 0 when the device should project the shadow, 0x200000 when not.
inline constexpr std::uint32_t kNothingToProject = 0x200000;
std::uint32_t PrepareShadowProjection(SceneShadow& shadow, std::vector<Instance*>& staticReceivers,
                                      std::vector<Instance*>* dynamicReceivers);
// The map's device copy goes; it is drawn again when next needed.
void ReleaseShadowTarget(SceneShadow& shadow);
// The device's questions about shadows answered by the scene engine.
void RegisterShadowDrawLinks(SceneDrawLinks& links);
