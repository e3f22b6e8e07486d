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

enum class GlQuery { kSamplesPassed, kTimestamp, kFence };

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

enum class GlStage { kVertex, kPixel };

enum class GlPrimitive { kTriangles, kTriangleStrip, kTriangleFan, kLines };
// Textures: plain 2-D or cube (six faces, layer = face).
enum class GlTextureShape { k2D, kCube };
// Depth buffer formats, in the order the device tries them.
enum class GlDepthFormat { kD32, kD24X8, kD16 };
// Vertex attribute types: floats, a colour of four bytes in B, G, R, A order
// read as normalised values, four unsigned bytes read as integers.
enum class GlAttribType { kFloat, kColour, kUByte4 };
struct GlAttribute {
  int location = 0;
  int components = 0;
  GlAttribType type = GlAttribType::kFloat;
  int offset = 0;
};
// What a vertex layout tells of one attribute location.
struct GlAttributeInfo {
  bool enabled = false;
  int offset = 0;
  int components = 0;
  int type = 0;  // GL enum
  bool normalized = false;
  bool integer = false;
};
enum class GlSamplerParam { kWrapS, kWrapT, kWrapR, kMinFilter, kMagFilter, kLodBias, kMaxAnisotropy };
// Sampler parameter values (GL enums) the device sets.
namespace glsampler {
inline constexpr int kRepeat = 0x2901, kClampToEdge = 0x812F, kMirroredRepeat = 0x8370;
inline constexpr int kNearest = 0x2600, kLinear = 0x2601;
inline constexpr int kNearestMipmapNearest = 0x2700, kLinearMipmapNearest = 0x2701;
inline constexpr int kNearestMipmapLinear = 0x2702, kLinearMipmapLinear = 0x2703;
}  // namespace glsampler

struct GlInfo {
  std::string vendor;
  std::string renderer;
  int major = 0;
  int minor = 0;
  bool coreProfile = false;
  int maxTextureSize = 0;
  int maxRenderbufferSize = 0;
  // 0 without anisotropic filtering. A software renderer reports none: it
  // offers the extension, but filtering so costs it seconds a frame.
  float maxAnisotropy = 0.0f;
  bool softwareRenderer = false;  // the processor draws (llvmpipe, softpipe, ...)
  bool s3tc = false;
};
// True for the GL renderer names of drawing on the processor.
bool IsSoftwareRenderer(const std::string& renderer);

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
  unsigned vertexLayout = 0;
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
  // Hands the display gamma ramp (red, green, blue, 256 entries each) to the
  // game window; false when there is none or its driver refuses ramps.
  bool SetGammaRamp(const std::uint16_t* ramp);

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

  // Device queries: samples passed, a timestamp, or a fence for an event.
  // The handle (a query name or the fence), 0 when GL cannot make one.
  std::uintptr_t CreateQuery(GlQuery kind);
  void DeleteQuery(GlQuery kind, std::uintptr_t handle);

  // Buffer objects (vertex or index data); 0 when GL cannot make one.
  unsigned CreateBuffer(std::size_t bytes);
  void DeleteBuffer(unsigned buffer);
  void BindVertexBuffer(int stream, unsigned buffer, int stride);
  void BindIndexBuffer(unsigned buffer);

  // Pixels of the back buffer as ARGB words, top row first.
  std::vector<std::uint32_t> ReadPixels(int x, int y, int width, int height);

  // ---- Images (glresources.cpp). Pixels are ARGB words, top row first.
  // An RGBA8 texture with that many levels; 0 when GL cannot make it.
  unsigned CreateTexture(GlTextureShape shape, int width, int height, int levels);
  void DeleteTexture(unsigned texture);
  void WriteTexture(unsigned texture, int level, int face, int x, int y, int width, int height,
                    const std::uint32_t* pixels);
  std::vector<std::uint32_t> ReadTexture(unsigned texture, int level, int face, int width, int height);
  // A framebuffer drawing into one level (and face) of a texture; 0 when GL
  // finds it incomplete.
  unsigned CreateFramebuffer(unsigned texture, int level, int face);
  void DeleteFramebuffer(unsigned framebuffer);
  // The back buffer's framebuffer (0 without a back buffer).
  unsigned BackBufferFramebuffer() const;
  // Makes a framebuffer the draw target (the back buffer's for 0).
  void BindFramebuffer(unsigned framebuffer);
  unsigned BoundFramebuffer() const;
  bool DepthRenderable(GlDepthFormat format);
  // A depth buffer; 0 when GL cannot make it.
  unsigned CreateDepthBuffer(GlDepthFormat format, int width, int height, int samples);
  void DeleteDepthBuffer(unsigned depth);
  // Attaches a depth buffer (0 detaches); false when the framebuffer is then
  // incomplete (the depth buffer is detached again).
  bool AttachDepthBuffer(unsigned framebuffer, unsigned depth);
  // Clears a rectangle of a framebuffer's colour to an ARGB value: a
  // scissored clear.
  void ClearRect(unsigned framebuffer, int x, int y, int width, int height, std::uint32_t argb);
  // Clears a rectangle of a framebuffer's depth to 1, whatever the depth
  // write switch says.
  void ClearDepthRect(unsigned framebuffer, int x, int y, int width, int height);
  std::vector<std::uint32_t> ReadFramebuffer(unsigned framebuffer, int x, int y, int width, int height);
  // Copies a rectangle between framebuffers, pixel for pixel.
  void CopyFramebuffer(unsigned from, int x, int y, int width, int height, unsigned to, int toX, int toY);

  // ---- Buffers and vertex layouts.
  // Sends bytes into a buffer; with orphan set the buffer's storage is
  // renewed first (its old contents may still be drawn from).
  void WriteBuffer(unsigned buffer, std::size_t offset, std::size_t bytes, const void* data, bool orphan,
                   std::size_t bufferBytes);
  // A vertex layout (vertex array object) reading every attribute from
  // binding 0; 0 when GL cannot make it.
  unsigned CreateVertexLayout(const GlAttribute* attributes, int count);
  void DeleteVertexLayout(unsigned layout);
  // Draws with a layout from now on (the context's own for 0). Buffer
  // bindings belong to the layout.
  void BindVertexLayout(unsigned layout);
  GlAttributeInfo ReadAttribute(unsigned layout, int location);
  std::vector<std::uint8_t> ReadBuffer(unsigned buffer, std::size_t offset, std::size_t bytes);

  // Draws from the bound layout: vertices first .. first + count, or
  // `count` 16-bit indices from firstIndex with baseVertex added to each.
  void DrawVertices(GlPrimitive primitive, int first, int count);
  void DrawIndexed(GlPrimitive primitive, int count, int firstIndex, int baseVertex);

  // ---- Programs (glprograms.cpp). A program is one stage of GLSL, made
  // separable so that any vertex program pairs with any pixel program.
  // Returns 0 with the compiler's and linker's log when GL refuses it.
  unsigned CreateProgram(GlStage stage, const std::string& source, std::string& log);
  void DeleteProgram(unsigned program);
  // Draws with this program for its stage from now on (0 empties it).
  void UseProgram(GlStage stage, unsigned program);
  // Sets a program's plain vec4 uniform (array) at a location.
  void SetProgramUniform(unsigned program, int location, const float* values, int count);
  // Makes a buffer the uniform block at a binding point.
  void BindUniformBuffer(int binding, unsigned buffer);

  // ---- Samplers.
  unsigned CreateSampler();
  void DeleteSampler(unsigned sampler);
  void SetSamplerParameter(unsigned sampler, GlSamplerParam parameter, float value);
  float SamplerParameter(unsigned sampler, GlSamplerParam parameter);
  void BindSampler(int unit, unsigned sampler);
  void BindTexture(int unit, unsigned texture);
  GlStateSnapshot ReadState();
  std::uint64_t CallCount() const;

 private:
  struct Impl;
  explicit GlContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
