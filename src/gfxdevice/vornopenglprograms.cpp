// The OpenGL device's programs: building GLSL, the emulation programs for
// programs without code, the register blocks and the emulation's block.
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/engine/surface.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/fixedfunctionprograms.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

namespace {

// Unpacks a packed ARGB word into RGBA order, each byte scaled to 0 to 1: 0x80FF0000 gives {1, 0,
// 0, 0.502}.
void ColourFloats(std::uint32_t argb, float out[4]) {
  out[0] = static_cast<float>(argb >> 16 & 0xFF) / 255.0f;
  out[1] = static_cast<float>(argb >> 8 & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24 & 0xFF) / 255.0f;
}

// A vertex program of this name that has no GL object of its own is drawn with the screen
// emulation, not the world one; SetShaderPass compares the name exactly.
constexpr const char* kScreenProgramName = "fvf_screenT0";

}  // namespace

// Zero means failure, with no context or with a refused source. The compile log goes only to the
// trace, so callers must test the result and set the error themselves.
unsigned vornOpenGL::CompileProgram(bool vertexStage, const std::string& code) {
  if (!gl_) return 0;
  std::string log;
  const unsigned object =
      gl_->CreateProgram(vertexStage ? platform::GlStage::kVertex : platform::GlStage::kPixel, code, log);
  if (object == 0) TRACE(1, "GL refused a %s program:\n%s", vertexStage ? "vertex" : "pixel", log.c_str());
  return object;
}

// The base class turns the source into code, which is then compiled at once, so a source that GL
// refuses fails here and not at the first draw. The object is parked in assembledObject_ together
// with its code, and ProgramObjectFor hands it over when a program with that same code is created,
// which saves a second compile.
int vornOpenGL::AssembleShader(const std::string& source, const std::vector<ShaderMacro>& macros, const char* entry,
                               const char* profile, bool assemble, bool vertexStage, std::string& code) {
  if (vornGraphicsDevice::AssembleShader(source, macros, entry, profile, assemble, vertexStage, code) != 0) return -1;
  // An earlier object still parked here was never claimed by a program, so nothing else would
  // delete it.
  if (assembledObject_ != 0 && gl_) gl_->DeleteProgram(assembledObject_);
  assembledObject_ = CompileProgram(vertexStage, code);
  assembledCode_ = assembledObject_ != 0 ? code : std::string();
  if (assembledObject_ == 0) {
    // The caller gets no code back after a refusal, so it cannot keep text that GL has rejected.
    code.clear();
    SetError(kEngineError, "Fatal error assembling shader.");
    return -1;
  }
  return 0;
}

// Returns an object that the caller then owns: the parked one when its code matches exactly,
// otherwise a fresh compile. Zero means the compile failed.
unsigned vornOpenGL::ProgramObjectFor(bool vertexStage, const std::string& code) {
  if (assembledObject_ != 0 && assembledCode_ == code) {
    const unsigned object = assembledObject_;
    // Clearing the parked object completes the handover. Otherwise the next AssembleShader or
    // ReleaseShaderResources would delete an object that a program is still using.
    assembledObject_ = 0;
    assembledCode_.clear();
    return object;
  }
  return CompileProgram(vertexStage, code);
}

bool vornOpenGL::CreateVertexProgramObject(VertexProgram& program) {
  // A program without code is not given an object; SetShaderPass covers it with an emulation
  // program.
  if (!program.HasCode()) return false;
  program.deviceObject = ProgramObjectFor(true, program.code);
  return program.deviceObject != 0;
}

bool vornOpenGL::CreatePixelProgramObject(PixelProgram& program) {
  if (!program.HasCode()) return false;
  program.deviceObject = ProgramObjectFor(false, program.code);
  return program.deviceObject != 0;
}

// Needs a context and the vertex layouts before anything else. Objects that already exist are
// kept, so only what is absent gets built, and the base class runs last, once the emulation
// programs and register buffers are in place.
int vornOpenGL::CreateShaderResources() {
  if (!gl_ || CreateVertexLayouts() != 0) return -1;
  if (fixedPixel_ == 0) {
    fixedWorldVertex_ = CompileProgram(true, FixedFunctionWorldVertexSource());
    fixedScreenVertex_ = CompileProgram(true, FixedFunctionScreenVertexSource());
    fixedPixel_ = CompileProgram(false, FixedFunctionPixelSource());
    if (fixedWorldVertex_ == 0 || fixedScreenVertex_ == 0 || fixedPixel_ == 0) {
      SetError(kEngineError, "Error creating level 0 default shader");
      return -1;
    }
  }
  // The vertex register buffer stands for all three: they are created, bound to their binding
  // points and released together.
  if (vertexRegisterBuffer_ == 0) {
    vertexRegisterBuffer_ = gl_->CreateBuffer(kVertexRegisterBytes);
    pixelRegisterBuffer_ = gl_->CreateBuffer(kPixelRegisterBytes);
    fixedFunctionBuffer_ = gl_->CreateBuffer(sizeof(FixedFunctionBlock));
    gl_->BindUniformBuffer(kVertexRegisterBinding, vertexRegisterBuffer_);
    gl_->BindUniformBuffer(kPixelRegisterBinding, pixelRegisterBuffer_);
    gl_->BindUniformBuffer(kFixedFunctionBinding, fixedFunctionBuffer_);
  }
  // A new buffer holds nothing yet, so the next FlushFixedFunction must write the block even if it
  // equals sentBlock_.
  blockSent_ = false;
  boundVertexObject_ = boundPixelObject_ = 0;
  return vornGraphicsDevice::CreateShaderResources();
}

// Undoes CreateShaderResources but keeps the program records: only their deviceObject is zeroed,
// so each can be given a new object later. Both stages are unbound before the deletions, because
// GL puts off deleting a program that is still in use.
void vornOpenGL::ReleaseShaderResources() {
  vornGraphicsDevice::ReleaseShaderResources();
  if (!gl_) return;
  ReleaseVertexLayouts();
  gl_->UseProgram(platform::GlStage::kVertex, 0);
  gl_->UseProgram(platform::GlStage::kPixel, 0);
  boundVertexObject_ = boundPixelObject_ = 0;
  for (auto& program : vertexPrograms_) {
    gl_->DeleteProgram(program->deviceObject);
    program->deviceObject = 0;
  }
  for (auto& program : pixelPrograms_) {
    gl_->DeleteProgram(program->deviceObject);
    program->deviceObject = 0;
  }
  // The parked object is in this list because no program record owns it.
  for (unsigned* object : {&fixedWorldVertex_, &fixedScreenVertex_, &fixedPixel_, &assembledObject_}) {
    gl_->DeleteProgram(*object);
    *object = 0;
  }
  assembledCode_.clear();
  for (unsigned* buffer : {&vertexRegisterBuffer_, &pixelRegisterBuffer_, &fixedFunctionBuffer_}) {
    gl_->DeleteBuffer(*buffer);
    *buffer = 0;
  }
}

// Each stage is compared and bound on its own, so a pass that changes only its pixel program
// leaves the vertex stage alone. All binding has to go through here, or the two remembered objects
// stop matching GL.
void vornOpenGL::UseProgramObjects(unsigned vertexObject, unsigned pixelObject) {
  if (!gl_) return;
  if (vertexObject != boundVertexObject_) {
    gl_->UseProgram(platform::GlStage::kVertex, vertexObject);
    boundVertexObject_ = vertexObject;
  }
  if (pixelObject != boundPixelObject_) {
    gl_->UseProgram(platform::GlStage::kPixel, pixelObject);
    boundPixelObject_ = pixelObject;
  }
}

void vornOpenGL::SetShaderPass(Shader* shader, std::int32_t pass, VertexProgram** vertexProgram,
                               PixelProgram** pixelProgram) {
  // Local pointers are passed to the base class because the caller may pass null for either
  // output, while the choice of objects below needs both programs.
  VertexProgram* vertex = nullptr;
  PixelProgram* pixel = nullptr;
  vornGraphicsDevice::SetShaderPass(shader, pass, &vertex, &pixel);
  if (vertexProgram != nullptr) *vertexProgram = vertex;
  if (pixelProgram != nullptr) *pixelProgram = pixel;
  // The world emulation is the fallback. A program with its own object replaces it, and one
  // without an object takes the screen emulation only if it is named fvf_screenT0; a null program
  // therefore draws with the world emulation.
  unsigned vertexObject = fixedWorldVertex_;
  if (vertex != nullptr && vertex->deviceObject != 0) {
    vertexObject = vertex->deviceObject;
  } else if (vertex != nullptr && vertex->name == kScreenProgramName) {
    vertexObject = fixedScreenVertex_;
  }
  const unsigned pixelObject = pixel != nullptr && pixel->deviceObject != 0 ? pixel->deviceObject : fixedPixel_;
  UseProgramObjects(vertexObject, pixelObject);
}

void vornOpenGL::SendVertexConstants(std::int32_t first, std::int32_t count) {
  vornGraphicsDevice::SendVertexConstants(first, count);
  if (gl_ && vertexRegisterBuffer_ != 0) {
    // A register is four floats, 16 bytes, so first 4 and count 3 write 48 bytes from offset 64.
    gl_->WriteBuffer(vertexRegisterBuffer_, static_cast<std::size_t>(first) * 16, static_cast<std::size_t>(count) * 16,
                     constants.vertex[first], false, kVertexRegisterBytes);
  }
}

void vornOpenGL::SendPixelConstants(std::int32_t first, std::int32_t count) {
  vornGraphicsDevice::SendPixelConstants(first, count);
  if (gl_ && pixelRegisterBuffer_ != 0) {
    gl_->WriteBuffer(pixelRegisterBuffer_, static_cast<std::size_t>(first) * 16, static_cast<std::size_t>(count) * 16,
                     constants.pixel[first], false, kPixelRegisterBytes);
  }
}

void vornOpenGL::SendIntegerConstant() {
  vornGraphicsDevice::SendIntegerConstant();
  if (gl_ && vertexRegisterBuffer_ != 0) {
    // The integer constants share the vertex register buffer with the float registers, at their
    // own offset.
    gl_->WriteBuffer(vertexRegisterBuffer_, kIntegerRegisterOffset, sizeof constants.integer, constants.integer, false,
                     kVertexRegisterBytes);
  }
}

// Called right before each GL draw, so any number of state changes between two draws costs at most
// one upload. The setters only raise fixedFunctionChanged_; the block is rebuilt here from the
// current matrices, uniforms and samplers.
void vornOpenGL::FlushFixedFunction() {
  if (!gl_ || fixedFunctionBuffer_ == 0 || (blockSent_ && !fixedFunctionChanged_)) return;
  fixedFunctionChanged_ = false;
  // Zeroed first because the textured bits below are only OR-ed in, and because the memcmp covers
  // the whole block.
  FixedFunctionBlock block = {};
  std::memcpy(block.world, &world.m, sizeof block.world);
  std::memcpy(block.view, &view.m, sizeof block.view);
  std::memcpy(block.projection, &projection.m, sizeof block.projection);
  std::memcpy(block.viewport, viewportRect_, sizeof block.viewport);
  ColourFloats(uniforms.textureFactor, block.textureFactor);
  // SetFog sends the colour without its top byte, so alpha is forced to 1 here: 0x00804020 becomes
  // 0xFF804020.
  ColourFloats(uniforms.fogColour | 0xFF000000u, block.fogColour);
  block.fogParams[0] = uniforms.fogStart;
  block.fogParams[1] = uniforms.fogEnd;
  block.fogParams[2] = uniforms.fogDensity;
  block.fogParams[3] = uniforms.fogEnable != 0 ? 1.0f : 0.0f;
  block.alpha[0] = static_cast<std::int32_t>(uniforms.alphaTest);
  block.alpha[1] = static_cast<std::int32_t>(uniforms.alphaRef);
  block.alpha[2] = static_cast<std::int32_t>(uniforms.alphaFunc);
  block.alpha[3] = static_cast<std::int32_t>(uniforms.specular);
  for (int n = 0; n < kStageCount; ++n) {
    // A stage's eight values are split in two: 0 to 3 are the colour operation, 4 to 7 the alpha
    // operation.
    for (int k = 0; k < 4; ++k) {
      block.colourOps[n][k] = static_cast<std::int32_t>(uniforms.stageValues[n][k]);
      block.alphaOps[n][k] = static_cast<std::int32_t>(uniforms.stageValues[n][4 + k]);
    }
    // The indices are packed four to a row, so stage 5 lands in texCoords[1][1].
    block.texCoords[n / 4][n % 4] = uniforms.texCoordIndices[n];
    Surface* texture = samplers[n].texture;
    // Bit n is set only if the surface really has a video texture; stages 0 and 2 textured give 5.
    if (texture != nullptr && texture->Object(Surface::kVideoTexture) != nullptr) block.textured[0] |= 1 << n;
  }
  // The flag may be raised with nothing changed here: a new cull mode raises it, yet the block
  // holds no cull value. The comparison saves that upload.
  if (blockSent_ && std::memcmp(&block, &sentBlock_, sizeof block) == 0) return;
  gl_->WriteBuffer(fixedFunctionBuffer_, 0, sizeof block, &block, false, sizeof block);
  sentBlock_ = block;
  blockSent_ = true;
}

void vornOpenGL::DrawSectionPrimitives(const DeviceSection& section) {
  vornGraphicsDevice::DrawSectionPrimitives(section);
  if (!gl_ || section.primitiveCount <= 0) return;
  FlushFixedFunction();
  const bool strip = section.primitiveType == 5;
  // A strip shares vertices between neighbours: 10 triangles take 12 entries as a strip and 30 as
  // a list. Any type other than 5 is drawn as a list.
  const int count = strip ? section.primitiveCount + 2 : section.primitiveCount * 3;
  const platform::GlPrimitive primitive =
      strip ? platform::GlPrimitive::kTriangleStrip : platform::GlPrimitive::kTriangles;
  if (section.indexBuffer != nullptr) {
    // Position 1 is the first index and position 0 the base vertex added to each index; without an
    // index buffer, position 0 is the first vertex.
    gl_->DrawIndexed(primitive, count, section.bufferPositions[1], section.bufferPositions[0]);
  } else {
    gl_->DrawVertices(primitive, section.bufferPositions[0], count);
  }
}

void vornOpenGL::DrawIndexedTriangles(std::int32_t baseVertex, std::int32_t vertices, std::int32_t firstIndex,
                                      std::int32_t triangles) {
  vornGraphicsDevice::DrawIndexedTriangles(baseVertex, vertices, firstIndex, triangles);
  if (!gl_ || triangles <= 0) return;
  FlushFixedFunction();
  gl_->DrawIndexed(platform::GlPrimitive::kTriangles, triangles * 3, firstIndex, baseVertex);
}

void vornOpenGL::SetViewport(float x, float y, float width, float height, float /*minZ*/, float /*maxZ*/) {
  fixedFunctionChanged_ = true;
  // Truncated the same way as the integers given to GL, so the shaders' rectangle and the real
  // viewport agree: a width of 639.7 is 639 in both.
  viewportRect_[0] = static_cast<float>(static_cast<std::int32_t>(x));
  viewportRect_[1] = static_cast<float>(static_cast<std::int32_t>(y));
  viewportRect_[2] = static_cast<float>(static_cast<std::int32_t>(width));
  viewportRect_[3] = static_cast<float>(static_cast<std::int32_t>(height));
  if (gl_) {
    gl_->SetViewport(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
  }
}

void vornOpenGL::BindRenderTarget(Surface* surface, std::int32_t face) {
  if (!gl_) return;
  Surface* target = surface != nullptr ? surface : &backBuffer;
  if (SurfaceObject* texture = target->Object(Surface::kVideoTexture); texture != nullptr && target->boundSampler >= 0) {
    // GL leaves the result undefined when a texture is sampled while it is being drawn into, so
    // the target is first taken off its sampler.
    samplers[target->boundSampler].UnbindTexture();
  }
  gl_->BindFramebuffer(RenderTargetFramebuffer(*target, face));
}

// Depth is cleared every time, colour only on request. The framebuffer is looked up from the
// current target and passed explicitly, and right and bottom are exclusive: 10 to 110 is a width
// of 100.
void vornOpenGL::ClearViewRect(const DeviceRect& rect, bool colour, std::uint32_t argb) {
  if (!gl_) return;
  Surface* target = renderTargetSurface != nullptr ? renderTargetSurface : &backBuffer;
  const unsigned framebuffer = RenderTargetFramebuffer(*target, currentTargetFace);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (colour) gl_->ClearRect(framebuffer, rect.left, rect.top, width, height, argb);
  gl_->ClearDepthRect(framebuffer, rect.left, rect.top, width, height);
}
