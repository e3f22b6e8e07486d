// Drawing a scene through a view: the eight render buckets in their fixed
// order, each walked shader by shader and material by material so that
// programs and material states change as rarely as possible.
#include <algorithm>

#include "foundation/engine/scenerecords.h"
#include "foundation/engine/surface.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The clip planes and fields of view a drawing changes and puts back.
struct SavedClip {
  float nearDistance;
  float farDistance;
  float fovHorizontal;
  float fovVertical;
};

SavedClip SaveClip(const View& view) {
  return {view.nearDistance, view.farDistance, view.fovHorizontal, view.fovVertical};
}

// A surface drawn into by a scene: its video copy is the current one.
constexpr std::uint32_t kTargetDrawn = Surface::kVideoCopyCurrent;
constexpr std::uint32_t kUpdateProjection = 0x106;
constexpr float kFarBucketNear = 1.0f;
constexpr float kFarBucketFar = 50000.0f;

}  // namespace

void vornGraphicsDevice::SetBucketCapacity(std::int32_t bucket, std::int32_t capacity) {
  if (bucket < 0 || bucket >= Shader::kPassCount) return;
  RenderBucketRecord& record = buckets[bucket];
  record.capacity = std::max(capacity, 0);
  record.entries.clear();
  record.entries.shrink_to_fit();
  record.entries.reserve(static_cast<std::size_t>(record.capacity));
}

// Files a section under its bucket, shader and material for RenderBucket to draw later. Only the
// pointer is stored, so the section must outlive that drawing and keep its sortValue while filed.
// An incomplete section or a bucket out of range is dropped without a report.
void vornGraphicsDevice::FileSection(DeviceSection& section) {
  Shader* shader = section.shader;
  const std::int32_t bucket = section.passIndex;
  if (shader == nullptr || section.material == nullptr || bucket < 0 || bucket >= Shader::kPassCount) return;
  shader->AddMaterialPass(section.material, bucket);
  BucketMaterial* entry = shader->FindBucketMaterial(section.material, bucket);
  if (entry == nullptr) return;
  // The list runs from the largest key down. A binary search finds the end
  // of the run of keys not below this one, so ties stay in the order they
  // were filed and a frame of equal keys simply appends.
  std::vector<DeviceSection*>& list = entry->sections;
  // With keys 9, 5, 5, 2 filed, a new 5 lands before the 2, at index 3. The comparison is turned
  // round because the list descends; the default order would break the search.
  const auto at = std::upper_bound(list.begin(), list.end(), section.sortValue,
                                   [](float value, const DeviceSection* filed) { return filed->sortValue < value; });
  list.insert(at, &section);
  RenderBucketRecord& record = buckets[bucket];
  // inBucket spares a search of the entries: the shader is listed once however many of its
  // sections arrive, at the place its first section gave it.
  if (!shader->inBucket[bucket]) {
    shader->inBucket[bucket] = true;
    record.entries.push_back(RenderBucketEntry{0, shader});
  }
  if ((section.flags & DeviceSection::kMirroredCopy) != 0) record.entries.front().flags |= RenderBucketRecord::kReflectionPrePass;
}

// Entries, counts, inBucket and filed materials are reset together because they describe the same
// lists; an inBucket left true would keep FileSection from listing that shader again. Unlike the
// clearing in RenderBucket, this also drops registrations no frame has used.
void vornGraphicsDevice::ClearSceneState(void* /*state*/) {
  lineView = nullptr;
  for (RenderBucketRecord& bucket : buckets) bucket.entries.clear();
  for (auto& shader : shaders_) {
    for (int bucket = 0; bucket < Shader::kPassCount; ++bucket) {
      shader->materialPasses[bucket] = 0;
      shader->inBucket[bucket] = false;
      shader->bucketMaterials[bucket].clear();
    }
  }
  constants.ForgetCurrent();
}

// A null shader or a pass out of range makes both programs null, the device's current ones
// included, so nothing of the previous shader lingers. The out pointers may be null.
void vornGraphicsDevice::SetShaderPass(Shader* shader, std::int32_t pass, VertexProgram** vertexProgram,
                                       PixelProgram** pixelProgram) {
  VertexProgram* vertex = nullptr;
  PixelProgram* pixel = nullptr;
  if (shader != nullptr && pass >= 0 && static_cast<std::size_t>(pass) < shader->passes.size()) {
    vertex = shader->passes[static_cast<std::size_t>(pass)].vertexProgram;
    pixel = shader->passes[static_cast<std::size_t>(pass)].pixelProgram;
  }
  currentVertexProgram = vertex;
  currentPixelProgram = pixel;
  if (vertexProgram != nullptr) *vertexProgram = vertex;
  if (pixelProgram != nullptr) *pixelProgram = pixel;
}

void vornGraphicsDevice::SetViewViewport(View* view) {
  if (view == nullptr) return;
  SetViewport(static_cast<float>(view->left), static_cast<float>(view->top), static_cast<float>(view->width),
              static_cast<float>(view->height), 0.0f, 1.0f);
  const std::uint32_t cull =
      (view->flags & View::kMirrored) != 0 ? renderstate::kCullCounterClockwise : renderstate::kCullClockwise;
  if (cull != renderStates.defaultCull) {
    renderStates.defaultCull = cull;
    SetRenderState(renderstate::kCullMode, cull);
    // Mirroring reverses the winding of triangles, hence the swapped mode above. That mode has
    // just gone to the device, so the two-sided bit of the remembered word is dropped to match it.
    renderStates.lastWord &= ~RenderStateCache::kTwoSided;
  }
}

void vornGraphicsDevice::SetRenderTarget(Surface* surface, View* view) {
  Surface* target = surface != nullptr ? surface : &backBuffer;
  // The face counts only for a cube texture drawn with a view; otherwise it is 0. Target and face
  // are compared as a pair, so going from face 2 to face 3 of one cube binds again.
  const std::int32_t face =
      surface != nullptr && (surface->kind & Surface::kCubeTexture) != 0 && view != nullptr ? view->cubeFace : 0;
  if (target == currentTarget && face == currentTargetFace) return;
  BindRenderTarget(surface, face);
  currentTarget = target;
  currentTargetFace = face;
  renderTargetSurface = target;
  ++renderTargetBinds;
}

void vornGraphicsDevice::ClearView(View* view, std::uint32_t flags) {
  if (view == nullptr) return;
  const DeviceRect rect{view->left, view->top, view->left + view->width, view->top + view->height};
  if ((flags & kClearDepthOnly) != 0) {
    ClearViewRect(rect, false, 0);
    return;
  }
  ClearViewRect(rect, (view->flags & View::kClearTarget) != 0, view->clearColour);
}

// In passFlags, 1 asks for the plain draw and 2 for the mirrored one; with neither nothing is
// drawn, yet clear still empties the bucket. When another pass over the same sections is to
// follow, clear must be false.
void vornGraphicsDevice::RenderBucket(Scene* /*scene*/, View* view, std::int32_t bucket, std::int32_t passFlags,
                                      bool clear) {
  if (bucket < 0 || bucket >= Shader::kPassCount) return;
  RenderBucketRecord& record = buckets[bucket];
  SetRenderState(renderstate::kFogEnable, fogCache.active && record.fog ? 1 : 0);
  if (record.entries.empty()) return;
  const bool drawing = (passFlags & 3) != 0;
  for (RenderBucketEntry& entry : record.entries) {
    Shader* shader = entry.shader;
    if (shader == nullptr) continue;
    VertexProgram* vertex = nullptr;
    PixelProgram* pixel = nullptr;
    SetShaderPass(shader, GetShaderPassRange(*shader), &vertex, &pixel);
    const bool useFvf = vertex == nullptr || !vertex->HasCode();
    const std::int32_t registered = shader->materialPasses[bucket];
    for (std::int32_t m = 0; drawing && m < registered; ++m) {
      BucketMaterial& filed = shader->bucketMaterials[bucket][static_cast<std::size_t>(m)];
      if (filed.sections.empty()) continue;
      SetMaterialRenderFlags(*filed.material);
      for (DeviceSection* section : filed.sections)
        DrawBucketSection(view, vertex, pixel, filed.material, section, passFlags, useFvf);
    }
    if (clear) {
      for (std::int32_t m = 0; m < registered; ++m) {
        BucketMaterial& filed = shader->bucketMaterials[bucket][static_cast<std::size_t>(m)];
        if (filed.sections.empty()) continue;  // a registration of binding: no frame's material
        // The flag falls only for materials used this frame, which is how the second loop tells
        // them from the registrations to keep.
        filed.material->passUse[bucket].registeredWithShader = false;
        filed.sections.clear();
      }
    }
  }
  if (!clear) return;
  for (RenderBucketEntry& entry : record.entries) {
    if (entry.shader == nullptr) continue;
    Shader& shader = *entry.shader;
    // Registrations from binding that no frame used stay for the next one.
    auto& list = shader.bucketMaterials[bucket];
    // Kept registrations are swapped to the front and counted. With A and C drawn and B unused, B
    // moves to slot 0, the count becomes 1 and the order is B, A, C. Slots past the count stay in
    // the list with their sections emptied.
    std::int32_t kept = 0;
    for (std::int32_t m = 0; m < shader.materialPasses[bucket]; ++m) {
      if (list[static_cast<std::size_t>(m)].material->passUse[bucket].registeredWithShader) {
        std::swap(list[static_cast<std::size_t>(kept)], list[static_cast<std::size_t>(m)]);
        ++kept;
      }
    }
    shader.materialPasses[bucket] = kept;
    shader.inBucket[bucket] = false;
  }
  record.entries.clear();
}

void vornGraphicsDevice::SetMaterialRenderFlags(const Material& material) {
  // currentLevel counts from 1 while levels is indexed from 0; a value outside 1 to 3 is taken as
  // the nearest end, so 0 reads levels[0].
  const Material::Level& level = material.levels[std::clamp(material.currentLevel, 1, 3) - 1];
  const std::size_t firstStage = static_cast<std::size_t>(std::max(level.firstStage, 0));
  const std::uint32_t alphaRef = firstStage < material.stages.size()
                                     ? static_cast<std::uint32_t>(material.stages[firstStage].alphaReference)
                                     : RenderStateCache::kDefaultAlphaRef;
  SetRenderFlags(level.stateFlags,
                 static_cast<std::uint32_t>(material.destBlend) << 16 | static_cast<std::uint32_t>(material.sourceBlend),
                 alphaRef);
}

void vornGraphicsDevice::DrawBucketSection(View* view, VertexProgram* vertex, PixelProgram* pixel, Material* material,
                                           DeviceSection* section, std::int32_t passFlags, bool useFvf) {
  SetMaterialPixelConstants(pixel, material, section);
  SetMaterialStages(material, section);
  BindSectionGeometry(*section, useFvf);
  const bool twoSided = (section->flags & DeviceSection::kTwoSided) != 0;
  if (twoSided) SetRenderState(renderstate::kCullMode, renderstate::kCullNone);
  // The reflected draw comes first and needs both the caller's bit and a section marked as a
  // mirrored copy. When ApplyConstants returns 0 the draw is skipped along with its state changes.
  if ((passFlags & 2) != 0 && (section->flags & DeviceSection::kMirroredCopy) != 0 &&
      ApplyConstants(vertex, view, section, vertexconstants::kReflection) != 0) {
    // defaultCull is put back by hand after the draw, so whatever the two state calls leave in it,
    // later sections return to the view's own mode.
    const std::uint32_t saved = renderStates.defaultCull;
    SetRenderState(renderstate::kCullMode, renderstate::kCullCounterClockwise);
    DrawSectionPrimitives(*section);
    SetRenderState(renderstate::kCullMode, saved);
    renderStates.defaultCull = saved;
    // The next section uploads its own transforms again.
    constants.instance = nullptr;
    constants.view = nullptr;
  }
  if ((passFlags & 1) != 0 && ApplyConstants(vertex, view, section, 0) != 0) DrawSectionPrimitives(*section);
  // The view's culling returns unless the material's own word is two-sided; then the state stays
  // as the material wants it.
  if (twoSided && (renderStates.lastWord & RenderStateCache::kTwoSided) == 0)
    SetRenderState(renderstate::kCullMode, renderStates.defaultCull);
}

// Shared opening of RenderScene and RenderSection, which have already checked both pointers. Fog
// is brought up to date first, because the next test reads fogCache.active; taking the flag down
// means SetFog runs once per change.
void vornGraphicsDevice::BeginSceneDrawing(Scene* scene, View* view) {
  if ((scene->flags & Scene::kFogChanged) != 0) {
    scene->flags &= ~Scene::kFogChanged;
    SetFog(scene);
  }
  if (fogCache.active) SetRenderState(renderstate::kFogEnable, 1);
  SetDepthWrite(true);
  SetSceneConstants(scene, view);
  SetScenePixelConstants();
}

void vornGraphicsDevice::RenderScene(Scene* scene, View* view, std::int32_t mode, bool clear) {
  if (scene == nullptr || view == nullptr) return;
  const SavedClip saved = SaveClip(*view);
  SetRenderState(renderstate::kClipping, 1);
  BeginSceneDrawing(scene, view);
  // The scene's own bits are consulted only when the caller passes 0. The mask lets through 2, 4
  // and 8, so mode 1 can come only from the caller.
  if (mode == 0) mode = static_cast<std::int32_t>(scene->flags & 0xE);
  std::int32_t normal = 3;
  std::int32_t prePass = 2;
  // Mode 2 draws plain sections without reflections, modes 4 and 8 draw reflections alone, and
  // mode 1 draws nothing from the buckets though clear still empties them. Other values, such as 0
  // or the mix 6, keep both.
  switch (mode) {
    case 1: normal = 0; prePass = 0; break;
    case 2: normal = 1; prePass = 0; break;
    case 4:
    case 8: normal = 2; prePass = 2; break;
    default: break;
  }
  // Buckets 5 to 7 get their reflections from prePassOf, so only the plain bit is left for the
  // main call: normal 3 gives 1, while normal 2 gives 0, which draws nothing but still clears.
  const std::int32_t bit = normal & 1;
  // Does not clear, since the main call for the same bucket still needs the filed sections.
  auto prePassOf = [&](std::int32_t bucket) {
    if (buckets[bucket].WantsPrePass()) RenderBucket(scene, view, bucket, prePass, false);
  };
  // 0: the far bucket, drawn without depth under the widest clip.
  ClearView(view, 0);
  SetRenderState(renderstate::kZEnable, 0);
  // Changing the view's fields is not enough: UpdateView has to follow, here and again after the
  // restore, or the buckets would be drawn with the former projection. Bucket 1 shares this wide
  // clip.
  view->nearDistance = kFarBucketNear;
  view->farDistance = kFarBucketFar;
  view->flags |= View::kDepthAdjust;
  UpdateView(view, kUpdateProjection);
  RenderBucket(scene, view, 0, normal, clear);
  // 1: still without depth, then the view's own clip again.
  RenderBucket(scene, view, 1, normal, clear);
  view->nearDistance = saved.nearDistance;
  view->farDistance = saved.farDistance;
  view->fovHorizontal = saved.fovHorizontal;
  view->fovVertical = saved.fovVertical;
  view->flags &= ~View::kDepthAdjust;
  UpdateView(view, kUpdateProjection);
  // 2: opaque sections with depth.
  SetRenderState(renderstate::kZEnable, 1);
  SetDepthWrite(true);
  RenderBucket(scene, view, 2, normal, clear);
  // 3: depth-tested without writing it.
  if (!buckets[3].entries.empty()) {
    SetRenderState(renderstate::kZEnable, 1);
    SetDepthWrite(false);
    RenderBucket(scene, view, 3, normal, clear);
    SetDepthWrite(true);
  }
  RenderBucket(scene, view, 4, normal, clear);
  DrawSceneParticles(scene->particleSystems, scene, view);
  // 5-7: blended sections, without depth writes.
  if (!buckets[5].entries.empty()) {
    SetDepthWrite(false);
    prePassOf(5);
    RenderBucket(scene, view, 5, bit, clear);
  }
  // Repeated outside the test above, since buckets 6 and 7 need it even when bucket 5 is empty.
  SetDepthWrite(false);
  prePassOf(6);
  RenderBucket(scene, view, 6, bit, clear);
  prePassOf(7);
  if ((view->flags & View::kDrawShadows) != 0) DrawShadowLists(scene, view);
  RenderBucket(scene, view, 7, bit, clear);
  if (!scene->projectors.empty()) DrawProjectors(scene->projectors, view, scene);
  DrawSceneParticles(scene->blendedParticleSystems, scene, view);
  SetDepthWrite(true);
  if (fogCache.active) SetRenderState(renderstate::kFogEnable, 0);
  // Marks the target's video copy as the valid one; without the flag MakeTextureResident would
  // refresh it from a system copy, if there is one, and lose the picture just drawn.
  if (view->renderTarget != nullptr) view->renderTarget->kind |= kTargetDrawn;
}

// Draws one section at once, without filing it or touching the buckets. Its passIndex still
// selects the depth states; 4 and 7 have no case and keep the depth writing BeginSceneDrawing
// turned on.
void vornGraphicsDevice::RenderSection(Scene* scene, View* view, DeviceSection* section, std::int32_t passFlags) {
  if (scene == nullptr || view == nullptr || section == nullptr) return;
  const SavedClip saved = SaveClip(*view);
  BeginSceneDrawing(scene, view);
  switch (section->passIndex) {
    case 0:
    case 1: SetRenderState(renderstate::kZEnable, 0); break;
    case 2:
      SetRenderState(renderstate::kZEnable, 1);
      SetDepthWrite(true);
      break;
    case 3:
    case 5:
      if (section->passIndex == 3) SetRenderState(renderstate::kZEnable, 1);
      // Nudged clip planes keep blended copies off the opaque surface; the
      // view keeps them after the call.
      view->nearDistance = saved.nearDistance + 0.0005f;
      view->farDistance = saved.farDistance + 0.001f;
      view->flags &= ~View::kDepthAdjust;
      UpdateView(view, 0x104);
      break;
    case 6: SetDepthWrite(false); break;
    default: break;
  }
  if (section->shader != nullptr && section->material != nullptr) {
    VertexProgram* vertex = nullptr;
    PixelProgram* pixel = nullptr;
    SetShaderPass(section->shader, GetShaderPassRange(*section->shader), &vertex, &pixel);
    if ((passFlags & 3) != 0) {
      SetMaterialRenderFlags(*section->material);
      DrawBucketSection(view, vertex, pixel, section->material, section, passFlags,
                        vertex == nullptr || !vertex->HasCode());
    }
  }
  SetDepthWrite(true);
  if (fogCache.active) SetRenderState(renderstate::kFogEnable, 0);
}
