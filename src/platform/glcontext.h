#pragma once
// The OpenGL 4.5 core context on the game window and the GL calls the
// graphics device makes, behind types of our own so that no other folder sees
// a GL header. The device renders into a back buffer of its own (a
// framebuffer object) and Present copies it to the window. With upper-left
// clip control the first row of the back buffer is the top of the picture.
//
// For tests: every GL call made through this object is counted, the state
// the device sets can be read back, and a device loss can be injected (GL
// itself never loses its context).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WindowSystem;

enum class GlFormat { kRgba4, kRgb5A1, kRgb565, kRgb8, kRgba8, kRgb10A2, kR16F, kR32F, kDxt1, kDxt3, kDxt5 };
enum class GlCap { kDepthTest, kBlend, kDither, kMultisample, kPolygonOffset };
// Which winding (as seen on the screen) is culled.
enum class GlCull { kNone, kClockwise, kCounterClockwise };
enum class GlCompare { kNever, kLess, kEqual, kLessEqual, kGreater, kNotEqual, kGreaterEqual, kAlways };
enum class GlBlend {
  kZero, kOne, kSrcColor, kInvSrcColor, kSrcAlpha, kInvSrcAlpha,
  kDestAlpha, kInvDestAlpha, kDestColor, kInvDestColor, kSrcAlphaSaturate
};
enum class GlFill { kPoint, kLine, kSolid };

// Injected faults: the next Present reports the device lost; a reset is then
// refused for now, allowed, or allowed but failing (the loss persisting, or
// another error).
enum class GlFault { kNone, kLostNotResettable, kLostResettable, kResetFailsLost, kResetFailsOther };
enum class GlResetResult { kReset, kLost, kFailed };

struct GlInfo {
  std::string vendor;
  std::string renderer;
  int major = 0;
  int minor = 0;
  bool coreProfile = false;
  int maxTextureSize = 0;
  int maxRenderbufferSize = 0;
  float maxAnisotropy = 0.0f;  // 0 without anisotropic filtering
  bool s3tc = false;
};

// The GL state that the device's render states map to, read back from GL.
struct GlStateSnapshot {
  bool cullFace = false;
  int cullFaceMode = 0;  // GL enum
  int frontFace = 0;
  bool depthTest = false;
  bool depthMask = false;
  int depthFunc = 0;
  bool blend = false;
  int blendSrc = 0;
  int blendDst = 0;
  bool colorMask[4] = {};
  bool dither = false;
  int polygonMode = 0;
  int viewport[4] = {};
  unsigned vertexBuffers[8] = {};
  int vertexStrides[8] = {};
  unsigned indexBuffer = 0;
};

// The GL enum values a snapshot holds, for the checks of tests.
namespace glvalue {
inline constexpr int kFront = 0x0404, kBack = 0x0405, kClockwise = 0x0900, kCounterClockwise = 0x0901;
inline constexpr int kNever = 0x0200, kLess = 0x0201, kLessEqual = 0x0203, kAlways = 0x0207;
inline constexpr int kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kInvSrcAlpha = 0x0303;
inline constexpr int kPoint = 0x1B00, kLine = 0x1B01, kFill = 0x1B02;
}  // namespace glvalue

class GlContext {
 public:
  // Makes a 4.5 core context on a hidden window of its own (SDL's video must
  // be open: an SdlWindowSystem exists). Null, with the reason in failure,
  // when there is no GL or it is older than 4.5 core.
  static std::unique_ptr<GlContext> Create(std::string& failure);
  // Draws on the window system's game window from now on; false when it has
  // no GL window.
  bool AttachWindow(WindowSystem& windows);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  const GlInfo& Info() const;
  bool Renderable(GlFormat format);
  bool Sampleable(GlFormat format);
  // Sample counts GL offers for an RGBA8 render target, largest first.
  std::vector<int> SampleCounts();

  // The back buffer: false when GL cannot make one of that size.
  bool CreateBackBuffer(int width, int height);
  void ReleaseBackBuffer();
  bool HasBackBuffer() const;
  int BackBufferWidth() const;
  int BackBufferHeight() const;

  // Copies the back buffer to the window and swaps; false when the device is
  // (made) lost.
  bool Present();
  // Whether a lost device may be reset now.
  bool CanReset() const;
  // Makes the back buffer anew after a loss.
  GlResetResult Reset();
  void InjectFault(GlFault fault);

  void SetEnabled(GlCap cap, bool on);
  void SetCull(GlCull cull);
  void SetDepthCompare(GlCompare compare);
  void SetDepthWrite(bool on);
  void SetColorMask(unsigned redGreenBlueAlphaBits);
  void SetBlend(GlBlend source, GlBlend destination);
  void SetFill(GlFill fill);
  void SetViewport(int x, int y, int width, int height);
  // Clears the back buffer's colour to an ARGB value.
  void ClearColour(std::uint32_t argb);

  // Buffer objects (vertex or index data); 0 when GL cannot make one.
  unsigned CreateBuffer(std::size_t bytes);
  void DeleteBuffer(unsigned buffer);
  void BindVertexBuffer(int stream, unsigned buffer, int stride);
  void BindIndexBuffer(unsigned buffer);

  // Pixels of the back buffer as ARGB words, top row first.
  std::vector<std::uint32_t> ReadPixels(int x, int y, int width, int height);
  GlStateSnapshot ReadState();
  std::uint64_t CallCount() const;

 private:
  struct Impl;
  explicit GlContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
