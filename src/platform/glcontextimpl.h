/*
 * Holds what the context's sources share: a table of GL entry points, the translation from the
 * public enums to GL's own, and the Impl that owns the context and its back buffer.
 * GlContext::Create fills the table with LoadAll once a context is current, then fills in the
 * driver limits that CreateBackBuffer checks sizes against. Counted calls pass through Impl::Call,
 * and teardown and back buffer work use the table directly. Impl's destructor releases the GL
 * objects while the context still exists, then the context, then the hidden window. A zero name
 * means the object does not exist, which is what lets a half-built Impl be destroyed.
 */
#pragma once
// Inside the GL context: the entry points it loads and its state. Only the
// context's own sources include this.
#include <SDL.h>
#include <GL/glcorearb.h>

#include <cstdint>
#include <string>

#include "platform/glcontext.h"

namespace platform {
namespace glinternal {

// Entry points the device uses, loaded through SDL from the context's driver.
struct GlFunctions {
  // Each member is named as its GL function without the "gl" prefix, because LoadAll builds the
  // lookup name from the member name. A new entry point needs both a member here and a line in
  // LoadAll; without the latter it stays null.
  PFNGLGETSTRINGPROC GetString = nullptr;
  // A core profile lists its extensions one by one through this function; the single long
  // extension string is gone there.
  PFNGLGETSTRINGIPROC GetStringi = nullptr;
  PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
  PFNGLGETINTEGERI_VPROC GetIntegeri_v = nullptr;
  PFNGLGETBOOLEANVPROC GetBooleanv = nullptr;
  PFNGLGETFLOATVPROC GetFloatv = nullptr;
  PFNGLISENABLEDPROC IsEnabled = nullptr;
  PFNGLGETINTERNALFORMATIVPROC GetInternalformativ = nullptr;
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;
  PFNGLCREATEFRAMEBUFFERSPROC CreateFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLCREATERENDERBUFFERSPROC CreateRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLNAMEDRENDERBUFFERSTORAGEPROC NamedRenderbufferStorage = nullptr;
  PFNGLNAMEDFRAMEBUFFERRENDERBUFFERPROC NamedFramebufferRenderbuffer = nullptr;
  PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC CheckNamedFramebufferStatus = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLBLITNAMEDFRAMEBUFFERPROC BlitNamedFramebuffer = nullptr;
  PFNGLENABLEPROC Enable = nullptr;
  PFNGLDISABLEPROC Disable = nullptr;
  PFNGLCULLFACEPROC CullFace = nullptr;
  PFNGLFRONTFACEPROC FrontFace = nullptr;
  PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
  PFNGLDEPTHMASKPROC DepthMask = nullptr;
  PFNGLCOLORMASKPROC ColorMask = nullptr;
  PFNGLBLENDFUNCPROC BlendFunc = nullptr;
  PFNGLPOLYGONMODEPROC PolygonMode = nullptr;
  PFNGLVIEWPORTPROC Viewport = nullptr;
  PFNGLCLEARCOLORPROC ClearColor = nullptr;
  PFNGLCLEARPROC Clear = nullptr;
  PFNGLCREATEBUFFERSPROC CreateBuffers = nullptr;
  PFNGLNAMEDBUFFERDATAPROC NamedBufferData = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLCREATEQUERIESPROC CreateQueries = nullptr;
  PFNGLDELETEQUERIESPROC DeleteQueries = nullptr;
  // Returns the fence, so it cannot go through Impl::Call, which drops results.
  PFNGLFENCESYNCPROC FenceSync = nullptr;
  PFNGLDELETESYNCPROC DeleteSync = nullptr;
  PFNGLCREATEVERTEXARRAYSPROC CreateVertexArrays = nullptr;
  PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
  PFNGLBINDVERTEXBUFFERPROC BindVertexBuffer = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLREADPIXELSPROC ReadPixels = nullptr;
  PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
  PFNGLCREATETEXTURESPROC CreateTextures = nullptr;
  PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
  PFNGLTEXTURESTORAGE2DPROC TextureStorage2D = nullptr;
  PFNGLTEXTURESUBIMAGE2DPROC TextureSubImage2D = nullptr;
  PFNGLTEXTURESUBIMAGE3DPROC TextureSubImage3D = nullptr;
  PFNGLGETTEXTURESUBIMAGEPROC GetTextureSubImage = nullptr;
  PFNGLCOPYIMAGESUBDATAPROC CopyImageSubData = nullptr;
  PFNGLNAMEDFRAMEBUFFERTEXTUREPROC NamedFramebufferTexture = nullptr;
  // Attaches a single layer of a texture, which is how one face of a cube map becomes a draw
  // target.
  PFNGLNAMEDFRAMEBUFFERTEXTURELAYERPROC NamedFramebufferTextureLayer = nullptr;
  // Clears a framebuffer given by name, without binding it as the draw target first.
  PFNGLCLEARNAMEDFRAMEBUFFERFVPROC ClearNamedFramebufferfv = nullptr;
  PFNGLSCISSORPROC Scissor = nullptr;
  PFNGLNAMEDBUFFERSUBDATAPROC NamedBufferSubData = nullptr;
  PFNGLENABLEVERTEXARRAYATTRIBPROC EnableVertexArrayAttrib = nullptr;
  PFNGLVERTEXARRAYATTRIBFORMATPROC VertexArrayAttribFormat = nullptr;
  // The integer variant: the shader sees the attribute as whole numbers, without conversion to
  // float.
  PFNGLVERTEXARRAYATTRIBIFORMATPROC VertexArrayAttribIFormat = nullptr;
  PFNGLVERTEXARRAYATTRIBBINDINGPROC VertexArrayAttribBinding = nullptr;
  PFNGLGETVERTEXARRAYINDEXEDIVPROC GetVertexArrayIndexediv = nullptr;
  PFNGLCREATESAMPLERSPROC CreateSamplers = nullptr;
  PFNGLDELETESAMPLERSPROC DeleteSamplers = nullptr;
  PFNGLSAMPLERPARAMETERFPROC SamplerParameterf = nullptr;
  PFNGLSAMPLERPARAMETERIPROC SamplerParameteri = nullptr;
  PFNGLBINDSAMPLERPROC BindSampler = nullptr;
  PFNGLBINDTEXTUREUNITPROC BindTextureUnit = nullptr;
  PFNGLNAMEDRENDERBUFFERSTORAGEMULTISAMPLEPROC NamedRenderbufferStorageMultisample = nullptr;
  PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC NamedFramebufferReadBuffer = nullptr;
  PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
  PFNGLDRAWELEMENTSBASEVERTEXPROC DrawElementsBaseVertex = nullptr;
  PFNGLGETERRORPROC GetError = nullptr;
  PFNGLGETTEXTUREPARAMETERIVPROC GetTextureParameteriv = nullptr;
  PFNGLGETSAMPLERPARAMETERFVPROC GetSamplerParameterfv = nullptr;
  PFNGLGETSAMPLERPARAMETERIVPROC GetSamplerParameteriv = nullptr;
  PFNGLGETNAMEDBUFFERSUBDATAPROC GetNamedBufferSubData = nullptr;
  // Compiles and links one stage from source in a single call and makes the program separable, as
  // mixing stages in a pipeline requires.
  PFNGLCREATESHADERPROGRAMVPROC CreateShaderProgramv = nullptr;
  PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
  PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
  PFNGLCREATEPROGRAMPIPELINESPROC CreateProgramPipelines = nullptr;
  PFNGLDELETEPROGRAMPIPELINESPROC DeleteProgramPipelines = nullptr;
  PFNGLBINDPROGRAMPIPELINEPROC BindProgramPipeline = nullptr;
  PFNGLUSEPROGRAMSTAGESPROC UseProgramStages = nullptr;
  // A program made current through this one takes precedence over the bound pipeline, so the
  // pipeline's stages count only while the current program is 0.
  PFNGLUSEPROGRAMPROC UseProgram = nullptr;
  PFNGLBINDBUFFERBASEPROC BindBufferBase = nullptr;
  PFNGLPROGRAMUNIFORM4FVPROC ProgramUniform4fv = nullptr;

  // The function pointer type is deduced from the member, so the cast fits each entry point
  // without naming its type. On failure the member is left null.
  template <class Function>
  static bool Load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    // On some platforms a lookup can return an address for a function the driver does not support,
    // so success here does not replace the version check in Create.
    return function != nullptr;
  }

  // Needs a current context. True only when every listed entry point was found; on false some
  // members may be null, and the table must not be used for drawing.
  bool LoadAll() {
// Load stands before "&& ok" so that it still runs after an earlier failure; the other way round,
// the first miss would stop all later lookups. The # operator turns the member name into text:
// Enable is looked up as "glEnable".
#define VELORA_GL_LOAD(name) ok = Load(name, "gl" #name) && ok
    bool ok = true;
    VELORA_GL_LOAD(GetString); VELORA_GL_LOAD(GetStringi); VELORA_GL_LOAD(GetIntegerv);
    VELORA_GL_LOAD(GetIntegeri_v); VELORA_GL_LOAD(GetBooleanv); VELORA_GL_LOAD(GetFloatv);
    VELORA_GL_LOAD(IsEnabled); VELORA_GL_LOAD(GetInternalformativ); VELORA_GL_LOAD(ClipControl);
    VELORA_GL_LOAD(CreateFramebuffers); VELORA_GL_LOAD(DeleteFramebuffers); VELORA_GL_LOAD(CreateRenderbuffers);
    VELORA_GL_LOAD(DeleteRenderbuffers); VELORA_GL_LOAD(NamedRenderbufferStorage);
    VELORA_GL_LOAD(NamedFramebufferRenderbuffer); VELORA_GL_LOAD(CheckNamedFramebufferStatus);
    VELORA_GL_LOAD(BindFramebuffer); VELORA_GL_LOAD(BlitNamedFramebuffer); VELORA_GL_LOAD(Enable);
    VELORA_GL_LOAD(Disable); VELORA_GL_LOAD(CullFace); VELORA_GL_LOAD(FrontFace); VELORA_GL_LOAD(DepthFunc);
    VELORA_GL_LOAD(DepthMask); VELORA_GL_LOAD(ColorMask); VELORA_GL_LOAD(BlendFunc); VELORA_GL_LOAD(PolygonMode);
    VELORA_GL_LOAD(Viewport); VELORA_GL_LOAD(ClearColor); VELORA_GL_LOAD(Clear); VELORA_GL_LOAD(CreateBuffers);
    VELORA_GL_LOAD(NamedBufferData); VELORA_GL_LOAD(DeleteBuffers); VELORA_GL_LOAD(CreateVertexArrays);
    VELORA_GL_LOAD(DeleteVertexArrays); VELORA_GL_LOAD(BindVertexArray); VELORA_GL_LOAD(BindVertexBuffer);
    VELORA_GL_LOAD(BindBuffer); VELORA_GL_LOAD(ReadPixels); VELORA_GL_LOAD(PixelStorei);
    VELORA_GL_LOAD(CreateTextures); VELORA_GL_LOAD(DeleteTextures); VELORA_GL_LOAD(TextureStorage2D); VELORA_GL_LOAD(TextureSubImage2D); VELORA_GL_LOAD(TextureSubImage3D); VELORA_GL_LOAD(GetTextureSubImage); VELORA_GL_LOAD(CopyImageSubData); VELORA_GL_LOAD(NamedFramebufferTexture); VELORA_GL_LOAD(NamedFramebufferTextureLayer); VELORA_GL_LOAD(ClearNamedFramebufferfv); VELORA_GL_LOAD(Scissor); VELORA_GL_LOAD(NamedBufferSubData); VELORA_GL_LOAD(EnableVertexArrayAttrib); VELORA_GL_LOAD(VertexArrayAttribFormat); VELORA_GL_LOAD(VertexArrayAttribIFormat); VELORA_GL_LOAD(VertexArrayAttribBinding); VELORA_GL_LOAD(GetVertexArrayIndexediv); VELORA_GL_LOAD(CreateSamplers); VELORA_GL_LOAD(DeleteSamplers); VELORA_GL_LOAD(SamplerParameterf); VELORA_GL_LOAD(SamplerParameteri); VELORA_GL_LOAD(BindSampler); VELORA_GL_LOAD(BindTextureUnit); VELORA_GL_LOAD(NamedRenderbufferStorageMultisample); VELORA_GL_LOAD(NamedFramebufferReadBuffer); VELORA_GL_LOAD(DrawArrays); VELORA_GL_LOAD(DrawElementsBaseVertex); VELORA_GL_LOAD(GetError); VELORA_GL_LOAD(GetTextureParameteriv); VELORA_GL_LOAD(GetSamplerParameterfv); VELORA_GL_LOAD(GetSamplerParameteriv); VELORA_GL_LOAD(GetNamedBufferSubData);
    VELORA_GL_LOAD(CreateQueries); VELORA_GL_LOAD(DeleteQueries); VELORA_GL_LOAD(FenceSync); VELORA_GL_LOAD(DeleteSync);
    VELORA_GL_LOAD(CreateShaderProgramv); VELORA_GL_LOAD(DeleteProgram); VELORA_GL_LOAD(GetProgramiv);
    VELORA_GL_LOAD(GetProgramInfoLog); VELORA_GL_LOAD(CreateProgramPipelines); VELORA_GL_LOAD(DeleteProgramPipelines);
    VELORA_GL_LOAD(BindProgramPipeline); VELORA_GL_LOAD(UseProgramStages); VELORA_GL_LOAD(UseProgram);
    VELORA_GL_LOAD(BindBufferBase); VELORA_GL_LOAD(ProgramUniform4fv);
#undef VELORA_GL_LOAD
    return ok;
  }
};

// Gives the sized internal format for storage and format queries.
inline GLenum InternalFormat(GlFormat format) {
  switch (format) {
    case GlFormat::kRgba4: return GL_RGBA4;
    case GlFormat::kRgb5A1: return GL_RGB5_A1;
    case GlFormat::kRgb565: return GL_RGB565;
    case GlFormat::kRgb8: return GL_RGB8;
    case GlFormat::kRgba8: return GL_RGBA8;
    case GlFormat::kRgb10A2: return GL_RGB10_A2;
    case GlFormat::kR16F: return GL_R16F;
    case GlFormat::kR32F: return GL_R32F;
    // The S3TC values are written as numbers because they belong to an extension and not to core
    // GL. This is the DXT1 form with alpha.
    case GlFormat::kDxt1: return 0x83F1;  // COMPRESSED_RGBA_S3TC_DXT1_EXT
    case GlFormat::kDxt3: return 0x83F2;
    case GlFormat::kDxt5: return 0x83F3;
  }
  // Reached only by a value outside the enumerators, since each named format returns above.
  return GL_RGBA8;
}

// Relies on GlCompare listing its values in GL's order, where the eight comparisons are
// consecutive from GL_NEVER: kLessEqual is 3, so 0x0200 + 3 = 0x0203, which is GL_LEQUAL.
// Reordering the enum would silently change the depth test.
inline GLenum CompareEnum(GlCompare compare) { return GL_NEVER + static_cast<GLenum>(compare); }

// GL's blend factors are not consecutive, so a table is indexed by the enum's position: kDestColor
// is 8 and picks GL_DST_COLOR. The index is not checked, so a new GlBlend value needs its entry at
// the same position.
inline GLenum BlendEnum(GlBlend blend) {
  static constexpr GLenum kTable[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
  return kTable[static_cast<int>(blend)];
}

inline GLenum CapEnum(GlCap cap) {
  switch (cap) {
    case GlCap::kDepthTest: return GL_DEPTH_TEST;
    case GlCap::kBlend: return GL_BLEND;
    case GlCap::kDither: return GL_DITHER;
    case GlCap::kMultisample: return GL_MULTISAMPLE;
    // This switch covers filled polygons only; GL has separate ones for lines and points, so
    // geometry drawn in those fill modes gets no offset.
    case GlCap::kPolygonOffset: return GL_POLYGON_OFFSET_FILL;
  }
  return GL_DITHER;
}

// Needs the entry points loaded and the context current. Each call walks the driver's whole list
// until it finds a match, so the answer is better kept, as GlInfo does, than asked for again.
inline bool HasExtension(const GlFunctions& gl, const char* name) {
  GLint count = 0;
  gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint n = 0; n < count; ++n) {
    const auto* extension = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(n)));
    // Compares the complete name, so an extension whose name merely begins with the wanted one
    // does not match. A null entry is passed over.
    if (extension != nullptr && SDL_strcmp(extension, name) == 0) return true;
  }
  return false;
}

// glGetString returns null on an error, and building a std::string from null is undefined, so null
// becomes an empty string.
inline std::string Text(const GLubyte* text) { return text != nullptr ? reinterpret_cast<const char*>(text) : ""; }

}  // namespace glinternal

using namespace glinternal;

// Owns the hidden window, the context and the GL objects named below, while the game window is
// only borrowed. Create moves it into GlContext once everything has succeeded.
struct GlContext::Impl {
  SDL_Window* ownWindow = nullptr;  // hidden, for the context to start on
  SDL_Window* window = nullptr;     // the game window, once attached
  SDL_GLContext context = nullptr;
  GlFunctions gl;
  // CreateBackBuffer depends on maxRenderbufferSize from here: until Create has read the limit it
  // is 0, and every size is refused.
  GlInfo info;
  GLuint vertexArray = 0;
  // The back buffer; 0 means there is none, which HasBackBuffer reports and Present answers with
  // false.
  GLuint framebuffer = 0;
  // The RGBA8 renderbuffer that holds the back buffer's pixels, made and released together with
  // the framebuffer.
  GLuint colour = 0;
  GLuint drawFramebuffer = 0;  // the current draw target
  GLuint pipeline = 0;         // the program pipeline the device draws with
  int width = 0;
  int height = 0;
  std::uint64_t calls = 0;
  // Stays as injected until Reset succeeds or another fault replaces it.
  GlFault fault = GlFault::kNone;
  bool lost = false;

  // Every call the device makes goes through here, so tests can count them.
  template <class Function, class... Args>
  void Call(Function function, Args... args) {
    // Counts first, then calls through the pointer; the function's result is dropped, so a GL
    // function whose result matters must be called and counted separately.
    ++calls;
    function(args...);
  }

  // GL deletes objects of the current context, so the context is made current on the hidden window
  // first and deleted last. After a failed Create the names are still 0, so none of the delete
  // functions, which may not have been loaded, is called.
  ~Impl() {
    if (context != nullptr) {
      // The game window may be gone already.
      SDL_GL_MakeCurrent(ownWindow, context);
      ReleaseBackBuffer();
      if (vertexArray != 0) gl.DeleteVertexArrays(1, &vertexArray);
      if (pipeline != 0) gl.DeleteProgramPipelines(1, &pipeline);
      // Releases the context from this thread before it is deleted.
      SDL_GL_MakeCurrent(ownWindow, nullptr);
      SDL_GL_DeleteContext(context);
    }
    // The hidden window goes after the context that was made on it, and also when making that
    // context failed.
    if (ownWindow != nullptr) SDL_DestroyWindow(ownWindow);
  }

  // Can be called repeatedly: zeroing the names turns a second call into a no-op. The zeroed size
  // is what BackBufferWidth and BackBufferHeight report while there is no buffer.
  void ReleaseBackBuffer() {
    if (framebuffer != 0) gl.DeleteFramebuffers(1, &framebuffer);
    if (colour != 0) gl.DeleteRenderbuffers(1, &colour);
    framebuffer = colour = 0;
    width = height = 0;
  }

  // The old buffer goes first, even when the new size is then refused, so after false there is no
  // back buffer at all. Both sides must lie in 1 .. maxRenderbufferSize: with a limit of 16384,
  // 16384 passes and 16385 fails.
  bool CreateBackBuffer(int w, int h) {
    ReleaseBackBuffer();
    if (w <= 0 || h <= 0 || w > info.maxRenderbufferSize || h > info.maxRenderbufferSize) return false;
    gl.CreateRenderbuffers(1, &colour);
    gl.NamedRenderbufferStorage(colour, GL_RGBA8, w, h);
    gl.CreateFramebuffers(1, &framebuffer);
    gl.NamedFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // Also catches a failed storage allocation, since a renderbuffer without storage leaves the
    // framebuffer incomplete. The release then removes both half-made objects.
    if (gl.CheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      ReleaseBackBuffer();
      return false;
    }
    // The new back buffer becomes the draw target at once, replacing whichever framebuffer was
    // bound; drawFramebuffer must change with it to match GL. The viewport is not touched.
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    drawFramebuffer = framebuffer;
    // Set only when the framebuffer is complete, so a nonzero size always goes with a usable back
    // buffer.
    width = w;
    height = h;
    return true;
  }
};

}  // namespace platform
