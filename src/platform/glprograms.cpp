// The GL context's shader programs and uniform blocks.
#include "platform/glcontext.h"
#include "platform/glcontextimpl.h"

namespace platform {

// Compiles and links one stage in a single GL step, giving a separable program that UseProgram can
// plug into the pipeline. The log is replaced on success too, so driver warnings reach the caller;
// 0 means failure.
unsigned GlContext::CreateProgram(GlStage stage, const std::string& source, std::string& log) {
  Impl& impl = *impl_;
  const char* text = source.c_str();
  const GLenum kind = stage == GlStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
  ++impl.calls;
  const GLuint program = impl.gl.CreateShaderProgramv(kind, 1, &text);
  if (program == 0) {
    log = "no program object";
    return 0;
  }
  GLint linked = GL_FALSE;
  impl.gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
  GLint length = 0;
  impl.gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the closing NUL, so the text is read at full length and the loop below
  // trims that and any line ends; a log of length 1 becomes empty.
  log.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) impl.gl.GetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  if (linked != GL_TRUE) {
    impl.gl.DeleteProgram(program);
    return 0;
  }
  return program;
}

void GlContext::DeleteProgram(unsigned program) {
  if (program != 0) impl_->Call(impl_->gl.DeleteProgram, static_cast<GLuint>(program));
}

void GlContext::UseProgram(GlStage stage, unsigned program) {
  Impl& impl = *impl_;
  // The pipeline is made on first use. A program set through glUseProgram would override it, so
  // that slot is cleared first.
  if (impl.pipeline == 0) {
    impl.Call(impl.gl.CreateProgramPipelines, 1, &impl.pipeline);
    impl.Call(impl.gl.UseProgram, static_cast<GLuint>(0));
    impl.Call(impl.gl.BindProgramPipeline, impl.pipeline);
  }
  const GLbitfield bit = stage == GlStage::kVertex ? GL_VERTEX_SHADER_BIT : GL_FRAGMENT_SHADER_BIT;
  impl.Call(impl.gl.UseProgramStages, impl.pipeline, bit, static_cast<GLuint>(program));
}

// Each of the count entries is a vec4, so values must hold 4 * count floats: 8 for a count of 2.
void GlContext::SetProgramUniform(unsigned program, int location, const float* values, int count) {
  impl_->Call(impl_->gl.ProgramUniform4fv, static_cast<GLuint>(program), static_cast<GLint>(location),
              static_cast<GLsizei>(count), values);
}

void GlContext::BindUniformBuffer(int binding, unsigned buffer) {
  impl_->Call(impl_->gl.BindBufferBase, static_cast<GLenum>(GL_UNIFORM_BUFFER), static_cast<GLuint>(binding),
              static_cast<GLuint>(buffer));
}

}  // namespace platform
