// The OpenGL device's buffer objects and vertex layouts.
#include "foundation/text/lasterror.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vertexdeclarations.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

namespace {

// The GL attributes of a layout's elements.
std::vector<platform::GlAttribute> Attributes(const VertexDeclaration& declaration) {
  // Float elements set only a component count and leave the attribute type at its default; colours
  // and byte vectors have four components and must name their type too. A kFloat3 element thus
  // gives components 3 and nothing else.
  std::vector<platform::GlAttribute> attributes;
  for (std::int32_t n = 0; n < declaration.elementCount; ++n) {
    const VertexElement& element = declaration.elements[n];
    platform::GlAttribute attribute;
    attribute.location = element.location;
    attribute.offset = element.offset;
    switch (element.type) {
      case VertexElementType::kFloat1: attribute.components = 1; break;
      case VertexElementType::kFloat2: attribute.components = 2; break;
      case VertexElementType::kFloat3: attribute.components = 3; break;
      case VertexElementType::kFloat4: attribute.components = 4; break;
      case VertexElementType::kColour:
        attribute.components = 4;
        attribute.type = platform::GlAttribType::kColour;
        break;
      case VertexElementType::kUByte4:
        attribute.components = 4;
        attribute.type = platform::GlAttribType::kUByte4;
        break;
    }
    attributes.push_back(attribute);
  }
  return attributes;
}

}  // namespace

// The name is written even on failure, as 0, so the caller never keeps an old one. Only real names
// enter bufferBytes_, whose sizes count against the texture memory budget.
bool vornOpenGL::CreateDeviceBuffer(std::uint32_t& name, std::size_t bytes) {
  name = gl_ ? gl_->CreateBuffer(bytes) : 0;
  if (name != 0) bufferBytes_[name] = bytes;
  return name != 0;
}

void vornOpenGL::SendDeviceBuffer(std::uint32_t name, std::size_t offset, std::size_t bytes, const void* data,
                                  bool orphan, std::size_t totalBytes) {
  if (gl_) gl_->WriteBuffer(name, offset, bytes, data, orphan, totalBytes);
  // An orphaning write gives the buffer new storage of totalBytes, so the account takes that size.
  // It is assigned, not added, so orphaning the same buffer every frame does not count it twice.
  if (orphan && name != 0) bufferBytes_[name] = totalBytes;
}

void vornOpenGL::ReleaseDeviceBuffer(std::uint32_t& name) {
  if (gl_ && name != 0) {
    // GL may hand the number of a deleted buffer to a new one. If the binding cache still held it,
    // the new buffer would pass for already bound, so every stream and the index buffer forget the
    // name first.
    for (std::uint32_t& bound : boundStreams)
      if (bound == name) bound = 0;
    if (boundIndexBuffer == name) boundIndexBuffer = 0;
    gl_->DeleteBuffer(name);
    bufferBytes_.erase(name);
  }
  // Cleared even without GL, so releasing the same variable again does nothing.
  name = 0;
}

void vornOpenGL::DrawPrimitive(std::int32_t type, std::int32_t first, std::int32_t primitives) {
  if (!gl_ || primitives <= 0) return;
  // State changes only mark the emulation block as changed; it has to be sent before the draw call
  // that depends on it.
  FlushFixedFunction();
  // Line lists (2) take two vertices a line, triangle lists (4) three a
  // triangle; strips (5) and fans (6) two more than their triangles.
  switch (type) {
    // Ten primitives become 20 vertices here, 30 as a triangle list and 12 as a strip or a fan.
    case 2: gl_->DrawVertices(platform::GlPrimitive::kLines, first, primitives * 2); break;
    case 4: gl_->DrawVertices(platform::GlPrimitive::kTriangles, first, primitives * 3); break;
    case 5: gl_->DrawVertices(platform::GlPrimitive::kTriangleStrip, first, primitives + 2); break;
    case 6: gl_->DrawVertices(platform::GlPrimitive::kTriangleFan, first, primitives + 2); break;
    default: break;
  }
}

void vornOpenGL::DrawIndexedPrimitive(std::int32_t type, std::int32_t /*vertices*/, std::int32_t primitives) {
  // Only line lists are drawn here; indexed triangles have DrawIndexedTriangles.
  if (!gl_ || primitives <= 0 || type != 2) return;
  FlushFixedFunction();
  gl_->DrawIndexed(platform::GlPrimitive::kLines, primitives * 2, 0, 0);
}

void vornOpenGL::EnableClipping() {
  SetRenderState(renderstate::kClipping, 1);
  clippingOn_ = true;
}

void vornOpenGL::SetWorldIdentity() {
  // The flag decides, not the numbers: a world matrix that holds identity values without the flag
  // is still replaced.
  if ((world.flags & EngineMatrix::kIdentity) != 0) return;
  SetTransform(1, EngineMatrix{});
}

int vornOpenGL::CreateVertexLayouts() {
  if (!gl_) return -1;
  // Indexed like Declarations(), so both must keep the same order or the error names the wrong
  // layout.
  static constexpr const char* kFailures[kDeclarationCount] = {
      "Error creating vertex declaration for GShade", "Error creating vertex declaration for PShade",
      "Error creating vertex declaration for PShadeBump", "Error creating vertex declaration for Particle",
      "Error creating vertex declaration for Standard"};
  for (int n = 0; n < kDeclarationCount; ++n) {
    // Layouts that exist are kept, so a call after a partial failure carries on with the missing
    // ones.
    if (declarationLayouts_[n] != 0) continue;
    const std::vector<platform::GlAttribute> attributes = Attributes(Declarations()[n]);
    declarationLayouts_[n] = gl_->CreateVertexLayout(attributes.data(), static_cast<int>(attributes.size()));
    if (declarationLayouts_[n] == 0) {
      SetError(kEngineError, "%s", kFailures[n]);
      return -1;
    }
  }
  for (int n = 0; n < kFvfLayoutCount; ++n) {
    if (fvfLayouts_[n] != 0) continue;
    const std::vector<platform::GlAttribute> attributes = Attributes(FvfLayouts()[n]);
    // A failure here does not stop the call, unlike one above: the entry stays 0, FvfLayoutObject
    // returns that 0, and the next call tries again.
    fvfLayouts_[n] = gl_->CreateVertexLayout(attributes.data(), static_cast<int>(attributes.size()));
  }
  return 0;
}

void vornOpenGL::ReleaseVertexLayouts() {
  if (!gl_) return;
  // The context's own layout becomes current first, so that none of those deleted below is still
  // in use.
  UseLayout(0);
  for (unsigned& layout : declarationLayouts_) {
    gl_->DeleteVertexLayout(layout);
    // The 0 is what makes CreateVertexLayouts build this layout again.
    layout = 0;
  }
  for (unsigned& layout : fvfLayouts_) {
    gl_->DeleteVertexLayout(layout);
    layout = 0;
  }
}

// The handle given out is the address of the declaration's table entry, not a GL name. It
// therefore outlives a release of the layouts, and FindDeclarationObject turns it into the GL
// layout of the moment.
int vornOpenGL::FindDeclaration(const char* name, std::uintptr_t* out) {
  const VertexDeclaration* declaration = FindDeclarationByName(name);
  if (declaration == nullptr) return -1;
  if (out != nullptr) *out = reinterpret_cast<std::uintptr_t>(declaration);
  return 0;
}

// Handles are matched by address against the table. A known handle returns 0 even while its layout
// is not made, and then out receives 0; only an unknown handle gives -1.
int vornOpenGL::FindDeclarationObject(std::uintptr_t handle, std::uintptr_t* out) {
  for (int n = 0; n < kDeclarationCount; ++n) {
    if (handle == reinterpret_cast<std::uintptr_t>(&Declarations()[n])) {
      if (out != nullptr) *out = declarationLayouts_[n];
      return 0;
    }
  }
  return -1;
}

unsigned vornOpenGL::FvfLayoutObject(std::uint32_t fvf) const {
  for (int n = 0; n < kFvfLayoutCount; ++n)
    if (FvfLayouts()[n].fvfCode == fvf) return fvfLayouts_[n];
  return 0;
}
