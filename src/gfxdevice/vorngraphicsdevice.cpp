/*
 * Implements the part of the graphics device that needs no graphics API: shader levels, scene
 * state, gamma fades, generated textures and section binding. Several methods, such as LockSurface
 * and GetImageFileInfo, give only the neutral answers of a device without video objects. Shader
 * caps must be in the flag word before the levels are chosen. A gamma fade is started once and
 * then moved on by repeated AdvanceGammaFade calls, with fadeSeconds above zero marking it as
 * running.
 */
#include "gfxdevice/vorngraphicsdevice.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/engine/engine.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"
#include "gfxdevice/generatedtextures.h"
#include "gfxdevice/shaderlevels.h"
#include "platform/windowsystem.h"

vornGraphicsDevice::vornGraphicsDevice() : fadeTimer(CreateEngineTimer(1)) {
  // Cleared before the two calls below, so an error they set would outlast construction.
  ClearError();
  CreateBuiltInShaders();
  ResetStagesAndSamplers();
}

// Calls made from here run this class's versions, because any derived part is already destroyed.
vornGraphicsDevice::~vornGraphicsDevice() {
  DestroyBufferPools();
  ReleaseVertexBuffer(screenVertices, 0);
  ReleaseVertexBuffer(worldVertices, 0);
  ReleaseIndexBuffer(boxIndices);
}

void vornGraphicsDevice::AddAdapter(std::unique_ptr<AdapterInfo> adapter) { adapters.Add(std::move(adapter)); }

void vornGraphicsDevice::RemoveAdapter(AdapterInfo* adapter) { adapters.Remove(adapter, true); }

bool vornGraphicsDevice::InitVideoDriver(int adapter, VideoDriver& driver) {
  const AdapterInfo* info = GetAdapter(adapter);
  // An unknown adapter leaves the driver record untouched.
  if (info == nullptr) return false;
  driver.adapter = adapter;
  driver.name = info->description;
  EnumerateVideoModes(driver);  // a driver without modes still takes windowed requests
  return true;
}

int vornGraphicsDevice::Initialize() {
  ResetFogState();
  return CreateShaderResources();
}

int vornGraphicsDevice::ChooseShaderLevels(std::uint32_t vertexVersion, std::uint32_t pixelVersion) {
  // The leading :: is needed, since this method's own name hides the free function. An unusable
  // pair returns -1 with the current levels unchanged.
  const ShaderLevels levels = ::ChooseShaderLevels(vertexVersion, pixelVersion, flags);
  if (!levels.ok) {
    SetError(kEngineError, "Programmable shader support at some whack level I can't handle.");
    return -1;
  }
  vertexLevel = levels.vertex;
  pixelLevel = levels.pixel;
  combinedLevel = levels.combined;
  if (levels.softwareVertexPrograms) flags |= kSoftwareVertexPrograms;
  return 0;
}

// Replaces only the cap bits and ignores other bits of the limit. The levels themselves don't move
// until ChooseShaderLevels runs again.
void vornGraphicsDevice::SetShaderLevelLimit(std::uint32_t limit) {
  flags = (flags & ~kShaderLevelCaps) | (limit & kShaderLevelCaps);
}

std::int32_t vornGraphicsDevice::GetRenderTargetFormat(std::int32_t kind, bool floating) const {
  switch (kind) {
    case 1: {
      // Kind 1 follows the display mode's depth; a mode of neither 16 nor 32 bits has no format.
      const std::int32_t bits = BitsOfFormatCode(modeFormatCode);
      return bits == 16 ? GetRenderTargetFormat16(floating)
                        : bits == 32 ? GetRenderTargetFormat32(floating) : kNoFormatCode;
    }
    case 2: return GetRenderTargetFormat16(floating);
    case 3: return GetRenderTargetFormat32(floating);
    default: return kNoFormatCode;
  }
}

std::uint64_t vornGraphicsDevice::GetMeshVideoMemory(const std::vector<const DeviceSection*>& sections) {
  std::uint64_t bytes = 0;
  for (const DeviceSection* section : sections) {
    if (section == nullptr) continue;
    // Widened before multiplying, so large meshes don't overflow 32 bits. An index takes 2 bytes:
    // 1000 vertices of 64 bytes with 3000 indices make 70000.
    bytes += static_cast<std::uint64_t>(section->vertexCount) * static_cast<std::uint64_t>(section->VertexSize()) +
             2u * static_cast<std::uint64_t>(section->indexCount);
  }
  return bytes;
}

void vornGraphicsDevice::BeginScene(bool force) {
  if (force || !inScene) inScene = true;
}

void vornGraphicsDevice::EndScene(bool force) {
  if (force || inScene) inScene = false;
}

// A fadeClock, when set, replaces the timer. FadeGammaRamp restarts only the timer, so the clock
// itself must count seconds from the start of the fade.
double vornGraphicsDevice::FadeElapsed() { return fadeClock ? fadeClock() : fadeTimer->Elapsed(); }

void vornGraphicsDevice::AdvanceGammaFade() {
  if (fadeSeconds <= 0.0f) return;
  const double elapsed = FadeElapsed();
  if (elapsed < fadeSeconds) {
    const double t = elapsed / fadeSeconds;
    std::uint16_t ramp[768];
    for (int n = 0; n < 768; ++n) {
      // The difference is signed, so a fade can go down: a quarter of the way from 1000 to 0 the
      // step is -250 and the entry 750.
      const int step = static_cast<int>(t * (static_cast<int>(fadeEnd[n]) - static_cast<int>(fadeStart[n])));
      ramp[n] = static_cast<std::uint16_t>(fadeStart[n] + step);
    }
    SetGammaRamp(ramp);
    return;
  }
  // The end ramp is set exactly, however late this call comes; the zero below then marks the fade
  // as over and ends a waiting caller's loop.
  SetGammaRamp(fadeEnd);
  fadeTimer->Resume();
  fadeSeconds = 0.0f;
}

void vornGraphicsDevice::FadeGammaRamp(const std::uint16_t* from, const std::uint16_t* to, float seconds, bool wait) {
  if (windowed || from == nullptr || to == nullptr) return;
  // Copied because later AdvanceGammaFade calls read the ramps after the caller's arrays may be
  // gone.
  std::memcpy(fadeStart, from, sizeof fadeStart);
  std::memcpy(fadeEnd, to, sizeof fadeEnd);
  // Written as a negation so that NaN also jumps straight to the end ramp. An infinite time must
  // not get through, or a waiting caller would never return.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    SetGammaRamp(fadeEnd);
    fadeSeconds = 0.0f;
    return;
  }
  SetGammaRamp(fadeStart);
  fadeSeconds = seconds;
  fadeTimer->Start(true);
  // Without wait the caller must keep calling AdvanceGammaFade; with it, the loop below blocks
  // until the full time has passed.
  if (!wait) return;
  while (fadeSeconds > 0.0f) AdvanceGammaFade();
}

void vornGraphicsDevice::FillSpecularPowerTexture(Surface* texture, float exponent) {
  if (texture == nullptr || texture->bitsPerPixel != 32) return;
  // Zero or less means no lock was taken, so there is nothing to write to or unlock.
  if (LockSurface(texture, 0, Surface::kSystemTexture, 0) <= 0) return;
  FillSpecularPowerLevel(texture->lockPointer, texture->pitch, texture->width, texture->height, exponent);
  UnlockSurface(texture, 0, Surface::kSystemTexture, 0);
}

void vornGraphicsDevice::FillNormalizationCubeMap(Surface* texture) {
  if (texture == nullptr || texture->bitsPerPixel != 32 || (texture->kind & Surface::kCubeTexture) == 0) return;
  for (int face = 0; face < 6; ++face) {
    // Each face has its own lock. A refusal stops the fill and leaves the earlier faces written.
    if (LockSurface(texture, 0, Surface::kSystemTexture, face) <= 0) return;
    FillNormalisationFace(texture->lockPointer, texture->pitch, texture->width, face);
    UnlockSurface(texture, 0, Surface::kSystemTexture, face);
  }
}

void vornGraphicsDevice::BindSectionGeometry(DeviceSection& section, bool useFvf) {
  // Bound before the vertex buffer is checked, so a section with only indices still gets them
  // bound.
  if (section.indexBuffer != nullptr) BindIndexBuffer(*section.indexBuffer);
  VertexBuffer* buffer = section.vertexBuffer;
  if (buffer == nullptr) return;
  const std::uint32_t kind = buffer->streams[0].kind;
  // Screen vertices (0x2000) are never bound for a section.
  if (kind == VertexBuffer::kWorldVertices || kind == VertexBuffer::kParticleVertices ||
      kind == VertexBuffer::kWorldBumpVertices || kind == VertexBuffer::kStandardVertices) {
    const VertexStream& stream = buffer->streams[0];
    BindVertexStream(stream, stream.fvfCode, stream.declaration, useFvf);
  }
  // Stamped for every kind, including those not bound above.
  buffer->lastUseFrame = static_cast<std::int32_t>(presentedFrames);
}

void vornGraphicsDevice::SetSixValues(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                      std::int32_t f) {
  const std::int32_t values[6] = {a, b, c, d, e, f};
  for (int n = 0; n < 6; ++n) sixValues[n] = values[n];
}

int vornGraphicsDevice::CreateMainWindow(std::intptr_t windows, std::int32_t width, std::int32_t height,
                                         std::int32_t mode) {
  // The handle is a WindowSystem pointer carried as an integer, so passing anything else is
  // undefined.
  auto* system = reinterpret_cast<platform::WindowSystem*>(windows);
  if (system == nullptr || !system->CreateGameWindow("", width, height, mode == 1)) return -1;
  return 0;
}

void vornGraphicsDevice::DestroyMainWindow(std::intptr_t windows) {
  if (auto* system = reinterpret_cast<platform::WindowSystem*>(windows)) system->DestroyGameWindow();
}

std::int32_t vornGraphicsDevice::FormatFromCode(DeviceFormat* out, std::int32_t code, std::int32_t /*bits*/) const {
  if (out != nullptr) *out = DeviceFormat::kUnknown;
  return code;
}

void vornGraphicsDevice::CodeFromFormat(DeviceFormat /*format*/, std::int32_t* bits, std::int32_t* code) const {
  if (bits != nullptr) *bits = 0;
  if (code != nullptr) *code = kNoFormatCode;
}

int vornGraphicsDevice::ReleaseSurfaceObjects(Surface* surface) {
  if (surface == nullptr) return 0;
  surface->kind &= ~(Surface::kSystemSurface | Surface::kVideoSurface | Surface::kSystemTexture | Surface::kVideoTexture);
  // Taken by reference so that the slots themselves are cleared. The objects are not deleted here.
  for (SurfaceObject*& object : surface->objects) object = nullptr;
  return 0;
}

int vornGraphicsDevice::GetImageFileInfo(const std::uint8_t* /*data*/, std::size_t /*size*/, std::int32_t* width,
                                         std::int32_t* height, std::int32_t* code, std::int32_t* levels,
                                         std::int32_t* kind) {
  const std::pair<std::int32_t*, std::int32_t> answers[] = {{width, 0}, {height, 0}, {code, kNoFormatCode},
                                                            {levels, 0}, {kind, 0}};
  // Each output is optional, and those given get a neutral value, so the caller never reads an
  // unset one.
  for (const auto& [out, value] : answers) {
    if (out != nullptr) *out = value;
  }
  return 0;
}

std::int32_t vornGraphicsDevice::LockSurface(Surface* surface, std::int32_t /*level*/, std::int32_t /*kind*/,
                                             std::int32_t /*face*/) {
  // Cleared so that an earlier lock's pointer can't be reused; the fill methods take the 0 as a
  // refusal.
  if (surface != nullptr) surface->lockPointer = nullptr;
  return 0;
}

void vornGraphicsDevice::ReleaseMeshGeometry(std::vector<DeviceSection*>& sections, std::uint32_t& meshFlags) {
  for (DeviceSection* section : sections) {
    if (section == nullptr) continue;
    ReleaseVertexBuffer(section->vertexBuffer, 0);
    ReleaseIndexBuffer(section->indexBuffer);
    section->bufferPositions[0] = section->bufferPositions[1] = 0;
  }
  meshFlags &= ~(0x800u | 0x1000u | 0x2000u);
}

vornGraphicsDevice& CurrentGraphicsDevice() {
  // The cast gives null both for no current device and for one of another type, and either case
  // uses the fallback.
  if (auto* device = dynamic_cast<vornGraphicsDevice*>(CurrentEngineDevice())) return *device;
  // Built on the first call that needs it and shared afterwards, so state set on it persists
  // between calls.
  static vornGraphicsDevice fallback;
  return fallback;
}

std::unique_ptr<EngineDevice> NullDeviceMaker::Make() { return std::make_unique<vornGraphicsDevice>(); }
