// The program registers: what is uploaded once per scene drawing, once per
// section by the program's constant sets, and the light registers. The
// mirrors and change detectors keep uploads to what changed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/engine/reflectionmapper.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/surface.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Stands in wherever a view or a section's matrix is missing, so the transform code below needs no
// separate null branch. Flagged also compares against it byte for byte.
constexpr Matrix4 kIdentity = Matrix4::Identity();

// The two arguments must be different objects. In place, writing out.m[0][1] would destroy the
// element that out.m[1][0] reads later.
void Transposed(const Matrix4& in, Matrix4& out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = in.m[c][r];
}

// The comparison is by bytes, so a matrix holding -0.0 where the identity has 0.0 goes out
// unflagged. It still carries the right values.
EngineMatrix Flagged(const Matrix4& matrix) {
  EngineMatrix flagged;
  flagged.m = matrix;
  flagged.flags = std::memcmp(&matrix, &kIdentity, sizeof matrix) == 0 ? EngineMatrix::kIdentity : 0;
  return flagged;
}

}  // namespace

// Counts are in registers of four floats. A range that is empty, starts below zero or runs past
// the bank is dropped whole: neither the mirror nor the device sees part of it.
void vornGraphicsDevice::WriteVertexRegisters(std::int32_t first, const float* values, std::int32_t count) {
  if (first < 0 || count <= 0 || first + count > ShaderConstantState::kVertexRegisters) return;
  // The mirror is filled first because SendVertexConstants is given only a range, not the values.
  std::memcpy(constants.vertex[first], values, sizeof(float) * 4 * static_cast<std::size_t>(count));
  SendVertexConstants(first, count);
}

// Fills four registers of the mirror and sends nothing, so a caller can lay several matrices side
// by side and send them with one SendVertexConstants. There is no range check here; first must
// leave room for four registers.
void vornGraphicsDevice::WriteMatrixRegisters(std::int32_t first, const Matrix4& matrix) {
  std::memcpy(constants.vertex[first], &matrix, sizeof matrix);
}

// The path for programs without code, which get their matrices as transforms instead of registers.
// With no view, both the view and the projection become the identity, so only the world matrix
// acts.
void vornGraphicsDevice::SetFixedFunctionTransforms(const Matrix4& worldMatrix, const View* view) {
  SetTransform(1, Flagged(worldMatrix));
  SetTransform(2, Flagged(view != nullptr ? view->viewMatrix : kIdentity));
  SetTransform(4, Flagged(view != nullptr ? view->projection : kIdentity));
}

// Loads the values shared by a whole scene drawing and resets the change detectors that the
// per-section methods compare against. A null scene leaves light, shadow and fog as they were; a
// null view ends the call before the matrices and before the instance, material and projection
// detectors are reset.
void vornGraphicsDevice::SetSceneConstants(Scene* scene, View* view) {
  ShaderConstantState& state = constants;
  state.scene = scene;
  if (scene != nullptr) {
    // The scene's first directional light (its sun) lights the materials.
    state.lightDirection =
        scene->directionalLights.empty() ? Vector3{} : scene->directionalLights.front()->worldDirection;
    // Each channel fades from 1 at shadow factor 0 to the ambient value at factor 1, then the
    // three are weighted into one brightness. With s = 0.5 and ambient 0.4 in all channels, each
    // gives 1 - 0.5 * 0.6 = 0.7, and since the weights add up to 1 the brightness is 0.7 too.
    const float s = scene->shadowFactor;
    const ColourValue& ambient = scene->ambient;
    const float brightness = 0.3f * (1.0f - s * (1.0f - ambient.r)) + 0.59f * (1.0f - s * (1.0f - ambient.g)) +
                             0.11f * (1.0f - s * (1.0f - ambient.b));
    state.shadowBrightness = brightness;
    // The clamp keeps the conversion to an integer within one byte, which then moves to the top of
    // the colour word. Brightness 0.7 gives 178.5, cut to 178, so the word is 0xB2000000.
    const float scaled = std::clamp(brightness * 255.0f, 0.0f, 255.0f);
    SetShadowColor(static_cast<std::uint32_t>(scaled) << 24);
    // Fog factor = y - distance * x: 1 leaves a pixel unfogged. Equal fog
    // distances would divide by zero; they fog nothing instead.
    const float span = scene->fogOut - scene->fogIn;
    // The defaults x = 0 and y = 1 give factor 1 at every distance, which is the unfogged case
    // kept when the span is unusable.
    float fog[4] = {0.0f, 1.0f, -scene->fogDensity, static_cast<float>(scene->fogMode)};
    // The finite test also turns away infinite and NaN distances. With fogIn 100 and fogOut 500
    // the span is 400, x is 0.0025 and y is 1.25: the factor is 1 at distance 100 and 0 at 500.
    if (span != 0.0f && std::isfinite(span)) {
      fog[0] = 1.0f / span;
      fog[1] = scene->fogOut * fog[0];
    }
    WriteVertexRegisters(ShaderConstantState::kFog, fog, 1);
    // Writes a light count of zero in the same layout SetInstanceLights uses, so light loops start
    // the scene with nothing to run.
    if (state.vertexLevel > 2 && scene->omniLightCount == 0) {
      const std::int32_t noLights[4] = {0, 0, 1, 0};
      std::memcpy(state.integer, noLights, sizeof noLights);
      SendIntegerConstant();
    }
  }
  // ApplyViewProjection and ApplyShadowDraw compare their view with this pointer to decide whether
  // the registers are already right.
  state.view = view;
  // Scene drawing now owns the current view.
  lineView = nullptr;
  if (view == nullptr) return;
  // At pixel level 256 no matrix registers are filled; only the fixed-function transforms further
  // down are set.
  if (state.pixelLevel != 256) {
    WriteMatrixRegisters(ShaderConstantState::kViewProjection, view->viewProjection);
    WriteMatrixRegisters(ShaderConstantState::kWorld, kIdentity);
    const float eye[4] = {view->eye.x, view->eye.y, view->eye.z, 1.0f};
    std::memcpy(state.vertex[ShaderConstantState::kEye], eye, sizeof eye);
    // One send covers four registers of view-projection, four of world and one for the eye. The
    // three blocks must therefore lie together from kViewProjection on.
    SendVertexConstants(ShaderConstantState::kViewProjection, 9);
    UploadViewMatrices(*view);
  }
  SetFixedFunctionTransforms(kIdentity, view);
  // Forgetting these makes the first owned section, material and projection object of the drawing
  // upload again. A shadow section without its own world matrix compares as a null instance, so
  // for the same view it keeps the transform just loaded.
  state.instance = nullptr;
  state.material = nullptr;
  state.projection = nullptr;
}

// The view matrix goes up as it is, the camera matrix transposed. Both are sent as one run of
// eight registers, so kCameraMatrix has to follow kViewMatrix directly. ApplyViewProjection later
// sends the same run again from the mirror for bump-mapped programs.
void vornGraphicsDevice::UploadViewMatrices(const View& view) {
  Matrix4 camera;
  Transposed(view.cameraMatrix, camera);
  WriteMatrixRegisters(ShaderConstantState::kViewMatrix, view.viewMatrix);
  WriteMatrixRegisters(ShaderConstantState::kCameraMatrix, camera);
  SendVertexConstants(ShaderConstantState::kViewMatrix, 8);
}

// Loads the registers for one projection object. The detector compares the object's pointer, not
// its contents, so a changed matrix in the same object is sent only after something has cleared
// constants.projection, as SetSceneConstants, ApplyViewProjection and ApplyTextureProjection do.
void vornGraphicsDevice::SetObjectConstants(ProjectionObject* object, View* secondView, bool withDirection) {
  if (object == nullptr) return;
  // The shadow view moves with every item, so a second view is always sent.
  if (constants.projection == object && secondView == nullptr) return;
  constants.projection = object;
  WriteMatrixRegisters(ShaderConstantState::kObjectMatrix, object->matrix);
  WriteMatrixRegisters(ShaderConstantState::kObjectViewMatrix,
                       object->view != nullptr ? object->view->viewMatrix : kIdentity);
  // Eight registers take the object matrix and its view matrix together, so the two blocks must be
  // adjacent.
  SendVertexConstants(ShaderConstantState::kObjectMatrix, 8);
  if (secondView != nullptr) {
    WriteMatrixRegisters(ShaderConstantState::kSecondViewMatrix, secondView->viewMatrix);
    SendVertexConstants(ShaderConstantState::kSecondViewMatrix, 4);
  }
  if (withDirection && object->view != nullptr) {
    Vector3 direction;
    // Turns the local axis (0, 0, -1) by the camera matrix to get the way the object's view faces.
    // With an identity camera matrix it stays (0, 0, -1).
    Matrix4::TransformNormal(Vector3{0.0f, 0.0f, -1.0f}, direction, object->view->cameraMatrix);
    const float value[4] = {direction.x, direction.y, direction.z, 0.0f};
    WriteVertexRegisters(ShaderConstantState::kObjectDirection, value, 1);
  }
  if ((object->flags & ProjectionObject::kWithViewProjection) != 0 && object->view != nullptr) {
    // ApplyTextureProjection writes the same projector registers for mirrors, which is why it
    // clears the projection detector afterwards.
    WriteMatrixRegisters(ShaderConstantState::kProjector, object->view->viewProjection);
    SendVertexConstants(ShaderConstantState::kProjector, 4);
  }
  if (constants.pixelLevel > 512 && object->texture != nullptr && object->texture->width > 0) {
    // The width of one texel in texture coordinates: a texture 256 wide gives 0.00390625. The
    // width test in the condition prevents a division by zero.
    const float texel[4] = {1.0f / static_cast<float>(object->texture->width), 0.0f, 0.0f, 0.0f};
    SetPixelConstants(6, texel, 1);
  }
}

// Sends only when the bytes differ from the mirror. That holds only while the mirror matches the
// device, so code that writes constants.pixel directly must send the range itself, as
// ApplyMaterialLight does.
void vornGraphicsDevice::SetPixelConstants(std::int32_t first, const float* values, std::int32_t count) {
  if (first < 0 || count <= 0 || first + count > ShaderConstantState::kPixelRegisters) return;
  const std::size_t bytes = sizeof(float) * 4 * static_cast<std::size_t>(count);
  if (std::memcmp(constants.pixel[first], values, bytes) == 0) return;
  std::memcpy(constants.pixel[first], values, bytes);
  SendPixelConstants(first, count);
}

// Clears registers 0 to 3, where ApplyMaterialLight puts the lighting block, and puts the shadow
// brightness in the last part of register 5. SetSceneConstants must have run first, because it
// computes that brightness.
void vornGraphicsDevice::SetScenePixelConstants() {
  if (constants.pixelLevel == 256) return;
  const float zeros[16] = {};
  SetPixelConstants(0, zeros, 4);
  const float shadow[4] = {0.0f, 0.0f, 0.0f, constants.shadowBrightness};
  SetPixelConstants(5, shadow, 1);
}

// Rebuilds the projection and the combined matrix inside the view itself. The detectors compare
// view pointers, so they can't see this change; flag 0x100 runs SetSceneConstants again to load
// the new matrices.
void vornGraphicsDevice::UpdateView(View* view, std::uint32_t flags) {
  if (view == nullptr) return;
  view->BuildProjection(view->projection);
  Matrix4::Multiply(view->viewMatrix, view->projection, view->viewProjection);
  if ((flags & 0x100) != 0 && constants.scene != nullptr) SetSceneConstants(constants.scene, view);
}

// Splits one request into the constant sets the flags name; each set has its own test for what is
// already loaded. The result is 1 in every case, also when a null program or section means nothing
// was uploaded.
int vornGraphicsDevice::ApplyConstants(VertexProgram* program, View* view, DeviceSection* section,
                                       std::uint32_t flags) {
  if (program == nullptr || section == nullptr) return 1;
  // Taken before the program's flags are merged in, so only the caller can ask for a reflection.
  const bool reflection = (flags & vertexconstants::kReflection) != 0;
  // A caller that names no sets gets the program's own. Passing kReflection alone counts as naming
  // none, so the reflection bit is kept and the program's sets are added.
  if ((flags & ~vertexconstants::kReflection) == 0) flags |= program->constantFlags;
  if ((flags & vertexconstants::kOmniLight) != 0) ApplyInstanceLights(program, section);
  if ((flags & vertexconstants::kShadowDraw) != 0) ApplyShadowDraw(program, view, section);
  if ((flags & vertexconstants::kViewProjection) != 0) ApplyViewProjection(program, view, section, reflection);
  if ((flags & vertexconstants::kMaterialLight) != 0 || reflection) ApplyMaterialLight(section, reflection);
  if ((flags & vertexconstants::kTextureProject) != 0) ApplyTextureProjection(program, section);
  return 1;
}

// A material taking a flat mirror picture projects it through the mirror's
// picture matrix; other materials have no projector and upload nothing.
void vornGraphicsDevice::ApplyTextureProjection(VertexProgram* program, DeviceSection* section) {
  const Material* material = section->material;
  if (!program->HasCode() || material == nullptr || material->renderSource == nullptr) return;
  const ReflectionMapper& mirror = *material->renderSource;
  if ((mirror.flags & ReflectionMapper::kPlanar) == 0) return;
  // No detector guards the mirror's matrix, so it is sent on each call that gets this far.
  WriteMatrixRegisters(ShaderConstantState::kProjector, mirror.textureMatrix.m);
  SendVertexConstants(ShaderConstantState::kProjector, 4);
  // The registers are shared with the projection objects' matrix.
  constants.projection = nullptr;
}

// Loads a section's transform, world matrix and eye point, either as registers or as
// fixed-function transforms. Without a view the transform is the identity and the eye lies at the
// origin.
void vornGraphicsDevice::ApplyViewProjection(VertexProgram* program, View* view, DeviceSection* section,
                                             bool reflection) {
  ShaderConstantState& state = constants;
  const void* instance = section->owner;
  // Sections with the same owner share one upload, so this relies on them having the same world
  // matrix. A reflection is loaded each time, because its matrix differs for the same view and
  // owner.
  if (view == state.view && instance == state.instance && !reflection) return;
  state.view = view;
  state.instance = instance;
  // A reflection without a reflected matrix falls back to the world matrix, and a section with
  // neither uses the identity.
  const EngineMatrix* source = reflection && section->reflectedMatrix != nullptr ? section->reflectedMatrix
                                                                                 : section->worldMatrix;
  const Matrix4& world = source != nullptr ? source->m : kIdentity;
  Matrix4 transform = kIdentity;
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (view != nullptr) {
    eye[0] = view->eye.x;
    eye[1] = view->eye.y;
    eye[2] = view->eye.z;
    // Without its own world matrix a section's vertices go through the view-projection alone. The
    // world register is still filled from the section's matrix, if it has one.
    if ((section->flags & DeviceSection::kOwnWorldMatrix) != 0 || reflection) {
      Matrix4::Multiply(world, view->viewProjection, transform);
    } else {
      transform = view->viewProjection;
    }
    if (reflection && state.scene != nullptr) {
      Vector3 mirrored;
      // The eye must be mirrored along with the geometry. If the scene's matrix reflects in the
      // plane y = 0, an eye at (2, 5, 3) becomes (2, -5, 3).
      Matrix4::TransformPoint(view->eye, mirrored, state.scene->reflectionMatrix);
      eye[0] = mirrored.x;
      eye[1] = mirrored.y;
      eye[2] = mirrored.z;
    }
  }
  // Such a program reads no registers, so the projection detector can stay as it is on this path.
  if (!program->HasCode()) {
    SetFixedFunctionTransforms(world, view);
    return;
  }
  if (view != nullptr && (program->constantFlags & vertexconstants::kBumpMap) != 0)
    SendVertexConstants(ShaderConstantState::kViewMatrix, 8);
  WriteMatrixRegisters(ShaderConstantState::kViewProjection, transform);
  WriteMatrixRegisters(ShaderConstantState::kWorld, world);
  std::memcpy(state.vertex[ShaderConstantState::kEye], eye, sizeof eye);
  SendVertexConstants(ShaderConstantState::kViewProjection, 9);
  // Makes the next SetObjectConstants upload again, even for the same object.
  state.projection = nullptr;
}

// A lighter form of ApplyViewProjection that loads the transform only. It shares the view and
// instance detectors with that method, so each sees what the other loaded last.
void vornGraphicsDevice::ApplyShadowDraw(VertexProgram* program, View* view, DeviceSection* section) {
  ShaderConstantState& state = constants;
  const bool own = (section->flags & DeviceSection::kOwnWorldMatrix) != 0;
  // Sections without their own matrix all count as the null instance, so a run of them needs one
  // upload per view.
  const void* instance = own ? section->owner : nullptr;
  if (view == state.view && instance == state.instance) return;
  state.view = view;
  state.instance = instance;
  const Matrix4& world = own && section->worldMatrix != nullptr ? section->worldMatrix->m : kIdentity;
  if (!program->HasCode()) {
    SetFixedFunctionTransforms(world, view);
    return;
  }
  Matrix4 transform = kIdentity;
  if (view != nullptr) {
    if (own) {
      Matrix4::Multiply(world, view->viewProjection, transform);
    } else {
      transform = view->viewProjection;
    }
  }
  WriteMatrixRegisters(ShaderConstantState::kViewProjection, transform);
  // Only four registers go out; world matrix and eye point keep their earlier values.
  SendVertexConstants(ShaderConstantState::kViewProjection, 4);
}

// Puts the scene's light direction into the material's own lighting block and loads the block's 16
// floats as four registers. The direction comes from SetSceneConstants, which also clears the
// material detector so that a new direction reaches the device.
void vornGraphicsDevice::ApplyMaterialLight(DeviceSection* section, bool forced) {
  Material* material = section->material;
  if (material == nullptr || (material == constants.material && !forced)) return;
  // The third register of the block carries the light's direction, negated.
  material->lighting[8] = -constants.lightDirection.x;
  material->lighting[9] = -constants.lightDirection.y;
  material->lighting[10] = -constants.lightDirection.z;
  WriteVertexRegisters(ShaderConstantState::kMaterialBlock, material->lighting, 4);
  // Above pixel level 256 the same block goes to pixel registers 0 to 3, mirrored and sent here
  // without the comparison SetPixelConstants makes.
  if (constants.pixelLevel > 256) {
    std::memcpy(constants.pixel[0], material->lighting, sizeof(float) * 16);
    SendPixelConstants(0, 4);
  }
  // After a forced upload for an owned section the material is forgotten, so the next section
  // using it loads the block again.
  constants.material = forced && section->owner != nullptr ? nullptr : material;
}

// Fills pixel registers 4 and 5 from the material's current level, as far as the program's flags
// ask for them. Programs without code get a render state instead.
void vornGraphicsDevice::SetMaterialPixelConstants(PixelProgram* program, Material* material,
                                                   DeviceSection* /*section*/) {
  if (program == nullptr || material == nullptr || program->constantFlags == 0) return;
  const std::uint32_t flags = program->constantFlags;
  // Levels count from 1 while the array starts at 0. The clamp sends 0 to the first entry and 7 to
  // the third.
  const Material::Level& level = material->levels[std::clamp(material->currentLevel, 1, 3) - 1];
  // Stage numbers are relative to the level: with firstStage 4, n = 1 means material->stages[5].
  // The result is null past the level's count or the end of the list, and the callers then skip
  // that value.
  auto stageOf = [&](std::int32_t n) -> const TextureStage* {
    const std::size_t at = static_cast<std::size_t>(level.firstStage + n);
    return n < level.stageCount && at < material->stages.size() ? &material->stages[at] : nullptr;
  };
  if (program->HasCode()) {
    constexpr std::uint32_t kStageValues =
        pixelconstants::kCubeMapBlend | pixelconstants::kBumpScale | pixelconstants::kReflectionEnhance;
    if ((flags & kStageValues) != 0) {
      // Starts from the mirror, so a part whose flag or stage is missing keeps its loaded value
      // instead of being zeroed.
      float values[4] = {0.0f, constants.pixel[4][1], constants.pixel[4][2], constants.pixel[4][3]};
      const TextureStage* lerp = stageOf(program->LerpStage());
      const TextureStage* bump = stageOf(program->BumpStage());
      const TextureStage* reflection = stageOf(program->ReflectionStage());
      if ((flags & pixelconstants::kCubeMapBlend) != 0 && lerp != nullptr) values[3] = lerp->factor;
      if ((flags & pixelconstants::kBumpScale) != 0 && bump != nullptr) values[2] = bump->factor;
      if ((flags & pixelconstants::kReflectionEnhance) != 0 && reflection != nullptr) values[1] = reflection->factor;
      SetPixelConstants(4, values, 1);
    }
    if ((flags & pixelconstants::kShadowProject) != 0) {
      const float shadow[4] = {0.0f, 0.0f, 0.0f, constants.shadowBrightness};
      SetPixelConstants(5, shadow, 1);
    }
  } else if ((flags & pixelconstants::kCubeMapBlend) != 0) {
    // Without code there is no register to read, so the blend factor travels as a colour.
    if (const TextureStage* lerp = stageOf(program->LerpStage())) SetRenderState(60 /* texture factor */, lerp->factorColour);
  }
}

// Loads up to kMaxLights lights. Level code 3 is told how many to loop over; other levels get no
// count, so their unused slots must be zeroed or earlier lights would still shine.
void vornGraphicsDevice::SetInstanceLights(const ConstantLight* lights, std::int32_t count, std::int32_t levelCode) {
  ShaderConstantState& state = constants;
  const std::int32_t n = std::clamp(count, 0, ShaderConstantState::kMaxLights);
  const std::int32_t colourBase =
      levelCode == 3 ? ShaderConstantState::kLoopLightColours : ShaderConstantState::kInstanceLightColours;
  if (levelCode == 3) {
    // The loop runs n times, starting at 0 in steps of 1.
    const std::int32_t loop[4] = {n, 0, 1, 0};
    std::memcpy(state.integer, loop, sizeof loop);
    SendIntegerConstant();
  } else if (n < ShaderConstantState::kMaxLights) {
    const float zeros[ShaderConstantState::kMaxLights][4] = {};
    WriteVertexRegisters(ShaderConstantState::kLightPositions + n, zeros[0], ShaderConstantState::kMaxLights - n);
    WriteVertexRegisters(colourBase + n, zeros[0], ShaderConstantState::kMaxLights - n);
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const ConstantLight& light = lights[i];
    float* position = state.vertex[ShaderConstantState::kLightPositions + i];
    position[0] = light.position.x;
    position[1] = light.position.y;
    position[2] = light.position.z;
    // A light of range 10 stores 100 here and 0.1 beside its colour; a range of 0 stores 0 in both
    // places, which avoids the division.
    position[3] = light.range * light.range;
    float* colour = state.vertex[colourBase + i];
    colour[0] = light.colour[0];
    colour[1] = light.colour[1];
    colour[2] = light.colour[2];
    colour[3] = light.range != 0.0f ? 1.0f / light.range : 0.0f;
  }
  if (n > 0) {
    SendVertexConstants(ShaderConstantState::kLightPositions, n);
    SendVertexConstants(colourBase, n);
  }
  // Lets the next ClearLights do its work again.
  state.lightsCleared = false;
}

// Asks the scene link for the lights reaching the section's owner. No scene lamps, no owner, no
// link or an empty answer all lead to ClearLights, so lights of the previous instance don't carry
// over.
void vornGraphicsDevice::ApplyInstanceLights(VertexProgram* program, DeviceSection* section) {
  ConstantLight lights[ShaderConstantState::kMaxLights];
  std::int32_t count = 0;
  const bool lampsOn = constants.scene != nullptr && constants.scene->omniLightCount > 0;
  if (lampsOn && section->owner != nullptr && sceneLinks.instanceLights)
    count = std::clamp(sceneLinks.instanceLights(section->owner, lights, ShaderConstantState::kMaxLights), 0,
                       ShaderConstantState::kMaxLights);
  if (count > 0) {
    SetInstanceLights(lights, count, program->levelCode);
  } else {
    ClearLights(program->levelCode);
  }
}

// Repeated calls cost nothing: after the first, the flag stops them until SetInstanceLights has
// loaded lights.
void vornGraphicsDevice::ClearLights(std::int32_t levelCode) {
  ShaderConstantState& state = constants;
  if (state.lightsCleared) return;
  if (levelCode == 3) {
    // A loop count of zero is enough at this level; the light registers can keep their old values.
    const std::int32_t none[4] = {0, 0, 1, 0};
    std::memcpy(state.integer, none, sizeof none);
    SendIntegerConstant();
  } else {
    const float zeros[ShaderConstantState::kMaxLights][4] = {};
    WriteVertexRegisters(ShaderConstantState::kLightPositions, zeros[0], ShaderConstantState::kMaxLights);
    WriteVertexRegisters(ShaderConstantState::kInstanceLightColours, zeros[0], ShaderConstantState::kMaxLights);
  }
  state.lightsCleared = true;
}
