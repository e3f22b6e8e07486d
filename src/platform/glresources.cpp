// The GL context's images, buffers, vertex layouts and samplers.
#include <algorithm>

#include "platform/glcontext.h"
#include "platform/glcontextimpl.h"

namespace platform {
namespace {

GLenum DepthEnum(GlDepthFormat format) {
  switch (format) {
    case GlDepthFormat::kD32: return GL_DEPTH_COMPONENT32;
    case GlDepthFormat::kD24X8: return GL_DEPTH_COMPONENT24;
    case GlDepthFormat::kD16: return GL_DEPTH_COMPONENT16;
  }
  return GL_DEPTH_COMPONENT16;
}

GLenum SamplerEnum(GlSamplerParam parameter) {
  switch (parameter) {
    case GlSamplerParam::kWrapS: return GL_TEXTURE_WRAP_S;
    case GlSamplerParam::kWrapT: return GL_TEXTURE_WRAP_T;
    case GlSamplerParam::kWrapR: return GL_TEXTURE_WRAP_R;
    case GlSamplerParam::kMinFilter: return GL_TEXTURE_MIN_FILTER;
    case GlSamplerParam::kMagFilter: return GL_TEXTURE_MAG_FILTER;
    case GlSamplerParam::kLodBias: return GL_TEXTURE_LOD_BIAS;
    case GlSamplerParam::kMaxAnisotropy: return 0x84FE;  // TEXTURE_MAX_ANISOTROPY
  }
  return GL_TEXTURE_MIN_FILTER;
}

// Asks GL for the texture's kind, so callers need not pass the shape again. A cube map's face has
// to be addressed as a layer, which the 2D upload and the plain attachment call have no argument
// for.
bool IsCube(const GlFunctions& gl, GLuint texture) {
  GLint target = 0;
  gl.GetTextureParameteriv(texture, GL_TEXTURE_TARGET, &target);
  return target == GL_TEXTURE_CUBE_MAP;
}

GLenum PrimitiveEnum(GlPrimitive primitive) {
  switch (primitive) {
    case GlPrimitive::kTriangles: return GL_TRIANGLES;
    case GlPrimitive::kTriangleStrip: return GL_TRIANGLE_STRIP;
    case GlPrimitive::kTriangleFan: return GL_TRIANGLE_FAN;
    case GlPrimitive::kLines: return GL_LINES;
  }
  return GL_TRIANGLES;
}

// Together these describe a pixel as one 32-bit word, 0xAARRGGBB: the reversed packing puts blue,
// the first component, in the lowest bits. 0xFF0000FF is therefore opaque blue, and uploads and
// readbacks share that layout.
constexpr GLenum kPixelFormat = GL_BGRA;
constexpr GLenum kPixelType = GL_UNSIGNED_INT_8_8_8_8_REV;

}  // namespace

// Returns 0 when a side is outside 1 to maxTextureSize or when GL refuses the storage. The storage
// is immutable, so size and level count are settled here and WriteTexture can only fill what was
// allocated.
unsigned GlContext::CreateTexture(GlTextureShape shape, int width, int height, int levels) {
  Impl& impl = *impl_;
  if (width <= 0 || height <= 0 || width > impl.info.maxTextureSize || height > impl.info.maxTextureSize) return 0;
  // GL demands square cube faces, so the longer side wins: 64 by 32 becomes 64 by 64.
  if (shape == GlTextureShape::kCube) width = height = std::max(width, height);
  // Takes out an error left by an earlier call, which the check after the allocation would
  // otherwise mistake for its own.
  impl.gl.GetError();
  GLuint texture = 0;
  impl.Call(impl.gl.CreateTextures, static_cast<GLenum>(shape == GlTextureShape::kCube ? GL_TEXTURE_CUBE_MAP
                                                                                       : GL_TEXTURE_2D),
            1, &texture);
  // At least one level is needed, so a levels value of 0 or less still allocates the base image.
  impl.Call(impl.gl.TextureStorage2D, texture, std::max(levels, 1), static_cast<GLenum>(GL_RGBA8), width, height);
  if (impl.gl.GetError() != GL_NO_ERROR) {
    impl.gl.DeleteTextures(1, &texture);
    return 0;
  }
  return texture;
}

void GlContext::DeleteTexture(unsigned texture) {
  if (texture != 0) impl_->Call(impl_->gl.DeleteTextures, 1, static_cast<const GLuint*>(&texture));
}

// Pixels are tightly packed rows of width words. The face matters for cube maps alone; a 2D
// texture ignores it.
void GlContext::WriteTexture(unsigned texture, int level, int face, int x, int y, int width, int height,
                             const std::uint32_t* pixels) {
  Impl& impl = *impl_;
  // Unpack alignment is context-wide state, so it is set before each upload. With four-byte pixels
  // every row already ends on a multiple of 4 and no padding is skipped.
  impl.gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (IsCube(impl.gl, texture)) {
    // The face goes in as the z offset with a depth of 1, so a single face is written.
    impl.Call(impl.gl.TextureSubImage3D, texture, level, x, y, face, width, height, 1, kPixelFormat, kPixelType,
              static_cast<const void*>(pixels));
  } else {
    impl.Call(impl.gl.TextureSubImage2D, texture, level, x, y, width, height, kPixelFormat, kPixelType,
              static_cast<const void*>(pixels));
  }
}

// Reads from the level's corner at 0, 0. A negative side counts as 0, and an empty area returns an
// empty vector without touching GL.
std::vector<std::uint32_t> GlContext::ReadTexture(unsigned texture, int level, int face, int width, int height) {
  Impl& impl = *impl_;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                    static_cast<std::size_t>(std::max(height, 0)));
  if (pixels.empty()) return pixels;
  impl.gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  // The face is the z offset here as well, so it must be 0 for a 2D texture. The byte size tells
  // GL how much room the vector has: 16 by 16 pixels give 1024 bytes.
  impl.Call(impl.gl.GetTextureSubImage, texture, level, 0, 0, face, width, height, 1, kPixelFormat, kPixelType,
            static_cast<GLsizei>(pixels.size() * sizeof(std::uint32_t)), static_cast<void*>(pixels.data()));
  return pixels;
}

// Makes a colour-only framebuffer over one level of a texture, or one face of a cube map. Depth is
// added later through AttachDepthBuffer. An incomplete result is deleted and reported as 0.
unsigned GlContext::CreateFramebuffer(unsigned texture, int level, int face) {
  Impl& impl = *impl_;
  GLuint framebuffer = 0;
  impl.Call(impl.gl.CreateFramebuffers, 1, &framebuffer);
  if (IsCube(impl.gl, texture)) {
    // A plain attachment of a cube map would be layered over all six faces; naming the layer
    // selects one.
    impl.Call(impl.gl.NamedFramebufferTextureLayer, framebuffer, static_cast<GLenum>(GL_COLOR_ATTACHMENT0), texture,
              level, face);
  } else {
    impl.Call(impl.gl.NamedFramebufferTexture, framebuffer, static_cast<GLenum>(GL_COLOR_ATTACHMENT0), texture, level);
  }
  if (impl.gl.CheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    impl.gl.DeleteFramebuffers(1, &framebuffer);
    return 0;
  }
  return framebuffer;
}

void GlContext::DeleteFramebuffer(unsigned framebuffer) {
  Impl& impl = *impl_;
  // The back buffer belongs to the context, so a request to delete it is ignored, as is 0.
  if (framebuffer == 0 || framebuffer == impl.framebuffer) return;
  // GL falls back to framebuffer 0 when the bound one is deleted. Binding the back buffer first
  // keeps drawFramebuffer in step with GL and avoids leaving a dead name in it.
  if (impl.drawFramebuffer == framebuffer) BindFramebuffer(0);
  impl.Call(impl.gl.DeleteFramebuffers, 1, static_cast<const GLuint*>(&framebuffer));
}

unsigned GlContext::BackBufferFramebuffer() const { return impl_->framebuffer; }

// Here 0 stands for the context's own back buffer, not for GL's default framebuffer. The resolved
// name is kept in drawFramebuffer, which BoundFramebuffer reports and ReadFramebuffer uses to
// restore the read binding.
void GlContext::BindFramebuffer(unsigned framebuffer) {
  Impl& impl = *impl_;
  const GLuint target = framebuffer != 0 ? framebuffer : impl.framebuffer;
  impl.Call(impl.gl.BindFramebuffer, static_cast<GLenum>(GL_FRAMEBUFFER), target);
  impl.drawFramebuffer = target;
}

unsigned GlContext::BoundFramebuffer() const { return impl_->drawFramebuffer; }

// Support with caveats counts as no. If the query writes nothing, the initial GL_NONE also gives
// false.
bool GlContext::DepthRenderable(GlDepthFormat format) {
  GLint support = GL_NONE;
  impl_->gl.GetInternalformativ(GL_RENDERBUFFER, DepthEnum(format), GL_FRAMEBUFFER_RENDERABLE, 1, &support);
  return support == GL_FULL_SUPPORT;
}

// Follows the same pattern as CreateTexture: check the limits, drop an old error, allocate, then
// delete and return 0 on failure. A samples value of 0 gives a single-sampled buffer.
unsigned GlContext::CreateDepthBuffer(GlDepthFormat format, int width, int height, int samples) {
  Impl& impl = *impl_;
  if (width <= 0 || height <= 0 || width > impl.info.maxRenderbufferSize || height > impl.info.maxRenderbufferSize) {
    return 0;
  }
  impl.gl.GetError();
  GLuint depth = 0;
  impl.Call(impl.gl.CreateRenderbuffers, 1, &depth);
  impl.Call(impl.gl.NamedRenderbufferStorageMultisample, depth, samples, DepthEnum(format), width, height);
  if (impl.gl.GetError() != GL_NO_ERROR) {
    impl.gl.DeleteRenderbuffers(1, &depth);
    return 0;
  }
  return depth;
}

void GlContext::DeleteDepthBuffer(unsigned depth) {
  if (depth != 0) impl_->Call(impl_->gl.DeleteRenderbuffers, 1, static_cast<const GLuint*>(&depth));
}

// A depth of 0 detaches the current buffer. The completeness check catches mismatches such as
// differing sample counts between colour and depth.
bool GlContext::AttachDepthBuffer(unsigned framebuffer, unsigned depth) {
  Impl& impl = *impl_;
  impl.Call(impl.gl.NamedFramebufferRenderbuffer, framebuffer, static_cast<GLenum>(GL_DEPTH_ATTACHMENT),
            static_cast<GLenum>(GL_RENDERBUFFER), depth);
  if (impl.gl.CheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  // Takes the rejected buffer off again, so a failed attach does not leave it on the framebuffer.
  // Any depth buffer attached before the call is gone too.
  impl.gl.NamedFramebufferRenderbuffer(framebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  return false;
}

// Needs a real framebuffer name; 0 is a no-op here rather than the back buffer. The rectangle is
// in GL's window coordinates, with y counted from the bottom.
void GlContext::ClearRect(unsigned framebuffer, int x, int y, int width, int height, std::uint32_t argb) {
  Impl& impl = *impl_;
  if (framebuffer == 0 || width <= 0 || height <= 0) return;
  // Splits the word into r, g, b, a in the 0 to 1 range: 0x80FF0000 gives red 1.0, green and blue
  // 0.0 and alpha 128 / 255, about 0.5.
  const GLfloat colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
  // GL clears have no rectangle of their own; the scissor box limits them. The test is off on
  // return, and the box keeps this rectangle.
  impl.Call(impl.gl.Enable, static_cast<GLenum>(GL_SCISSOR_TEST));
  impl.Call(impl.gl.Scissor, x, y, width, height);
  impl.Call(impl.gl.ClearNamedFramebufferfv, framebuffer, static_cast<GLenum>(GL_COLOR), 0, colour);
  impl.Call(impl.gl.Disable, static_cast<GLenum>(GL_SCISSOR_TEST));
}

void GlContext::ClearDepthRect(unsigned framebuffer, int x, int y, int width, int height) {
  Impl& impl = *impl_;
  if (framebuffer == 0 || width <= 0 || height <= 0) return;
  // Depth clears obey the depth write mask, so with writes off the clear would do nothing. The
  // mask is saved, forced on for the clear and put back at the end.
  GLboolean writing = GL_TRUE;
  impl.gl.GetBooleanv(GL_DEPTH_WRITEMASK, &writing);
  const GLfloat one = 1.0f;
  impl.Call(impl.gl.DepthMask, static_cast<GLboolean>(GL_TRUE));
  impl.Call(impl.gl.Enable, static_cast<GLenum>(GL_SCISSOR_TEST));
  impl.Call(impl.gl.Scissor, x, y, width, height);
  impl.Call(impl.gl.ClearNamedFramebufferfv, framebuffer, static_cast<GLenum>(GL_DEPTH), 0, &one);
  impl.Call(impl.gl.Disable, static_cast<GLenum>(GL_SCISSOR_TEST));
  impl.Call(impl.gl.DepthMask, writing);
}

// Returns width * height words in the order glReadPixels gives them, lowest row first, or an empty
// vector for an empty rectangle or framebuffer 0.
std::vector<std::uint32_t> GlContext::ReadFramebuffer(unsigned framebuffer, int x, int y, int width, int height) {
  Impl& impl = *impl_;
  std::vector<std::uint32_t> pixels;
  if (width <= 0 || height <= 0 || framebuffer == 0) return pixels;
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  impl.Call(impl.gl.BindFramebuffer, static_cast<GLenum>(GL_READ_FRAMEBUFFER), static_cast<GLuint>(framebuffer));
  impl.gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  impl.Call(impl.gl.ReadPixels, x, y, width, height, kPixelFormat, kPixelType, static_cast<void*>(pixels.data()));
  // glReadPixels takes its source from the read binding, which BindFramebuffer sets together with
  // the draw binding. Restoring it from drawFramebuffer brings the two back together.
  impl.Call(impl.gl.BindFramebuffer, static_cast<GLenum>(GL_READ_FRAMEBUFFER), impl.drawFramebuffer);
  return pixels;
}

void GlContext::CopyFramebuffer(unsigned from, int x, int y, int width, int height, unsigned to, int toX, int toY) {
  Impl& impl = *impl_;
  if (from == 0 || to == 0 || width <= 0 || height <= 0) return;
  // Both rectangles have the same size, so pixels map one to one and no filtering takes place.
  // Depth is not copied.
  impl.Call(impl.gl.BlitNamedFramebuffer, from, to, x, y, x + width, y + height, toX, toY, toX + width, toY + height,
            static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT), static_cast<GLenum>(GL_NEAREST));
}

// The result has the requested length in every case; for buffer 0 it is all zero bytes.
std::vector<std::uint8_t> GlContext::ReadBuffer(unsigned buffer, std::size_t offset, std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  if (buffer != 0 && bytes > 0) {
    impl_->gl.GetNamedBufferSubData(buffer, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data.data());
  }
  return data;
}

// Writes a byte range, optionally discarding the old contents first. With orphan set, bufferBytes
// is the size of the whole buffer and must cover offset + bytes; without it, bufferBytes is
// unused.
void GlContext::WriteBuffer(unsigned buffer, std::size_t offset, std::size_t bytes, const void* data, bool orphan,
                            std::size_t bufferBytes) {
  Impl& impl = *impl_;
  if (buffer == 0) return;
  if (orphan) {
    // Null data gives the buffer fresh, undefined storage, so the driver need not wait for draws
    // still reading the old one. Bytes outside the range written below are lost.
    impl.Call(impl.gl.NamedBufferData, buffer, static_cast<GLsizeiptr>(bufferBytes), static_cast<const void*>(nullptr),
              static_cast<GLenum>(GL_DYNAMIC_DRAW));
  }
  if (bytes > 0) {
    impl.Call(impl.gl.NamedBufferSubData, buffer, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  }
}

// Records formats and offsets in a vertex array without naming a buffer. Every attribute reads
// from binding point 0, so one interleaved vertex buffer feeds the whole layout, and its stride is
// set where it is bound.
unsigned GlContext::CreateVertexLayout(const GlAttribute* attributes, int count) {
  Impl& impl = *impl_;
  GLuint layout = 0;
  impl.Call(impl.gl.CreateVertexArrays, 1, &layout);
  if (layout == 0) return 0;
  for (int n = 0; n < count; ++n) {
    const GlAttribute& a = attributes[n];
    const auto location = static_cast<GLuint>(a.location);
    const auto offset = static_cast<GLuint>(a.offset);
    impl.Call(impl.gl.EnableVertexArrayAttrib, layout, location);
    switch (a.type) {
      case GlAttribType::kFloat:
        impl.Call(impl.gl.VertexArrayAttribFormat, layout, location, a.components, static_cast<GLenum>(GL_FLOAT),
                  static_cast<GLboolean>(GL_FALSE), offset);
        break;
      case GlAttribType::kColour:
        // GL_BGRA as the size swizzles the bytes B, G, R, A into r, g, b, a.
        impl.Call(impl.gl.VertexArrayAttribFormat, layout, location, static_cast<GLint>(GL_BGRA),
                  static_cast<GLenum>(GL_UNSIGNED_BYTE), static_cast<GLboolean>(GL_TRUE), offset);
        break;
      case GlAttribType::kUByte4:
        // The integer format hands the shader whole numbers: a byte of 3 arrives as 3, not as 3.0
        // or 3 / 255. The shader input must be an integer type.
        impl.Call(impl.gl.VertexArrayAttribIFormat, layout, location, 4, static_cast<GLenum>(GL_UNSIGNED_BYTE), offset);
        break;
    }
    impl.Call(impl.gl.VertexArrayAttribBinding, layout, location, 0u);
  }
  return layout;
}

void GlContext::DeleteVertexLayout(unsigned layout) {
  if (layout != 0) impl_->Call(impl_->gl.DeleteVertexArrays, 1, static_cast<const GLuint*>(&layout));
}

// A layout of 0 selects the context's own vertex array, so a vertex array stays bound.
void GlContext::BindVertexLayout(unsigned layout) {
  impl_->Call(impl_->gl.BindVertexArray, layout != 0 ? layout : impl_->vertexArray);
}

// Reads the state back from GL rather than from a copy. A query that writes nothing leaves its
// value at 0.
GlAttributeInfo GlContext::ReadAttribute(unsigned layout, int location) {
  const GlFunctions& gl = impl_->gl;
  auto value = [&](GLenum name) {
    GLint v = 0;
    gl.GetVertexArrayIndexediv(layout, static_cast<GLuint>(location), name, &v);
    return v;
  };
  GlAttributeInfo info;
  info.enabled = value(GL_VERTEX_ATTRIB_ARRAY_ENABLED) != 0;
  info.offset = value(GL_VERTEX_ATTRIB_RELATIVE_OFFSET);
  info.components = value(GL_VERTEX_ATTRIB_ARRAY_SIZE);
  info.type = value(GL_VERTEX_ATTRIB_ARRAY_TYPE);
  info.normalized = value(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED) != 0;
  info.integer = value(GL_VERTEX_ATTRIB_ARRAY_INTEGER) != 0;
  return info;
}

void GlContext::DrawVertices(GlPrimitive primitive, int first, int count) {
  if (count > 0) impl_->Call(impl_->gl.DrawArrays, PrimitiveEnum(primitive), first, count);
}

void GlContext::DrawIndexed(GlPrimitive primitive, int count, int firstIndex, int baseVertex) {
  if (count <= 0 || firstIndex < 0) return;
  // With an index buffer bound, GL takes the pointer argument as a byte offset. Indices are 16
  // bits wide, so a firstIndex of 6 becomes 12.
  const auto offset = static_cast<std::uintptr_t>(firstIndex) * 2u;
  impl_->Call(impl_->gl.DrawElementsBaseVertex, PrimitiveEnum(primitive), count,
              static_cast<GLenum>(GL_UNSIGNED_SHORT), reinterpret_cast<const void*>(offset), baseVertex);
}

unsigned GlContext::CreateSampler() {
  GLuint sampler = 0;
  impl_->Call(impl_->gl.CreateSamplers, 1, &sampler);
  return sampler;
}

void GlContext::DeleteSampler(unsigned sampler) {
  if (sampler != 0) impl_->Call(impl_->gl.DeleteSamplers, 1, static_cast<const GLuint*>(&sampler));
}

// LOD bias and anisotropy are fractional and use the float call. The others are GL enum values
// carried in a float, which holds such small integers exactly, so the cast gives back the same
// enum; SamplerParameter makes the same split when reading.
void GlContext::SetSamplerParameter(unsigned sampler, GlSamplerParam parameter, float value) {
  Impl& impl = *impl_;
  if (parameter == GlSamplerParam::kLodBias || parameter == GlSamplerParam::kMaxAnisotropy) {
    impl.Call(impl.gl.SamplerParameterf, sampler, SamplerEnum(parameter), value);
  } else {
    impl.Call(impl.gl.SamplerParameteri, sampler, SamplerEnum(parameter), static_cast<GLint>(value));
  }
}

float GlContext::SamplerParameter(unsigned sampler, GlSamplerParam parameter) {
  const GlFunctions& gl = impl_->gl;
  if (parameter == GlSamplerParam::kLodBias || parameter == GlSamplerParam::kMaxAnisotropy) {
    GLfloat value = 0.0f;
    gl.GetSamplerParameterfv(sampler, SamplerEnum(parameter), &value);
    return value;
  }
  GLint value = 0;
  gl.GetSamplerParameteriv(sampler, SamplerEnum(parameter), &value);
  return static_cast<float>(value);
}

// A sampler of 0 unbinds the unit, after which the texture's own sampling settings apply.
void GlContext::BindSampler(int unit, unsigned sampler) {
  impl_->Call(impl_->gl.BindSampler, static_cast<GLuint>(unit), sampler);
}

void GlContext::BindTexture(int unit, unsigned texture) {
  impl_->Call(impl_->gl.BindTextureUnit, static_cast<GLuint>(unit), texture);
}

}  // namespace platform
