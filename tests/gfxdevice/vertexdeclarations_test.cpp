// Vertex layouts: declarations found by name, and the attribute offsets GL
// reports for them.
#include <gtest/gtest.h>

#include <vector>

#include "gfxdevice/vertexattributes.h"
#include "gfxdevice/vertexdeclarations.h"
#include "headlessgl.h"

namespace {

// Follows vertex declarations from their names to the layouts GL really holds. A name gives a
// handle, the handle gives a GL layout object, and the attributes are read back from that object
// to compare offsets and formats. The later tests check that vertex buffers of each listed kind
// carry the matching stride, FVF code and declaration, and that binding a section selects the
// right layout. Handles belong to the device that issued them, and the null device answers with a
// null handle.
class DeclarationTest : public HeadlessGlTest {
 protected:
  // (location, offset) of every enabled attribute of a declaration's layout.
  std::vector<std::pair<int, int>> Offsets(const char* name) {
    std::vector<std::pair<int, int>> offsets;
    const std::uintptr_t layout = device_->GetDeclarationObject(device_->GetDeclarationHandle(name));
    // A non-fatal check, since gtest's fatal ones cannot be used in a function that returns a
    // value.
    EXPECT_NE(layout, 0u) << name;
    // GL guarantees at least 16 attribute locations. Walking them upwards means the expected lists
    // below must be in order of location, not of offset.
    for (int location = 0; location < 16; ++location) {
      const platform::GlAttributeInfo info = Gl().ReadAttribute(static_cast<unsigned>(layout), location);
      if (info.enabled) offsets.emplace_back(location, info.offset);
    }
    return offsets;
  }
};

TEST_F(DeclarationTest, FindsTheFiveByNameWithoutRegardToCase) {
  struct Case {
    const char* name;
    int result;
    const char* declaration;
  };
  // The names asked for are the stored ones plus a "DECL" ending. "SHADEDECL" must fail although
  // it is the tail of "PSHADEDECL", so the whole name has to match.
  for (const Case& c : {Case{"pshadebumpdecl", 0, "PShadeBump"}, Case{"STANDARDDECL", 0, "Standard"},
                        Case{"GShadeDecl", 0, "GShade"}, Case{"PSHADEDECL", 0, "PShade"},
                        Case{"particledecl", 0, "Particle"}, Case{"SHADEDECL", -1, nullptr},
                        Case{"", -1, nullptr}}) {
    // A marker value: a failed search must leave the caller's handle as it was.
    std::uintptr_t handle = 12345;
    EXPECT_EQ(device_->FindDeclaration(c.name, &handle), c.result) << c.name;
    if (c.declaration == nullptr) {
      EXPECT_EQ(handle, 12345u) << c.name;
    } else {
      EXPECT_STREQ(reinterpret_cast<const VertexDeclaration*>(handle)->name, c.declaration);
    }
  }
  // Real handles are addresses of declarations, as the cast above shows, but 12345 is not one. It
  // has to be rejected without being dereferenced.
  EXPECT_EQ(device_->GetDeclarationObject(12345), 0u);
  // The null device knows no declarations: a null handle and 0.
  vornGraphicsDevice null;
  std::uintptr_t handle = 7;
  EXPECT_EQ(null.FindDeclaration("STANDARDDECL", &handle), 0);
  EXPECT_EQ(handle, 0u);
}

TEST_F(DeclarationTest, GlReportsTheElementOffsets) {
  constexpr int kTex = VELORA_ATTRIB_TEXCOORD0;
  EXPECT_EQ(Offsets("PSHADEBUMPDECL"), (std::vector<std::pair<int, int>>{{0, 0}, {1, 12}, {2, 24}, {3, 28}, {4, 32},
                                                                        {5, 44}, {kTex, 56}, {kTex + 1, 64},
                                                                        {kTex + 2, 72}, {kTex + 3, 80}}));
  // Locations do not follow memory order here: 6 and 7 lie at offsets 32 and 36, before location 4
  // at 40. The last pair starts at 120 and takes 8 bytes, which gives the 128 byte stride expected
  // of these streams.
  EXPECT_EQ(Offsets("STANDARDDECL"),
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 12}, {2, 24}, {3, 28}, {4, 40}, {5, 52}, {6, 32}, {7, 36},
                                              {kTex, 64}, {kTex + 1, 72}, {kTex + 2, 80}, {kTex + 3, 88},
                                              {kTex + 4, 96}, {kTex + 5, 104}, {kTex + 6, 112}, {kTex + 7, 120}}));
  // Colours are four normalised bytes in B, G, R, A order; blend indices
  // stay integers; colour 1 of "Standard" is one float.
  const auto standard = static_cast<unsigned>(device_->GetDeclarationObject(device_->GetDeclarationHandle("STANDARDDECL")));
  const platform::GlAttributeInfo colour = Gl().ReadAttribute(standard, VELORA_ATTRIB_COLOUR0);
  // GL reports this constant in place of a component count of 4 when an attribute is set up in
  // BGRA order.
  EXPECT_EQ(colour.components, 0x80E1);  // GL_BGRA
  EXPECT_TRUE(colour.normalized);
  EXPECT_TRUE(Gl().ReadAttribute(standard, VELORA_ATTRIB_BLEND_INDICES).integer);
  EXPECT_EQ(Gl().ReadAttribute(standard, VELORA_ATTRIB_COLOUR1).components, 1);
  // The FVF codes have layouts of their own.
  EXPECT_NE(device_->FvfLayoutObject(0x4D2), 0u);
  EXPECT_NE(device_->FvfLayoutObject(0x10144), 0u);
  // A code without a layout gives 0 instead of a default one.
  EXPECT_EQ(device_->FvfLayoutObject(0x102), 0u);
}

TEST_F(DeclarationTest, StreamsCarryTheirLayouts) {
  struct Case {
    std::uint32_t kind;
    int stride;
    std::uint32_t fvf;
    const char* declaration;
  };
  for (const Case& c : {Case{0x1000, 64, 0x4D2, nullptr}, Case{0x2000, 32, 0x10144, nullptr},
                        // Particles: the world vertex's fixed layout too, for the unlit shader.
                        Case{0x4000, 64, 0x4D2, "PARTICLEDECL"}, Case{0x8000, 88, 0, "PSHADEBUMPDECL"},
                        Case{0x10000, 128, 0, "STANDARDDECL"}}) {
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(&buffer, 16, c.kind, 0), 0);
    const VertexStream& stream = buffer->streams[0];
    EXPECT_EQ(stream.stride, c.stride);
    EXPECT_EQ(stream.fvfCode, c.fvf);
    // Streams described by an FVF code alone carry handle 0.
    EXPECT_EQ(stream.declaration, c.declaration != nullptr ? device_->GetDeclarationHandle(c.declaration) : 0u);
    device_->ReleaseVertexBuffer(buffer, 0);
  }
}

TEST_F(DeclarationTest, BindingAStreamSelectsItsLayoutAndKeepsTheIndices) {
  VertexBuffer* vertices = nullptr;
  IndexBuffer* indices = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(&vertices, 16, VertexBuffer::kWorldBumpVertices, 0), 0);
  ASSERT_EQ(device_->CreateIndexBuffer(&indices, 30, 2), 0);
  DeviceSection section;
  section.vertexBuffer = vertices;
  section.indexBuffer = indices;
  // With false the section is bound through its stream's declaration; true, further down, goes
  // through the FVF code instead.
  device_->BindSectionGeometry(section, false);
  platform::GlStateSnapshot state = Gl().ReadState();
  EXPECT_EQ(state.vertexLayout, device_->GetDeclarationObject(device_->GetDeclarationHandle("PSHADEBUMPDECL")));
  EXPECT_EQ(state.vertexBuffers[0], vertices->streams[0].deviceBuffer);
  EXPECT_EQ(state.vertexStrides[0], 88);
  EXPECT_EQ(state.indexBuffer, indices->deviceBuffer);
  // Drawn through the FVF code the world vertices have their own layout.
  VertexBuffer* world = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(&world, 16, VertexBuffer::kWorldVertices, 0), 0);
  section.vertexBuffer = world;
  device_->BindSectionGeometry(section, true);
  state = Gl().ReadState();
  EXPECT_EQ(state.vertexLayout, device_->FvfLayoutObject(0x4D2));
  EXPECT_EQ(state.vertexBuffers[0], world->streams[0].deviceBuffer);
  // In GL the index buffer binding belongs to the vertex array object, so changing layouts would
  // lose it unless it is bound again for the new one.
  EXPECT_EQ(state.indexBuffer, indices->deviceBuffer);
  device_->ReleaseVertexBuffer(vertices, 0);
  device_->ReleaseVertexBuffer(world, 0);
  device_->ReleaseIndexBuffer(indices);
}

}  // namespace
