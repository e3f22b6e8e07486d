// Projectors thrown onto the sections they fall on, the nearest first when
// there are more than the scene allows, and particle systems drawn from the
// quads of their section.
#include <algorithm>

#include "foundation/engine/scenerecords.h"
#include "foundation/engine/surface.h"
#include "gfxdevice/pixelformat.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Redraws the sections that projectors fall on, and draws particle systems. DrawProjectors keeps
// the visible projectors, cuts them to the scene's limit, has the scene engine gather the sections
// for each, and passes them to DrawProjector, which puts the projector's texture on sampler 0 and
// the section's own on sampler 1. The depth range and fog are changed once round the whole list
// and put back after it. DrawParticleSystem stands apart: it picks its states from the section's
// texture and material and makes a single indexed draw.
constexpr std::uint32_t kAlphaBlendPair = 0x00060005;  // source alpha, one minus source alpha
constexpr std::uint32_t kUpdateProjection = 0x104;
constexpr std::int32_t kClampAddress = 1;
constexpr std::int32_t kWrapAddress = 0;
constexpr std::uint32_t kParticleAlphaRef = 63;

std::uint32_t BlendPair(std::int32_t source, std::int32_t destination) {
  // The destination factor goes in the high half and the source in the low half, so source 5 and
  // destination 6 give 0x00060005, the same as kAlphaBlendPair.
  return static_cast<std::uint32_t>(destination) << 16 | static_cast<std::uint32_t>(source);
}

// The receiver set of a projector's kind, the mesh bit its receivers carry:
// a light pool or a headlight (the first kind, lit meshes) falls on the
// instances with lit meshes, a shadow-filter projector (the second kind) on
// the shadow receivers.
std::vector<Instance*>* ReceiverSet(Scene& scene, const ProjectorInstance& projector, bool dynamic) {
  const bool shadowFilter = projector.kind == ProjectorInstance::kSecondSetKind;
  if (dynamic) return shadowFilter ? &scene.dynamicReceivers : &scene.moveableLitInstances;
  return shadowFilter ? &scene.staticReceivers : &scene.staticLitInstances;
}

}  // namespace

void vornGraphicsDevice::DrawProjectors(std::vector<ProjectorInstance*>& list, View* view, Scene* scene) {
  if (view == nullptr || scene == nullptr || (view->flags & View::kDrawProjectors) == 0 || list.empty()) return;
  if (projectorSort.capacity() < list.size()) projectorSort.reserve(list.size());
  // The list is a member, so clearing it keeps its memory for the next call.
  projectorSort.clear();
  for (ProjectorInstance* projector : list) {
    if (projector == nullptr) continue;
    // Without this hook every projector counts as visible.
    if (sceneLinks.projectorVisible && !sceneLinks.projectorVisible(*projector, *view)) continue;
    // The scene's current projector gets key 0, so when the list is sorted it comes ahead of any
    // with a positive distance and is among the last to be cut.
    projectorSort.emplace_back(projector == scene->currentProjector ? 0.0f : projector->sortDistance, projector);
  }
  if (projectorSort.empty()) return;
  const float nearDistance = view->nearDistance;
  const float farDistance = view->farDistance;
  // The sections are drawn again over surfaces already there. In the usual perspective projection,
  // with depth rising from 0 to 1, larger near and far distances both give the same point a
  // slightly smaller depth, which helps the second drawing pass the depth test.
  view->nearDistance = nearDistance + 0.0008f;
  view->farDistance = farDistance + 0.01f;
  UpdateView(view, kUpdateProjection);
  if (fogCache.active) SetRenderState(renderstate::kFogEnable, 0);
  samplers[0].SetMipFilter(0);
  samplers[0].SetAddressU(kClampAddress);
  samplers[0].SetAddressV(kClampAddress);
  // A negative limit counts as 0, which leaves nothing to draw.
  const std::size_t limit = static_cast<std::size_t>(std::max(scene->projectorLimit, 0));
  if (projectorSort.size() > limit) {
    // Sorting is done only when something must be cut; with six projectors and a limit of four,
    // the four smallest keys stay. Within the limit they are drawn in the order of the list.
    std::sort(projectorSort.begin(), projectorSort.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    projectorSort.resize(limit);
  }
  for (const auto& [key, projector] : projectorSort) {
    projector->flags |= ProjectorInstance::kDrawn;
    // The scene and the projector must both ask for static receivers, and likewise for dynamic
    // ones below. A null set means that kind is left out, so the hook has to accept null.
    std::vector<Instance*>* staticSet =
        (scene->flags & Scene::kStaticProjectorReceivers) != 0 &&
                (projector->flags & ProjectorInstance::kStaticReceivers) != 0
            ? ReceiverSet(*scene, *projector, false)
            : nullptr;
    std::vector<Instance*>* dynamicSet =
        (scene->flags & Scene::kDynamicProjectorReceivers) != 0 &&
                (projector->flags & ProjectorInstance::kDynamicReceivers) != 0
            ? ReceiverSet(*scene, *projector, true)
            : nullptr;
    // Without the hook the projector's sections are used as they stand; if the hook answers false,
    // this projector is skipped.
    if (sceneLinks.buildProjectorSections &&
        !sceneLinks.buildProjectorSections(*projector, *scene, staticSet, dynamicSet))
      continue;
    if (projector->texture == nullptr || MakeTextureResident(projector->texture) <= 0) continue;
    DrawProjector(*projector, view);
  }
  if (fogCache.active) SetRenderState(renderstate::kFogEnable, 1);
  // Puts back the saved values rather than subtracting the offsets, so no rounding error builds up
  // from frame to frame. Nothing between the change and this point returns early.
  view->nearDistance = nearDistance;
  view->farDistance = farDistance;
  UpdateView(view, kUpdateProjection);
}

void vornGraphicsDevice::DrawProjector(ProjectorInstance& projector, View* view) {
  VertexProgram* vertex = nullptr;
  PixelProgram* pixel = nullptr;
  SetShaderPass(projector.shader, 0, &vertex, &pixel);
  const bool useFvf = vertex == nullptr || !vertex->HasCode();
  samplers[0].BindTexture(projector.texture);
  const Material* previous = nullptr;
  Surface* texture = nullptr;
  const TextureStage* stage = nullptr;
  bool stagesSet = false;
  for (DeviceSection* section : projector.sections) {
    if (section == nullptr || section->material == nullptr) continue;
    const Material& material = *section->material;
    // Neighbouring sections with the same material share one lookup. Previous starts as null and
    // the material is never null here, so the first section always does the lookup.
    if (&material != previous) {
      previous = &material;
      texture = FirstStageTexture(&material);
      stage = FirstStage(&material);
    }
    if (texture == nullptr || MakeTextureResident(texture) <= 0) continue;
    SamplerState& sampler = samplers[1];
    sampler.BindTexture(texture);
    // Used when the material has no first stage to give a reference of its own.
    std::uint32_t alphaRef = 127;
    if (stage != nullptr) {
      sampler.SetMipFilter(stage->switches[0]);
      sampler.SetAddressU(stage->samplerValues[0]);
      sampler.SetAddressV(stage->samplerValues[1]);
      sampler.SetSamplerMipBias(globalMipBias + stage->mipBias);
      alphaRef = static_cast<std::uint32_t>(stage->alphaReference);
    }
    const bool blended = (material.flags & Material::kBlended) != 0 || FormatHasAlpha(texture->formatCode);
    // Levels are counted from 1 and clamped, so 0 selects the first entry and 5 the third.
    const Material::Level& level = material.levels[std::clamp(material.currentLevel, 1, 3) - 1];
    // Blending is forced on. Sections that are blended or have alpha in their texture use source
    // alpha, so their see-through parts stay so; the others use the projector's own factors.
    SetRenderFlags(level.stateFlags | RenderStateCache::kBlended,
                   blended ? kAlphaBlendPair : BlendPair(projector.sourceBlend, projector.destBlend), alphaRef);
    BindSectionGeometry(*section, useFvf);
    SetObjectConstants(&projector.projection, nullptr, true);
    ApplyConstants(vertex, view, section, vertexconstants::kViewProjection);
    // The stage presets matter only when no pixel program does the work, and they are set once per
    // projector, at the first section that gets this far.
    if (!stagesSet && (pixel == nullptr || !pixel->HasCode())) {
      stagesSet = true;
      stages[0].SetColorPreset(7);
      stages[0].SetAlphaPreset(3);
      stages[1].SetColorPreset(7);
      stages[1].SetAlphaPreset(2);
    }
    DrawSectionPrimitives(*section);
  }
}

void vornGraphicsDevice::DrawParticleSystem(View* view, ParticleSystemRecord* system) {
  if (system == nullptr || system->section == nullptr) return;
  DeviceSection& section = *system->section;
  // The live particles must lie inside the section's vertices and indices.
  const std::int64_t live = system->activeCount;
  // The products are taken in 64 bits so that large counts cannot wrap before the comparison
  // below. With 100 live particles of 4 vertices and 6 indices, 400 vertices and 600 indices must
  // fit, and 200 triangles are drawn.
  const std::int64_t vertices = live * system->verticesPerEmitter;
  const std::int64_t indices = live * system->indicesPerEmitter;
  if (live <= 0 || system->verticesPerEmitter <= 0 || system->indicesPerEmitter < 3) return;
  if (vertices > section.vertexCount || indices > section.indexCount) return;
  Surface* texture = FirstStageTexture(section.material);
  // A missing texture is allowed and draws with the plain opaque states; one that exists but
  // cannot be made resident drops the system.
  if (texture != nullptr && MakeTextureResident(texture) <= 0) return;
  std::uint32_t word = 0;
  std::uint32_t pair = RenderStateCache::kOpaqueBlendPair;
  std::int32_t alphaPreset = 2;
  if (texture != nullptr) {
    word = (system->flags & ParticleSystemRecord::kOneSided) != 0 ? RenderStateCache::kGouraud
                                                                   : RenderStateCache::kGouraud |
                                                                         RenderStateCache::kTwoSided;
    if (FormatHasAlpha(texture->formatCode)) {
      word |= RenderStateCache::kAlphaTest;
      alphaPreset = 3;
    }
    // This comes after the alpha test on purpose: a blended material sets the alpha preset back to
    // 2 but keeps the test bit if the texture has alpha.
    if (section.material != nullptr && (section.material->flags & Material::kBlended) != 0) {
      word |= RenderStateCache::kBlended;
      pair = kAlphaBlendPair;
      alphaPreset = 2;
    }
  }
  VertexProgram* vertex = nullptr;
  SetShaderPass(system->shader, 0, &vertex, nullptr);
  BindSectionGeometry(section, vertex == nullptr || !vertex->HasCode());
  ApplyConstants(vertex, view, &section, 0);
  SetRenderFlags(word, pair, kParticleAlphaRef);
  stages[0].SetColorPreset(7);
  stages[0].SetAlphaPreset(alphaPreset);
  stages[1].DisableStage();
  samplers[0].BindTexture(texture);
  samplers[0].SetAddressU(kWrapAddress);
  samplers[0].SetAddressV(kWrapAddress);
  // The casts lose nothing, since both totals were checked against the section's own counts above.
  DrawIndexedTriangles(section.bufferPositions[0], static_cast<std::int32_t>(vertices), section.bufferPositions[1],
                       static_cast<std::int32_t>(indices / 3));
}
