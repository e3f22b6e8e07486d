#pragma once
// The hardware graphics device: OpenGL 4.5 core through the platform's GL
// layer, on the game window. It renders into a back buffer of its own and
// copies it to the window at Present. Render states go through the device's
// cache; those without a GL switch become values of the fixed-function
// emulation (FixedFunctionUniforms).
#include <cstdint>
#include <memory>

#include "gfxdevice/fixedfunctionuniforms.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace platform {
class GlContext;
}

class vornOpenGL final : public vornGraphicsDevice {
 public:
  // Results kept as the device's last result.
  static constexpr std::uint32_t kDeviceLost = 0x88760868;
  static constexpr std::uint32_t kDeviceNotReset = 0x88760869;
  static constexpr std::uint32_t kInvalidCall = 0x8876086C;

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
  void GetShaderVersions(std::int32_t* vertex, std::int32_t* pixel, std::int32_t* combined) const override;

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

  // The GL layer, for tests (call counter, state readback, faults); null
  // without GL.
  platform::GlContext* Gl() const { return gl_.get(); }

  FixedFunctionUniforms uniforms;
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

 private:
  // Turns one changed render state into GL state or an emulation value.
  void ApplyRenderState(std::uint32_t state, std::uint32_t value);
  void ChooseFormats();
  std::int32_t ChooseMultisampling(const VideoDriver& driver, std::uint32_t request) const;
  void SetCapabilityFlags();

  std::unique_ptr<platform::GlContext> gl_;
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
};

// Makes the OpenGL device for the engine start-up (register with a
// LinkRegistration<HardwareDeviceMaker>).
class OpenGLDeviceMaker : public HardwareDeviceMaker {
 public:
  std::unique_ptr<EngineDevice> Make() override;
};
