// Projected shadows: the scene's shadow lists drawn onto their receivers
// with the clip planes pulled slightly towards the eye, each shadow object
// with its own texture and, when it projects one, the shadow texture thrown
// from the caster; and the caster itself drawn black into a shadow target.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/engine/scenerecords.h"
#include "foundation/engine/surface.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// DrawShadowCaster passes the same word for a blended caster but writes it out as 0x900, so a
// change here does not reach that call.
constexpr std::uint32_t kShadowWord = 0x900;
constexpr std::uint32_t kAlphaBlendPair = 0x00060005;  // source alpha, one minus source alpha
constexpr std::uint32_t kShadowAlphaRef = 127;
constexpr std::uint32_t kUpdateProjection = 0x104;
constexpr std::int32_t kClampAddress = 1;
constexpr std::int32_t kWrapAddress = 0;
// The dynamic index buffer the extra batches share.
constexpr std::int32_t kBatchIndexCapacity = 0x4000;

// An orthonormal frame whose third row looks along the direction (the
// first row level when it can be).
void LookAlong(const Vector3& direction, float frame[3][3]) {
  // A zero direction has no length to divide by, so it falls back to +Z instead of filling the
  // frame with NaNs.
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  Vector3 z = length > 0.0f ? Vector3{direction.x / length, direction.y / length, direction.z / length}
                            : Vector3{0.0f, 0.0f, 1.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
  // With a direction almost parallel to Y the cross product below would shrink to nothing and
  // xLength with it, so up switches to Z. Straight up, (0,1,0), then gives the rows (-1,0,0),
  // (0,0,1) and (0,1,0).
  if (std::fabs(z.y) > 0.999f) up = Vector3{0.0f, 0.0f, 1.0f};
  Vector3 x{up.y * z.z - up.z * z.y, up.z * z.x - up.x * z.z, up.x * z.y - up.y * z.x};
  const float xLength = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
  x = Vector3{x.x / xLength, x.y / xLength, x.z / xLength};
  const Vector3 y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
  const Vector3 rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    frame[r][0] = rows[r].x;
    frame[r][1] = rows[r].y;
    frame[r][2] = rows[r].z;
  }
}

// Sets whichever address mode it is given, not just clamping: DrawShadowLists calls it with clamp
// before the lists and with wrap after them. Only U and V of samplers 0 and 1 are touched.
void SetClampedSamplers(SamplerState* samplers, std::int32_t address) {
  for (int n = 0; n < 2; ++n) {
    samplers[n].SetAddressU(address);
    samplers[n].SetAddressV(address);
  }
}

// The projection programs darken by the shadow's strength (c5.z) down to
// the scene's shadow brightness (c5.w).
void SetShadowStrength(vornGraphicsDevice& device, float strength) {
  const float values[4] = {0.0f, 0.0f, strength, device.constants.shadowBrightness};
  device.SetPixelConstants(5, values, 1);
}

}  // namespace

void vornGraphicsDevice::SetTextureFactor(std::uint32_t colour) {
  textureFactorColour = colour;
  SetRenderState(renderstate::kTextureFactor, colour);
}

// The level is counted from 1 and clamped, so a currentLevel of 0 reads levels[0] and one of 5
// reads levels[2]. A level with no stages, or whose first stage lies outside the material's list,
// yields null.
const TextureStage* vornGraphicsDevice::FirstStage(const Material* material) {
  if (material == nullptr) return nullptr;
  const Material::Level& level = material->levels[std::clamp(material->currentLevel, 1, 3) - 1];
  if (level.stageCount <= 0 || level.firstStage < 0 ||
      static_cast<std::size_t>(level.firstStage) >= material->stages.size())
    return nullptr;
  return &material->stages[static_cast<std::size_t>(level.firstStage)];
}

Surface* vornGraphicsDevice::FirstStageTexture(const Material* material) {
  const TextureStage* stage = FirstStage(material);
  return stage != nullptr ? stage->surface : nullptr;
}

// The caster's position serves only as a direction, looking from it back to the origin; how far
// the view stands off comes from object.distance. Caster (0,0,5), distance 10 and position (0,0,0)
// give the rows (1,0,0), (0,0,-1), (0,1,0) and the translation (0,-10,0).
void vornGraphicsDevice::PlaceShadowView(const Vector3& caster, const ShadowObject& object) {
  float frame[3][3];
  LookAlong(Vector3{-caster.x, -caster.y, -caster.z}, frame);
  // The frame's columns rearranged: the first negated, the second and third
  // swapped with their signs turned.
  float turned[3][3];
  for (int r = 0; r < 3; ++r) {
    turned[r][0] = -frame[r][0];
    turned[r][1] = -frame[r][2];
    turned[r][2] = -frame[r][1];
  }
  Matrix4& view = shadowView.viewMatrix;
  view = Matrix4::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) view.m[r][c] = turned[r][c];
  const float d = object.distance;
  // The same as distance times the view's third column less the object's position, since that
  // column is the frame's second one negated. Changing the column shuffle above means changing
  // these three lines too.
  view.m[3][0] = -(d * frame[0][1]) - object.position.x;
  view.m[3][1] = -(d * frame[1][1]) - object.position.y;
  view.m[3][2] = -(d * frame[2][1]) - object.position.z;
  // The camera matrix is derived from the view matrix, so it has to be made after the translation
  // row is written and before the view is updated.
  Matrix4::TransposedFrame(EngineMatrix{0, view}, shadowView.cameraMatrix);
  UpdateView(&shadowView, 0x2);
}

// Returns before touching the view when there is nothing to draw. Past those checks the near and
// far distances are changed, so any new exit further down must first restore them and update the
// projection again.
void vornGraphicsDevice::DrawShadowLists(Scene* scene, View* view) {
  if (scene == nullptr || view == nullptr) return;
  if ((scene->flags & Scene::kAnyShadows) == 0 || deviceLost) return;
  if (scene->staticShadows.empty() && scene->dynamicShadows.empty()) return;
  const float nearDistance = view->nearDistance;
  const float farDistance = view->farDistance;
  // Raising both distances gives a point at the same range a slightly smaller depth, so a shadow
  // lying exactly on its receiver comes out just in front of it. Planes of 0.1 and 100 become
  // 0.101 and 100.005.
  view->nearDistance = nearDistance + 0.001f;
  view->farDistance = farDistance + 0.005f;
  UpdateView(view, kUpdateProjection);
  SetRenderFlags(kShadowWord, kAlphaBlendPair, kShadowAlphaRef);
  if (!HasPixelProgram()) {
    stages[0].SetColorPreset(6);
    stages[0].SetAlphaPreset(1);
    // Wraps as 32-bit integers do: the shadow's darkness lands in the alpha.
    SetTextureFactor(255u - GetShadowColor());
  }
  for (int n = 0; n < 2; ++n) samplers[n].SetMipFilter(0);
  // Clamping keeps a projected shadow from repeating across the receiver outside the 0 to 1 range
  // of its texture; wrapping is put back once both lists are drawn.
  SetClampedSamplers(samplers, kClampAddress);
  struct List {
    std::uint32_t listFlag;
    std::uint32_t receiverFlag;
    std::vector<ShadowItem*>* items;
  };
  const List lists[] = {{Scene::kStaticShadows, Scene::kStaticShadowReceivers, &scene->staticShadows},
                        {Scene::kDynamicShadows, Scene::kDynamicShadowReceivers, &scene->dynamicShadows}};
  for (const List& list : lists) {
    // Passing the kAnyShadows test does not mean both lists are on, so each one is checked against
    // its own flag.
    if ((scene->flags & list.listFlag) == 0) continue;
    for (ShadowItem* item : *list.items) {
      if (item == nullptr) continue;
      // Only the shadow object is borrowed from the lender. Strength, caster position and shadow
      // texture still come from the item itself, which is why item and not owner goes to
      // DrawShadowObject.
      const ShadowItem* owner = (item->flags & ShadowItem::kBorrowsObject) != 0 ? item->lender : item;
      ShadowObject* object = owner != nullptr ? owner->object : nullptr;
      if (object == nullptr) continue;
      if (SupportsProjectedTextures() && sceneLinks.shadowVisible && !sceneLinks.shadowVisible(*object, *view))
        continue;
      // Both the item and the scene must ask for the receiver set, and the scene's flag differs
      // between the static and the dynamic list.
      const bool againstReceivers =
          (item->flags & ShadowItem::kUsesReceiverSet) != 0 && (scene->flags & list.receiverFlag) != 0;
      // The hook is optional: without one the item is drawn as it stands, and with one a false
      // result skips just this item.
      if (sceneLinks.prepareShadow && !sceneLinks.prepareShadow(*item, *scene, againstReceivers)) continue;
      DrawShadowObject(object, view, item);
    }
  }
  view->nearDistance = nearDistance;
  view->farDistance = farDistance;
  UpdateView(view, kUpdateProjection);
  // The shadow objects wrote their own matrices where the view's belong.
  if (constants.pixelLevel != 256) UploadViewMatrices(*view);
  SetClampedSamplers(samplers, kWrapAddress);
}

void vornGraphicsDevice::DrawShadowObject(ShadowObject* object, View* view, const ShadowItem* item) {
  if (object == nullptr || item == nullptr) return;
  VertexProgram* vertex = nullptr;
  PixelProgram* pixel = nullptr;
  // The pixel program is looked up ahead of SetShaderPass because the choice between shader
  // constants and fixed texture stages below depends on whether it has code.
  if (object->shader != nullptr && !object->shader->passes.empty()) pixel = object->shader->passes[0].pixelProgram;
  const bool pixelCode = pixel != nullptr && pixel->HasCode();
  if ((item->flags & ShadowItem::kProjectsTexture) != 0) {
    if (item->shadowTexture != nullptr && MakeTextureResident(item->shadowTexture) > 0)
      samplers[1].BindTexture(item->shadowTexture);
    PlaceShadowView(item->casterPosition, *object);
    SetObjectConstants(&object->projection, &shadowView, false);
    const bool registerForm = (item->flags & ShadowItem::kStrengthRegister) != 0;
    if (pixelCode && registerForm) {
      // This form puts 1 in c5.w where SetShadowStrength puts the scene's shadow brightness, and 1
      // rather than 0 in x and y; the strength sits in z either way.
      const float strength[4] = {1.0f, 1.0f, item->strength, 1.0f};
      SetPixelConstants(5, strength, 1);
    } else if (pixelCode) {
      SetShadowStrength(*this, item->strength);
    } else {
      // The fixed stages know only shaded or not: a strength of 0.2 and one of 0.9 select the same
      // presets.
      const bool shaded = item->strength != 0.0f;
      stages[1].SetColorPreset(shaded ? 19 : 0);
      stages[1].SetAlphaPreset(shaded ? 8 : 0);
      if (registerForm) SetTextureFactor(255);
    }
  } else {
    SetObjectConstants(&object->projection, nullptr, false);
    if (pixelCode) {
      SetShadowStrength(*this, item->strength);
    } else {
      // An earlier item in the list may have left stage 1 set up for its projected texture, so an
      // item without one must switch it off.
      stages[1].DisableStage();
    }
  }
  if (object->texture != nullptr && MakeTextureResident(object->texture) > 0) samplers[0].BindTexture(object->texture);
  SetShaderPass(object->shader, 0, &vertex, &pixel);
  const bool useFvf = vertex == nullptr || !vertex->HasCode();
  for (DeviceSection* section : object->receivers) {
    if (section == nullptr) continue;
    BindSectionGeometry(*section, useFvf);
    ApplyConstants(vertex, view, section, vertexconstants::kViewProjection);
    DrawSectionPrimitives(*section);
  }
  for (ShadowTriangleBatch& batch : object->extraBatches) {
    DeviceSection* section = batch.section;
    if (section == nullptr || section->vertexBuffer == nullptr || batch.indexCount <= 0) continue;
    // A batch must lie inside its index array and its section's vertices.
    if (static_cast<std::size_t>(batch.indexCount) > batch.indices.size()) continue;
    bool inside = true;
    // Stops at the first index that reaches vertexCount, and one such index drops the whole batch,
    // since it would read vertices beyond the section.
    for (std::int32_t n = 0; n < batch.indexCount && inside; ++n)
      inside = batch.indices[static_cast<std::size_t>(n)] < section->vertexCount;
    if (!inside) continue;
    BindGeometryStreams(*section->vertexBuffer, useFvf);
    ApplyConstants(vertex, view, section, vertexconstants::kViewProjection);
    IndexBuffer* indices = nullptr;
    std::int32_t start = 0;
    if (AllocDynamicIndices(nullptr, kBatchIndexCapacity, batch.indexCount, &indices, &start) != 0 || indices == nullptr) continue;
    if ((indices->flags & VertexBuffer::kLocked) != 0) {
      // Indices are 16 bits wide, hence the factor of two: 36 indices at start 100 fill 72 bytes
      // from byte 200 and are drawn as 12 triangles.
      std::memcpy(indices->memory.data() + static_cast<std::size_t>(start) * 2, batch.indices.data(),
                  static_cast<std::size_t>(batch.indexCount) * 2);
      UnlockIndexBuffer(indices);
    }
    BindIndexBuffer(*indices);
    // Batch indices count from the section's own first vertex, as the check above assumes, so the
    // section's buffer position goes along as the base. The division drops an incomplete last
    // triangle.
    DrawIndexedTriangles(section->bufferPositions[0], section->vertexCount, start, batch.indexCount / 3);
  }
}

void vornGraphicsDevice::DrawShadowCaster(ProjectionObject* object, std::vector<DeviceSection*>& sections,
                                          std::uint32_t& meshFlags, Shader* shader, std::uint32_t flags) {
  if (object == nullptr) return;
  VertexProgram* vertex = nullptr;
  PixelProgram* pixel = nullptr;
  if (shader != nullptr && !shader->passes.empty()) pixel = shader->passes[0].pixelProgram;
  const bool alphaTested = (flags & kAlphaTestedCaster) != 0;
  if (pixel == nullptr || !pixel->HasCode()) {
    stages[0].SetColorPreset(5);
    // Opaque black as the texture factor stands in for the pixel program when the shader has none
    // with code.
    SetTextureFactor(0xFF000000);
    stages[0].SetAlphaPreset(alphaTested ? 3 : 4);
  }
  samplers[0].SetAddressU(kWrapAddress);
  samplers[0].SetAddressV(kWrapAddress);
  // Blending is tested first, so a caster with both flags gets the blended render flags, though
  // its sections still bind their own textures below.
  if ((flags & kBlendedCaster) != 0) {
    SetRenderFlags(0x900, kAlphaBlendPair, kShadowAlphaRef);
  } else if (alphaTested) {
    SetRenderFlags(0x904, 0x00020002, kShadowAlphaRef);
  } else {
    SetRenderFlags(0x104, 0, 0);
  }
  samplers[0].SetMipFilter(0);
  // Depth testing is off for the whole caster and turned on again at the end, even when the
  // geometry upload fails and no section is drawn; an early return in between would leave it off.
  SetRenderState(renderstate::kZEnable, 0);
  SetShaderPass(shader, 0, &vertex, &pixel);
  const bool useFvf = vertex == nullptr || !vertex->HasCode();
  if (UploadMeshGeometry(sections, meshFlags) == 1) {
    for (DeviceSection* section : sections) {
      if (section == nullptr || section->vertexBuffer == nullptr || section->indexBuffer == nullptr) continue;
      if (alphaTested) {
        // The alpha test needs each section's own texture to cut its holes out of the silhouette;
        // other casters are drawn without looking at the material.
        Surface* texture = FirstStageTexture(section->material);
        if (texture != nullptr && MakeTextureResident(texture) > 0) samplers[0].BindTexture(texture);
      }
      // Without a caster-draw shader the fixed stages draw the caster: they
      // take the section's world and the projector's view directly.
      if (vertex == nullptr) {
        SetFixedFunctionTransforms(section->worldMatrix != nullptr ? section->worldMatrix->m : Matrix4::Identity(),
                                   object->view);
        // The next section drawn through a program uploads its own again.
        constants.view = nullptr;
        constants.instance = nullptr;
      } else {
        ApplyConstants(vertex, object->view, section, 0);
      }
      BindSectionGeometry(*section, useFvf);
      DrawSectionPrimitives(*section);
    }
  }
  SetRenderState(renderstate::kZEnable, 1);
}
