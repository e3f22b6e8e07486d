#pragma once
// The graphics device every drawing, image and video-memory operation goes
// through. This class is the device's interface and, by its own behaviour,
// the null device: it draws nothing and owns no device objects, but keeps
// the device's state, answers every query with its default (255 for
// formats, 0 for sizes) and still binds shaders to sections. The engine
// start-up makes it for start flag 0x01; vornOpenGL is the hardware device.
//
// Operations that can fail return 0 or -1 after writing the last-error
// store (code -1 error, -2 warning); look-ups return null or 255.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/containers/itemlist.h"
#include "foundation/engine/enginedevice.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/surface.h"
#include "foundation/math/enginematrix.h"
#include "gfxdevice/adapterinfo.h"
#include "gfxdevice/devicesection.h"
#include "gfxdevice/pixelformat.h"
#include "gfxdevice/renderstatecache.h"
#include "gfxdevice/shader.h"

class EngineTimer;
struct Material;
struct Scene;

class vornGraphicsDevice : public EngineDevice {
 public:
  // The shader every device has: unlit, one pass, no stage entries.
  static constexpr const char* kBuiltInShader = "L0NOLIGHTING";

  // Device flag bits (the flag word is EngineDevice::flags).
  static constexpr std::uint32_t kMipLinear = 0x1;
  static constexpr std::uint32_t kAnisotropicMin = 0x2;
  static constexpr std::uint32_t kFixedFunctionOnly = 0x4;
  static constexpr std::uint32_t kShaderLevel1Cap = 0x8;
  static constexpr std::uint32_t kShaderLevel2Cap = 0x10;
  static constexpr std::uint32_t kShaderLevelCaps = 0x1C;
  static constexpr std::uint32_t kDot3 = 0x20;
  static constexpr std::uint32_t kSelectModulate = 0x40;
  static constexpr std::uint32_t kSoftwareVertexPrograms = 0x80;
  static constexpr std::uint32_t kDepthBias = 0x100;
  static constexpr std::uint32_t kTableFog = 0x1000;
  static constexpr std::uint32_t kVertexFog = 0x2000;
  static constexpr std::uint32_t kAnisotropicMag = 0x4000;
  static constexpr std::uint32_t kDxt1 = 0x8000;
  static constexpr std::uint32_t kDxtBits = 0xF8000;
  static constexpr std::uint32_t kProjectedTextures = 0x100000;
  static constexpr std::uint32_t kMipmaps = 0x200000;
  static constexpr std::uint32_t kCubeMipmaps = 0x400000;
  static constexpr std::uint32_t kVolumeMipmaps = 0x800000;
  static constexpr std::uint32_t kDefaultStateMade = 0x8000000;

  vornGraphicsDevice();
  ~vornGraphicsDevice() override;

  // --- Adapters and modes ---
  void AddAdapter(std::unique_ptr<AdapterInfo> adapter);
  void RemoveAdapter(AdapterInfo* adapter);
  virtual void EnumerateAdapters(std::uint32_t /*startFlags*/) {}
  // Fills a driver's flags, multisample support and modes: 0 or -1.
  virtual int EnumerateVideoModes(VideoDriver& /*driver*/) { return 0; }
  std::int32_t GetAdapterCount() const { return adapters.Count(); }
  std::int32_t GetCurrentAdapter() const { return currentAdapter; }
  // Adapter n, null when out of range.
  AdapterInfo* GetAdapter(std::int32_t n) const { return adapters.GetItemAt(n); }
  int AdapterCount() const override { return GetAdapterCount(); }
  bool InitVideoDriver(int adapter, VideoDriver& driver) override;

  // --- Device ---
  int CreateApi() override { return Initialize(); }
  int ReleaseApi() override { return Shutdown(); }
  // Forgets the fog state, then makes the shader resources.
  virtual int Initialize();
  virtual int Shutdown() { return 0; }
  virtual void ReleaseDevice() {}
  virtual int SetupHWDevice() { return 0; }
  // Sets the shader levels from the shader version words: 0, or -1 for a
  // pair the engine cannot use.
  virtual int ChooseShaderLevels(std::uint32_t vertexVersion, std::uint32_t pixelVersion);
  void SetShaderLevelLimit(std::uint32_t limit) override;
  virtual std::uint64_t GetTextureMemory() const { return 0; }
  std::uint64_t GetLowTextureMemory() const { return lowTextureMemory; }
  void SetLowTextureMemory(std::uint64_t bytes) { lowTextureMemory = bytes; }

  // --- Formats and sizes ---
  // Code of the chosen 16- or 32-bit texture format (opaque or with alpha).
  virtual std::int32_t GetTextureFormat(std::int32_t /*bits*/, bool /*alpha*/) const { return kNoFormatCode; }
  virtual std::int32_t GetRenderTargetFormat16(bool /*floating*/) const { return kNoFormatCode; }
  virtual std::int32_t GetRenderTargetFormat32(bool /*floating*/) const { return kNoFormatCode; }
  // Kind 1 by the video mode's depth, 2 the 16-bit, 3 the 32-bit form.
  virtual std::int32_t GetRenderTargetFormat(std::int32_t kind, bool floating) const;
  static std::uint32_t RoundUpToPowerOfTwo(std::uint32_t& size) { return ::RoundUpToPowerOfTwo(size); }
  static std::uint64_t GetSurfaceMemory(const Surface* surface) { return SurfaceMemory(surface); }
  // Vertex and index bytes of a mesh's sections (88, 128 or 64 bytes a
  // vertex by the layout flags, 2 bytes an index).
  static std::uint64_t GetMeshVideoMemory(const std::vector<const DeviceSection*>& sections);

  // --- Presentation ---
  virtual void BeginScene(bool force);
  virtual void EndScene(bool force);
  // Shows the frame: 0, -1, or -2 after a reset. The null device shows
  // nothing and returns 0.
  int Present(std::uint32_t /*flags*/) override { return 0; }
  bool WasPresented() const { return lastPresentShown; }
  // The default render state: does nothing (0) once it exists.
  virtual int SetDefaultState() { return 0; }
  virtual void ReleaseDefaultState() {}
  virtual int ReleaseDeviceResources(bool /*textures*/, bool /*particles*/, bool /*defaultState*/,
                                     bool /*backBuffer*/) {
    return 0;
  }
  virtual int RestoreDeviceResources() { return 0; }
  virtual void SetGammaRamp(const std::uint16_t* /*ramp*/) {}

  // --- States ---
  virtual void SetRenderState(std::uint32_t /*state*/, std::uint32_t /*value*/) {}
  virtual void SetRenderFlags(std::uint32_t /*word*/, std::uint32_t /*blendPair*/, std::uint32_t /*alphaRef*/) {}
  virtual void SetDepthWrite(bool /*on*/) {}
  virtual void SetColorWriteMask(std::uint32_t /*flags*/) {}
  virtual std::uint32_t GetColorWriteMask() const { return 15; }
  virtual void SetCullMode(std::uint32_t /*mode*/) {}
  // Kind 1 world, 2 view, 4 projection; other kinds nothing.
  virtual void SetTransform(std::int32_t /*kind*/, const EngineMatrix& /*matrix*/) {}
  virtual int SetFog(const Scene* /*scene*/) { return 0; }
  virtual void ResetFogState() { fogCache = FogCache{}; }
  virtual void BindVertexStream(const VertexStream& /*stream*/, std::uint32_t /*fvf*/,
                                std::uintptr_t /*declaration*/, bool /*useFvf*/) {}
  virtual void BindGeometryStreams(VertexBuffer& /*buffer*/, bool /*useFvf*/) {}
  virtual void BindIndexBuffer(IndexBuffer& /*buffer*/) {}
  // Binds a section's index buffer and its interleaved vertex stream.
  void BindSectionGeometry(DeviceSection& section, bool useFvf);
  std::uint32_t GetCompressedFormats() const { return flags & kDxtBits; }
  bool SupportsProjectedTextures() const { return (flags & kProjectedTextures) != 0; }
  bool SupportsAnisotropy() const { return (flags & (kAnisotropicMin | kAnisotropicMag)) != 0; }
  float GetMaxAnisotropy() const { return maxAnisotropy; }
  void SetShadowColor(std::uint32_t colour) { shadowColour = colour; }
  std::uint32_t GetShadowColor() const { return shadowColour; }
  const std::int32_t* GetSixValues() const { return sixValues; }
  void SetSixValues(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f);
  Surface* GetRenderTargetSurface() const { return renderTargetSurface; }
  void SetRenderTargetSurface(Surface* surface) { renderTargetSurface = surface; }

  // --- Shaders ---
  // Prepares a mesh section drawn with the material: chooses the material's
  // shader level, stores it as the material's current level and returns the
  // shader for the section (null when there is none). The null device draws
  // every section unlit: the built-in shader at level 1, whatever shaders the
  // material names.
  virtual Shader* PrepareSection(Material& material);
  // The shader of that name (case ignored), null when none; key is unused.
  Shader* FindShader(const char* name, std::int32_t key = 0);
  // Adds a shader (tests and shader files); the device owns it.
  Shader* AddShader(const char* name, std::vector<ShaderPass> passes);
  std::int32_t GetShaderCount() const { return static_cast<std::int32_t>(shaders_.size()); }
  Shader* GetShader(std::int32_t n) const;
  // The device's shader model codes; the null device has none (0).
  virtual void GetShaderVersions(std::int32_t* vertex, std::int32_t* pixel, std::int32_t* combined) const;

  // --- Buffers ---
  // The null device has no device buffers, so it only clears the handles.
  virtual void ReleaseVertexBuffer(VertexBuffer*& buffer, std::int32_t kind);
  virtual void ReleaseIndexBuffer(IndexBuffer*& buffer);
  virtual void ClearSceneState(void* /*state*/) {}

  // Draw passes in use: how many shaders use each pass index.
  std::int32_t passUseCounts[Shader::kPassCount] = {};

  // Shader levels: vertex code (1, 2, 4, 8), pixel code (256, 512, 1024) and
  // their sum.
  std::int32_t vertexLevel = 8;
  std::int32_t pixelLevel = 1024;
  std::int32_t combinedLevel = 1032;
  ItemList<AdapterInfo> adapters;
  std::int32_t currentAdapter = 0;
  RenderStateCache renderStates;
  struct FogCache {
    bool active = false;
    ColourValue colour{-1.0f, -1.0f, -1.0f, -1.0f};
    float start = -1.0f;
    float end = -1.0f;
    float density = -1.0f;
    std::int32_t type = -1;
  } fogCache;
  float maxAnisotropy = 0.0f;
  std::uint64_t lowTextureMemory = 0x800000;
  // Presentation.
  bool inScene = false;
  bool deviceLost = false;
  bool justReset = false;
  bool lastPresentShown = true;  // no present was refused yet
  std::uint32_t presentedFrames = 0;
  // Gamma fade: seconds (0 = none) and the start and end ramps (red, green,
  // blue, 256 entries each). fadeClock, when set, stands in for the fade
  // timer's elapsed seconds.
  float fadeSeconds = 0.0f;
  std::uint16_t fadeStart[768] = {};
  std::uint16_t fadeEnd[768] = {};
  std::unique_ptr<EngineTimer> fadeTimer;
  std::function<double()> fadeClock;
  std::uint32_t shadowColour = 0x80000000;
  std::int32_t sixValues[6] = {};
  Surface* renderTargetSurface = nullptr;
  // The back buffer's surface record.
  Surface backBuffer;
  // The screen view the default state sets up.
  View screenView;

 protected:
  // The fade's elapsed seconds.
  double FadeElapsed();
  // One step of the gamma fade (Present): the ramp between start and end,
  // or the end ramp when the time is up.
  void AdvanceGammaFade();

 private:
  std::vector<std::unique_ptr<Shader>> shaders_;
};

// The running engine's device when it is a vornGraphicsDevice; otherwise one
// program-wide null device (tests that load meshes without an engine).
vornGraphicsDevice& CurrentGraphicsDevice();

// Makes the null device for the engine start-up (register with a
// LinkRegistration<BaseDeviceMaker>).
class NullDeviceMaker : public BaseDeviceMaker {
 public:
  std::unique_ptr<EngineDevice> Make() override;
};
