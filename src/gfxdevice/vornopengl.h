#pragma once
// The hardware graphics device: OpenGL 4.5 core through the platform's GL
// layer, on the game window. It renders into a back buffer of its own and
// copies it to the window at Present. Render states go through the device's
// cache; those without a GL switch become values of the fixed-function
// emulation (FixedFunctionUniforms).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gfxdevice/fixedfunctionuniforms.h"
#include "gfxdevice/shaderregisters.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace platform {
class GlContext;
class WindowSystem;
}

class vornOpenGL final : public vornGraphicsDevice {
 public:
  // Results kept as the device's last result.
  static constexpr std::uint32_t kDeviceLost = 0x88760868;
  static constexpr std::uint32_t kDeviceNotReset = 0x88760869;
  static constexpr std::uint32_t kInvalidCall = 0x8876086C;
  // The colour new back buffers and re-made render targets start with.
  static constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

  vornOpenGL();
  ~vornOpenGL() override;

  // Makes the GL context (on a hidden window until a device is created) and
  // lists the adapters; -1 when there is no GL 4.5 core.
  int Initialize() override;
  int Shutdown() override;
  void EnumerateAdapters(std::uint32_t startFlags) override;
  int EnumerateVideoModes(VideoDriver& driver) override;
  int GetDesktopMode(std::int32_t* width, std::int32_t* height, std::int32_t* code) override;
  // The request's device window is the platform window system (a
  // platform::WindowSystem*); 0 keeps drawing on the hidden window.
  int CreateDevice(VideoDriver& driver, const VideoModeRequest& request) override;
  int SetupHWDevice() override;
  void ReleaseDevice() override;
  bool HasHardwareDevice() const override { return created_; }

  void* GetD3DDevice() const override { return gl_.get(); }
  // The pixel-format table.
  std::int32_t FormatFromCode(DeviceFormat* out, std::int32_t code, std::int32_t bits) const override;
  void CodeFromFormat(DeviceFormat format, std::int32_t* bits, std::int32_t* code) const override;
  std::string GuidToText(const AdapterInfo& adapter) const override { return FormatAdapterId(adapter); }
  void ClearTarget(std::uint32_t colour) override;
  std::int32_t GetTextureFormat(std::int32_t bits, bool alpha) const override;
  std::int32_t GetRenderTargetFormat16(bool floating) const override;
  std::int32_t GetRenderTargetFormat32(bool floating) const override;

  int Present(std::uint32_t flags) override;
  int SetDefaultState() override;
  void ReleaseDefaultState() override;
  int ReleaseDeviceResources(bool textures, bool particles, bool defaultState, bool backBuffer) override;
  int RestoreDeviceResources() override;
  void SetGammaRamp(const std::uint16_t* ramp) override;

  void SetRenderState(std::uint32_t state, std::uint32_t value) override;
  void SetRenderFlags(std::uint32_t word, std::uint32_t blendPair, std::uint32_t alphaRef) override;
  void SetDepthWrite(bool on) override;
  void SetColorWriteMask(std::uint32_t flags) override;
  std::uint32_t GetColorWriteMask() const override { return colourWriteFlags_; }
  void SetCullMode(std::uint32_t mode) override;
  void SetTransform(std::int32_t kind, const EngineMatrix& matrix) override;
  int SetFog(const Scene* scene) override;
  void BindVertexStream(const VertexStream& stream, std::uint32_t fvf, std::uintptr_t declaration,
                        bool useFvf) override;
  void BindGeometryStreams(VertexBuffer& buffer, bool useFvf) override;
  void BindIndexBuffer(IndexBuffer& buffer) override;

  // Surfaces (vornopenglsurfaces.cpp).
  int CreateSurfaceObjects(Surface* surface, std::int32_t unused) override;
  int ReleaseSurfaceObjects(Surface* surface) override;
  int CreateTextureObject(Surface* surface, std::int32_t levels, std::uint32_t usage, std::int32_t code,
                          std::int32_t pool) override;
  int CreateZBuffer(Surface* surface) override;
  int CreateZBufferForSamples(Surface* surface, std::uint32_t multisampleBit) override;
  int ReleaseZBuffer(Surface* surface) override;
  int GetBestSurface(Surface* surface, SurfaceLevel* out, std::int32_t level, std::int32_t kind) override;
  int GetBestSurface(Surface* surface, SurfaceLevel* out, std::int32_t level, std::int32_t kind,
                     std::int32_t face) override;
  int CopySurface(Surface* source, Surface* destination, std::int32_t level) override;
  int CopySurfaceLevels(Surface* source, std::int32_t sourceKind, Surface* destination,
                        std::int32_t destinationKind, std::uint32_t flags) override;
  int CopyRect(Surface* source, std::int32_t sourceX, std::int32_t sourceY, Surface* destination,
               std::int32_t destinationX, std::int32_t destinationY, std::int32_t width, std::int32_t height,
               std::uint32_t colourKey) override;
  int CopyRectScaled(Surface* source, PixelRect from, Surface* destination, PixelRect to,
                     std::uint32_t colourKey) override;
  int ClearRect(std::int32_t count, const DeviceRect* rects, std::uint32_t colour) override;
  int FillRect(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::uint32_t colour, std::int32_t face) override;
  std::int32_t LockSurface(Surface* surface, std::int32_t level, std::int32_t kind, std::int32_t face) override;
  void UnlockSurface(Surface* surface, std::int32_t level, std::int32_t kind, std::int32_t face) override;
  int RefreshTexture(Surface* surface, std::int32_t from, std::int32_t to) override;
  int RefreshSurface(Surface* surface, std::int32_t from, std::int32_t to) override;
  SurfaceLevel GetCubeFace(Surface* surface, std::int32_t face) override;
  int ReleaseVideoTexture(Surface* texture, bool renderTargetsToo = true) override;
  int CreateVideoTexture(Surface* texture) override;
  // What the device may still give textures and buffers: the budget less
  // the bytes of video textures and device buffers.
  std::uint64_t GetTextureMemory() const override;
  // GL tells no free memory here: the budget the account starts from
  // (512 MiB unless set; every mesh section's static copy takes a buffer of
  // its own, so a whole circuit's scenery alone needs well over 128 MiB).
  std::uint64_t textureMemoryBudget = std::uint64_t{512} << 20;

  // Image files (vornopenglimages.cpp). A DDS file is checked against its
  // header: its size must be exactly what the header announces, sides at
  // most the maximum texture size, levels at most what the sides allow.
  int GetImageFileInfo(const std::uint8_t* data, std::size_t size, std::int32_t* width, std::int32_t* height,
                       std::int32_t* code, std::int32_t* levels, std::int32_t* kind) override;
  bool IsDDSFile(const std::uint8_t* data, std::size_t size) const override;
  // Fills the surface's levels from the file's levels from skipLevels on
  // (DDS), or the picture scaled into every level (other files).
  int LoadTextureFromMemory(const std::uint8_t* data, std::size_t size, Surface* surface, std::int32_t kind,
                            std::int32_t skipLevels) override;
  // One level of every face of a DDS file into one level of the surface.
  int LoadDDSImage(const std::uint8_t* data, std::size_t size, Surface* surface, std::int32_t kind,
                   std::int32_t sourceLevel, std::int32_t destinationLevel);
  int SaveScreenshot(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     const char* path, std::int32_t format) override;
  // The watch and the overlay, once a frame (vornopenglwatch.cpp).
  void DrawDebugOverlay() override;

  // The largest texture side the GL accepts.
  std::int32_t MaxTextureSide() const;
  // Render targets the device made, re-made after a reset (a surface is
  // released before it is destroyed, as its GL objects must be).
  const std::vector<Surface*>& RenderTargets() const { return renderTargets_; }

  // Vertex layouts (vornopenglbuffers.cpp); programs, register blocks and
  // the emulation (vornopenglprograms.cpp).
  int CreateShaderResources() override;
  void ReleaseShaderResources() override;
  int AssembleShader(const std::string& source, const std::vector<ShaderMacro>& macros, const char* entry,
                     const char* profile, bool assemble, bool vertexStage, std::string& code) override;
  bool CreateVertexProgramObject(VertexProgram& program) override;
  bool CreatePixelProgramObject(PixelProgram& program) override;
  void SetShaderPass(Shader* shader, std::int32_t pass, VertexProgram** vertexProgram,
                     PixelProgram** pixelProgram) override;
  void SetViewport(float x, float y, float width, float height, float minZ, float maxZ) override;
  // The GL programs drawing now (vertex, pixel).
  unsigned BoundVertexProgramObject() const { return boundVertexObject_; }
  unsigned BoundPixelProgramObject() const { return boundPixelObject_; }
  int FindDeclaration(const char* name, std::uintptr_t* out) override;
  int FindDeclarationObject(std::uintptr_t handle, std::uintptr_t* out) override;
  // The GL layout of an FVF code (0 when it has none).
  unsigned FvfLayoutObject(std::uint32_t fvf) const;

  // Stage and sampler values (vornopenglstages.cpp).
  void SendStageValue(std::int32_t stage, StageValue value, std::uint32_t setting) override;
  void SendTexCoordIndex(std::int32_t stage, std::int32_t index) override;
  void SendSamplerValue(std::int32_t sampler, SamplerValue value, float setting) override;
  void SendSamplerTexture(std::int32_t sampler, Surface* texture) override;
  void SendTextureFilter(std::int32_t sampler, std::int32_t minFilter, std::int32_t magFilter,
                         std::int32_t anisotropy) override;
  // The GL sampler object of a sampler number.
  unsigned SamplerObject(std::int32_t sampler) const { return sampler >= 0 && sampler < kStageCount ? samplerObjects_[sampler] : 0; }

  // The mip filter the texture filter starts with: 1 with linear mip
  // filtering, else 0.
  std::int32_t DefaultMipFilter() const;
  // The GL layer, for tests (call counter, state readback, faults); null
  // without GL.
  platform::GlContext* Gl() const { return gl_.get(); }

  FixedFunctionUniforms uniforms;
  // The chosen depth format of the last Z buffer made (0 D32, 1 D24X8, 2
  // D16; -1 none yet).
  std::int32_t lastDepthFormat = -1;
  // World, view and projection.
  EngineMatrix world;
  EngineMatrix view;
  EngineMatrix projection;
  // The gamma ramp last set (red, green, blue, 256 entries each).
  std::uint16_t gammaRamp[768] = {};
  std::uint32_t lastResult = 0;
  // How often the device resources were released and restored.
  std::int32_t releaseCount = 0;
  std::int32_t restoreCount = 0;
  // Binding cache: buffer per stream, index buffer, FVF code or declaration.
  std::uint32_t boundStreams[8] = {};
  std::uint32_t boundIndexBuffer = 0;
  std::uint32_t boundFvf = 0;
  std::uintptr_t boundDeclaration = 0;
  // Sample count of the chosen multisampling (0 none).
  std::int32_t multisampleCount = 0;

 protected:
  int InitQuery(DeviceQuery& query, const char* name, std::int32_t type) override;
  void ReleaseQuery(DeviceQuery& query) override;
  bool CreateDeviceBuffer(std::uint32_t& name, std::size_t bytes) override;
  void SendDeviceBuffer(std::uint32_t name, std::size_t offset, std::size_t bytes, const void* data, bool orphan,
                        std::size_t totalBytes) override;
  void ReleaseDeviceBuffer(std::uint32_t& name) override;
  void DrawPrimitive(std::int32_t type, std::int32_t first, std::int32_t primitives) override;
  void DrawSectionPrimitives(const DeviceSection& section) override;
  void DrawIndexedTriangles(std::int32_t baseVertex, std::int32_t vertices, std::int32_t firstIndex,
                            std::int32_t triangles) override;
  void DrawIndexedPrimitive(std::int32_t type, std::int32_t vertices, std::int32_t primitives) override;
  void EnableClipping() override;
  void SetWorldIdentity() override;
  std::uint32_t DepthEnableValue() const override { return zEnableValue_; }
  void SendVertexConstants(std::int32_t first, std::int32_t count) override;
  void SendPixelConstants(std::int32_t first, std::int32_t count) override;
  void SendIntegerConstant() override;
  void BindRenderTarget(Surface* surface, std::int32_t face) override;
  void ClearViewRect(const DeviceRect& rect, bool colour, std::uint32_t argb) override;

 private:
  // Default-state parts: the stage and sampler records with GL's samplers
  // and the stream bindings; the default buffers.
  void ResetSamplingState();
  int CreateDefaultBuffers();
  // Surface helpers (vornopenglsurfaces.cpp).
  SurfaceObject* MakeSystemObject(std::uint32_t kind, const Surface& surface, std::int32_t levels,
                                  std::int32_t faces, std::int32_t code);
  SurfaceObject* MakeVideoObject(std::uint32_t kind, const Surface& surface, std::int32_t levels,
                                 std::int32_t faces, bool renderTarget, std::int32_t width = 0,
                                 std::int32_t height = 0);
  void DestroyObject(SurfaceObject*& object);
  bool CheckSize(const Surface& surface);
  // The pixels of a level (whole) as ARGB words; false when it cannot be read.
  bool ReadLevel(const SurfaceLevel& level, std::vector<std::uint32_t>& argb);
  // The pixels of a rectangle (inside the level) as ARGB words.
  bool ReadRect(const SurfaceLevel& level, const PixelRect& rect, std::vector<std::uint32_t>& argb);
  // ARGB words into a rectangle of a level.
  bool WriteLevel(const SurfaceLevel& level, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, const std::vector<std::uint32_t>& argb);
  // A picture into the stage values' sampler GL state: the minification
  // filter from the filter and the mip filter.
  void SendMinFilter(std::int32_t sampler);

  // Makes a vertex layout current (0: the context's own).
  void UseLayout(unsigned layout);
  // The five declarations' and two FVF codes' layouts: 0 or -1.
  int CreateVertexLayouts();
  void ReleaseVertexLayouts();
  // The emulation's block from the device state, sent when it changed.
  void FlushFixedFunction();
  // A program object from built text: 0 (log traced) when GL refuses it.
  unsigned CompileProgram(bool vertexStage, const std::string& code);
  // The object AssembleShader made for this text, or a new one.
  unsigned ProgramObjectFor(bool vertexStage, const std::string& code);
  void UseProgramObjects(unsigned vertexObject, unsigned pixelObject);

  // Turns one changed render state into GL state or an emulation value.
  void ApplyRenderState(std::uint32_t state, std::uint32_t value);
  void ChooseFormats();
  std::int32_t ChooseMultisampling(const VideoDriver& driver, std::uint32_t request) const;
  void SetCapabilityFlags();

  std::unique_ptr<platform::GlContext> gl_;
  // Bytes held by video textures and by device buffers (by buffer name).
  std::uint64_t videoTextureBytes_ = 0;
  std::unordered_map<std::uint32_t, std::uint64_t> bufferBytes_;
  // The window system the device draws into (null: the hidden window).
  platform::WindowSystem* windows_ = nullptr;
  bool created_ = false;
  std::uint32_t colourWriteFlags_ = 15;
  std::uint32_t textureFactor_ = 0xFFFFFFFF;
  std::uint32_t zEnableValue_ = 1;
  bool clippingOn_ = false;
  std::int32_t backBufferCode_ = kNoFormatCode;
  // Chosen formats (codes): textures 16 opaque, 16 alpha, 32 opaque, 32
  // alpha; render targets 16, 32, 16 float, 32 float.
  std::int32_t textureFormats_[4] = {kNoFormatCode, kNoFormatCode, kNoFormatCode, kNoFormatCode};
  std::int32_t targetFormats_[4] = {kNoFormatCode, kNoFormatCode, kNoFormatCode, kNoFormatCode};
  std::vector<Surface*> renderTargets_;
  // GL layouts of the five declarations and the two FVF codes.
  unsigned declarationLayouts_[5] = {};
  unsigned fvfLayouts_[2] = {};
  unsigned boundLayout_ = 0;
  // GL sampler objects and the filters the min filter is made of.
  unsigned samplerObjects_[kStageCount] = {};
  std::int32_t minFilters_[kStageCount] = {};
  std::int32_t mipFilters_[kStageCount] = {};
  // The emulation's programs, the register blocks and what is bound.
  unsigned fixedWorldVertex_ = 0;
  unsigned fixedScreenVertex_ = 0;
  unsigned fixedPixel_ = 0;
  unsigned boundVertexObject_ = 0;
  unsigned boundPixelObject_ = 0;
  unsigned vertexRegisterBuffer_ = 0;
  unsigned pixelRegisterBuffer_ = 0;
  unsigned fixedFunctionBuffer_ = 0;
  FixedFunctionBlock sentBlock_ = {};
  bool blockSent_ = false;
  // Set by everything the block is made of; the block is only rebuilt then.
  bool fixedFunctionChanged_ = true;
  // The program AssembleShader compiled last, taken by the record made
  // from the same text.
  std::string assembledCode_;
  unsigned assembledObject_ = 0;
  float viewportRect_[4] = {};
};

// The framebuffer a surface is drawn into for a cube face; 0 without one.
unsigned RenderTargetFramebuffer(Surface& surface, std::int32_t face);

// Makes the OpenGL device for the engine start-up (register with a
// LinkRegistration<HardwareDeviceMaker>).
class OpenGLDeviceMaker : public HardwareDeviceMaker {
 public:
  std::unique_ptr<EngineDevice> Make() override;
};
