/*
 * Opens a hidden-window GL 4.5 core context through SDL and turns the graphics device's requests
 * into GL calls on it. Create checks the driver and sets the fixed conventions; AttachWindow later
 * moves the same context onto the game window. Drawing goes to the back buffer held in Impl, which
 * Present blits to the attached window. Device loss is simulated: InjectFault stores a fault,
 * Present turns it into the lost flag, and Reset rebuilds the back buffer and clears both. State
 * setters go through Impl::Call and are counted, while the queries in ReadState go straight to GL
 * and leave the count alone.
 */
#include "platform/glcontext.h"

#include <algorithm>

#include "platform/glcontextimpl.h"
#include "platform/process.h"
#include "platform/sdlwindowsystem.h"

namespace platform {

// Searches for each name anywhere in the string and minds case, because drivers append details:
// "llvmpipe (LLVM ...)" matches at position 0. An empty renderer string matches nothing and counts
// as hardware.
bool IsSoftwareRenderer(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR "}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

GlContext::GlContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlContext::~GlContext() = default;

// Each early return destroys impl, whose destructor undoes just what has been made so far, so no
// failure path needs its own cleanup. The steps depend on one another: attributes before the
// window, the window before the context, the context before the entry points.
std::unique_ptr<GlContext> GlContext::Create(std::string& failure) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    failure = "no window system with GL";
    return nullptr;
  }
  // A software renderer starts its drawing threads with the context.
  const UnpinnedStart unpinned;
  auto impl = std::make_unique<Impl>();
  // Same attributes as the game window's, so the context serves both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  // SDL reads these attributes when the window and the context are made, so setting one further
  // down would not affect this context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // No depth or stencil bits are asked for on the window, since it only receives the finished
  // colour picture; depth buffers are separate objects attached to framebuffers.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  impl->ownWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (impl->ownWindow == nullptr) {
    failure = std::string("no GL window: ") + SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->ownWindow);
  if (impl->context == nullptr) {
    failure = std::string("no GL 4.5 core context: ") + SDL_GetError();
    return nullptr;
  }
  GlFunctions& gl = impl->gl;
  // SDL_GL_CreateContext has made the context current, which looking up entry points needs on some
  // platforms.
  if (!gl.LoadAll()) {
    failure = "the GL driver lacks GL 4.5 entry points";
    return nullptr;
  }
  GlInfo& info = impl->info;
  info.vendor = Text(gl.GetString(GL_VENDOR));
  info.renderer = Text(gl.GetString(GL_RENDERER));
  gl.GetIntegerv(GL_MAJOR_VERSION, &info.major);
  gl.GetIntegerv(GL_MINOR_VERSION, &info.minor);
  GLint profile = 0;
  gl.GetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  info.coreProfile = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
  // Folds the version into one number to compare: 4.6 gives 46 and passes, 3.3 gives 33 and fails.
  // A version that is high enough but without the core bit fails here too.
  if (info.major * 10 + info.minor < 45 || !info.coreProfile) {
    failure = "GL " + std::to_string(info.major) + "." + std::to_string(info.minor) + " is below 4.5 core";
    return nullptr;
  }
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &info.maxTextureSize);
  gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &info.maxRenderbufferSize);
  info.softwareRenderer = IsSoftwareRenderer(info.renderer);
  // When this is skipped, maxAnisotropy keeps its initial 0, which callers read as no anisotropic
  // filtering. Either extension name will do, as both share the same enum.
  if (!info.softwareRenderer &&
      (HasExtension(gl, "GL_EXT_texture_filter_anisotropic") || HasExtension(gl, "GL_ARB_texture_filter_anisotropic"))) {
    gl.GetFloatv(0x84FF /* MAX_TEXTURE_MAX_ANISOTROPY */, &info.maxAnisotropy);
  }
  info.s3tc = HasExtension(gl, "GL_EXT_texture_compression_s3tc");
  // Direct3D's conventions: window origin at the top left, depth 0 to 1.
  gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  // SetCull builds on this choice of front face; changing it would swap which winding each cull
  // mode removes.
  gl.FrontFace(GL_CW);
  // A core profile has no usable default vertex array object, so one must be bound before any
  // vertex buffer binding or draw can work.
  gl.CreateVertexArrays(1, &impl->vertexArray);
  gl.BindVertexArray(impl->vertexArray);
  // Interval 0 makes a buffer swap return without waiting for the vertical retrace.
  SDL_GL_SetSwapInterval(0);
  return std::unique_ptr<GlContext>(new GlContext(std::move(impl)));
}

// Moves the existing context to the game window, so textures, buffers and programs made earlier
// stay valid. The window is recorded only once the switch has succeeded; after a failure Present
// keeps its former target, or none. The window belongs to the window system and is not destroyed
// here.
bool GlContext::AttachWindow(WindowSystem& windows) {
  auto* sdl = dynamic_cast<SdlWindowSystem*>(&windows);
  if (sdl == nullptr || sdl->Window() == nullptr || !sdl->HasGlWindow()) return false;
  if (SDL_GL_MakeCurrent(sdl->Window(), impl_->context) != 0) return false;
  impl_->window = sdl->Window();
  SDL_GL_SetSwapInterval(0);
  return true;
}

const GlInfo& GlContext::Info() const { return impl_->info; }

bool GlContext::Renderable(GlFormat format) {
  GLint support = GL_NONE;
  impl_->gl.GetInternalformativ(GL_RENDERBUFFER, InternalFormat(format), GL_FRAMEBUFFER_RENDERABLE, 1, &support);
  // A format GL supports only with caveats counts as not renderable. If the query writes nothing,
  // the initial GL_NONE also yields false.
  return support == GL_FULL_SUPPORT;
}

bool GlContext::Sampleable(GlFormat format) {
  const bool compressed = format == GlFormat::kDxt1 || format == GlFormat::kDxt3 || format == GlFormat::kDxt5;
  // The S3TC formats come from an extension, so without it the answer is no and GL is not asked.
  if (compressed && !impl_->info.s3tc) return false;
  GLint support = GL_FALSE;
  impl_->gl.GetInternalformativ(GL_TEXTURE_2D, InternalFormat(format), GL_INTERNALFORMAT_SUPPORTED, 1, &support);
  return support == GL_TRUE;
}

std::vector<int> GlContext::SampleCounts() {
  GLint count = 0;
  impl_->gl.GetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &count);
  // The count is clamped before the cast because a negative value would become an enormous size.
  // With a count of zero the second query is skipped and the result is empty.
  std::vector<int> samples(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) impl_->gl.GetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, count, samples.data());
  return samples;
}

bool GlContext::CreateBackBuffer(int width, int height) { return impl_->CreateBackBuffer(width, height); }
void GlContext::ReleaseBackBuffer() { impl_->ReleaseBackBuffer(); }
bool GlContext::HasBackBuffer() const { return impl_->framebuffer != 0; }
int GlContext::BackBufferWidth() const { return impl_->width; }
int GlContext::BackBufferHeight() const { return impl_->height; }

bool GlContext::Present() {
  Impl& impl = *impl_;
  // An injected fault takes effect here and not in InjectFault, so the device runs on until its
  // next Present. The lost flag then stays set until Reset succeeds or kNone is injected.
  if (impl.fault != GlFault::kNone) impl.lost = true;
  if (impl.lost || impl.framebuffer == 0) return false;
  // Without an attached window there is nothing to copy to, and the frame still counts as
  // presented.
  if (impl.window == nullptr) return true;
  int windowWidth = 0;
  int windowHeight = 0;
  // The drawable size is asked for on each frame, so a resized window gets the whole picture,
  // stretched to fit. The blit's swapped vertical bounds, from windowHeight down to 0, turn the
  // picture over.
  SDL_GL_GetDrawableSize(impl.window, &windowWidth, &windowHeight);
  // The back buffer's first row is the picture's top; the window's is its
  // bottom.
  impl.Call(impl.gl.BlitNamedFramebuffer, impl.framebuffer, 0u, 0, 0, impl.width, impl.height, 0, windowHeight,
            windowWidth, 0, static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT), static_cast<GLenum>(GL_NEAREST));
  SDL_GL_SwapWindow(impl.window);
  return true;
}

// True for kResetFailsLost and kResetFailsOther as well: the reset is allowed there, and Reset is
// what then reports the failure.
bool GlContext::CanReset() const { return impl_->lost && impl_->fault != GlFault::kLostNotResettable; }

GlResetResult GlContext::Reset() {
  Impl& impl = *impl_;
  switch (impl.fault) {
    case GlFault::kResetFailsLost: return GlResetResult::kLost;
    case GlFault::kResetFailsOther: return GlResetResult::kFailed;
    case GlFault::kLostNotResettable: return GlResetResult::kLost;
    default: break;
  }
  const int width = impl.width;
  const int height = impl.height;
  // The new buffer has the old size but not its contents. The fault and the lost flag are cleared
  // only after this succeeds, so a failed reset leaves the device lost.
  if (!impl.CreateBackBuffer(width, height)) return GlResetResult::kFailed;
  impl.fault = GlFault::kNone;
  impl.lost = false;
  return GlResetResult::kReset;
}

void GlContext::InjectFault(GlFault fault) {
  impl_->fault = fault;
  if (fault == GlFault::kNone) impl_->lost = false;
}

void GlContext::SetEnabled(GlCap cap, bool on) { impl_->Call(on ? impl_->gl.Enable : impl_->gl.Disable, CapEnum(cap)); }

void GlContext::SetCull(GlCull cull) {
  if (cull == GlCull::kNone) {
    impl_->Call(impl_->gl.Disable, static_cast<GLenum>(GL_CULL_FACE));
    return;
  }
  // Front faces are the clockwise ones (set at creation).
  impl_->Call(impl_->gl.Enable, static_cast<GLenum>(GL_CULL_FACE));
  // With clockwise as front, culling clockwise faces means GL_FRONT and culling counter-clockwise
  // ones means GL_BACK.
  impl_->Call(impl_->gl.CullFace, static_cast<GLenum>(cull == GlCull::kClockwise ? GL_FRONT : GL_BACK));
}

void GlContext::SetDepthCompare(GlCompare compare) { impl_->Call(impl_->gl.DepthFunc, CompareEnum(compare)); }
void GlContext::SetDepthWrite(bool on) { impl_->Call(impl_->gl.DepthMask, static_cast<GLboolean>(on)); }

// Bit 0 is red, bit 1 green, bit 2 blue and bit 3 alpha: 7 writes the three colours and leaves
// alpha untouched.
void GlContext::SetColorMask(unsigned bits) {
  impl_->Call(impl_->gl.ColorMask, static_cast<GLboolean>((bits & 1) != 0), static_cast<GLboolean>((bits & 2) != 0),
              static_cast<GLboolean>((bits & 4) != 0), static_cast<GLboolean>((bits & 8) != 0));
}

void GlContext::SetBlend(GlBlend source, GlBlend destination) {
  impl_->Call(impl_->gl.BlendFunc, BlendEnum(source), BlendEnum(destination));
}

void GlContext::SetFill(GlFill fill) {
  const GLenum mode = fill == GlFill::kPoint ? GL_POINT : fill == GlFill::kLine ? GL_LINE : GL_FILL;
  // Core GL accepts only GL_FRONT_AND_BACK here, so both sides share one mode.
  impl_->Call(impl_->gl.PolygonMode, static_cast<GLenum>(GL_FRONT_AND_BACK), mode);
}

void GlContext::SetViewport(int x, int y, int width, int height) { impl_->Call(impl_->gl.Viewport, x, y, width, height); }

void GlContext::ClearColour(std::uint32_t argb) {
  // Cuts one byte out of the ARGB word and scales it to 0 .. 1: for 0x80FF0000 red is 255 / 255 =
  // 1, green and blue are 0 and alpha is 128 / 255, about 0.5.
  auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
  impl_->Call(impl_->gl.ClearColor, channel(16), channel(8), channel(0), channel(24));
  // GL clears the framebuffer bound for drawing at this moment, and the colour mask applies to the
  // clear.
  impl_->Call(impl_->gl.Clear, static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT));
}

std::uintptr_t GlContext::CreateQuery(GlQuery kind) {
  if (kind == GlQuery::kFence) {
    // Counted by hand because Call discards the function's result, and here the result is the
    // fence itself.
    ++impl_->calls;
    return reinterpret_cast<std::uintptr_t>(impl_->gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  }
  GLuint query = 0;
  impl_->Call(impl_->gl.CreateQueries, static_cast<GLenum>(kind == GlQuery::kTimestamp ? GL_TIMESTAMP : GL_SAMPLES_PASSED),
              1, &query);
  return query;
}

// The kind must be the one given to CreateQuery: a fence handle is a pointer, the others are GL
// names, and the handle alone does not tell them apart.
void GlContext::DeleteQuery(GlQuery kind, std::uintptr_t handle) {
  if (handle == 0) return;
  if (kind == GlQuery::kFence) {
    impl_->Call(impl_->gl.DeleteSync, reinterpret_cast<GLsync>(handle));
  } else {
    const auto query = static_cast<GLuint>(handle);
    impl_->Call(impl_->gl.DeleteQueries, 1, &query);
  }
}

unsigned GlContext::CreateBuffer(std::size_t bytes) {
  GLuint buffer = 0;
  impl_->Call(impl_->gl.CreateBuffers, 1, &buffer);
  // The null data pointer reserves storage with undefined contents, to be filled later.
  impl_->Call(impl_->gl.NamedBufferData, buffer, static_cast<GLsizeiptr>(bytes), static_cast<const void*>(nullptr),
              static_cast<GLenum>(GL_DYNAMIC_DRAW));
  return buffer;
}

void GlContext::DeleteBuffer(unsigned buffer) {
  if (buffer != 0) impl_->Call(impl_->gl.DeleteBuffers, 1, static_cast<const GLuint*>(&buffer));
}

void GlContext::BindVertexBuffer(int stream, unsigned buffer, int stride) {
  impl_->Call(impl_->gl.BindVertexBuffer, static_cast<GLuint>(stream), buffer, static_cast<GLintptr>(0), stride);
}

// GL keeps the index buffer binding in the bound vertex array object, so the layout must be bound
// before this call, or the buffer lands on the previous layout.
void GlContext::BindIndexBuffer(unsigned buffer) {
  impl_->Call(impl_->gl.BindBuffer, static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER), buffer);
}

std::vector<std::uint32_t> GlContext::ReadPixels(int x, int y, int width, int height) {
  return ReadFramebuffer(impl_->framebuffer, x, y, width, height);
}

GlStateSnapshot GlContext::ReadState() {
  const GlFunctions& gl = impl_->gl;
  GlStateSnapshot state;
  auto integer = [&gl](GLenum name) {
    GLint value = 0;
    gl.GetIntegerv(name, &value);
    return value;
  };
  state.cullFace = gl.IsEnabled(GL_CULL_FACE) != 0;
  state.cullFaceMode = integer(GL_CULL_FACE_MODE);
  state.frontFace = integer(GL_FRONT_FACE);
  state.depthTest = gl.IsEnabled(GL_DEPTH_TEST) != 0;
  // Four entries because the colour write mask returns four values; the depth mask fills only the
  // first.
  GLboolean flags[4] = {};
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, flags);
  state.depthMask = flags[0] != 0;
  state.depthFunc = integer(GL_DEPTH_FUNC);
  state.blend = gl.IsEnabled(GL_BLEND) != 0;
  // Reading the RGB factors is enough, because glBlendFunc sets the same pair for colour and
  // alpha.
  state.blendSrc = integer(GL_BLEND_SRC_RGB);
  state.blendDst = integer(GL_BLEND_DST_RGB);
  gl.GetBooleanv(GL_COLOR_WRITEMASK, flags);
  for (int n = 0; n < 4; ++n) state.colorMask[n] = flags[n] != 0;
  state.dither = gl.IsEnabled(GL_DITHER) != 0;
  // Room for two values, since GL has kept separate front and back modes and a driver may return
  // both.
  GLint polygon[2] = {};
  gl.GetIntegerv(GL_POLYGON_MODE, polygon);
  state.polygonMode = polygon[0];
  gl.GetIntegerv(GL_VIEWPORT, state.viewport);
  // These indexed queries read the vertex array object bound now, so the buffers and strides are
  // those of the current layout only.
  for (GLuint n = 0; n < 8; ++n) {
    GLint value = 0;
    gl.GetIntegeri_v(GL_VERTEX_BINDING_BUFFER, n, &value);
    state.vertexBuffers[n] = static_cast<unsigned>(value);
    gl.GetIntegeri_v(GL_VERTEX_BINDING_STRIDE, n, &state.vertexStrides[n]);
  }
  state.indexBuffer = static_cast<unsigned>(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING));
  state.vertexLayout = static_cast<unsigned>(integer(GL_VERTEX_ARRAY_BINDING));
  return state;
}

std::uint64_t GlContext::CallCount() const { return impl_->calls; }

}  // namespace platform
