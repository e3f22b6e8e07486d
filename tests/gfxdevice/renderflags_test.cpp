// The render-state cache and the render-flag word on the OpenGL device: what
// reaches GL is checked by the GL layer's call counter and by reading the GL
// state back.
#include <gtest/gtest.h>

#include "gfxdevice/renderstates.h"
#include "headlessgl.h"

namespace {

using namespace renderstate;
namespace gv = platform::glvalue;

// Feeds render-flag words and single states to the device and checks both ends: the device's
// cached values and the state GL reports. The difference in Calls() round a step shows how many GL
// calls the step cost, zero meaning that the cache dropped it. States that the device emulates are
// looked up in its uniforms instead. The device arrives from the base fixture with its default
// state already made.
class RenderFlagsTest : public HeadlessGlTest {
 protected:
  // The defaults are the opaque blend pair and 63, the alpha reference of the default state, so a
  // test can name the word alone.
  void Flags(std::uint32_t word, std::uint32_t pair = RenderStateCache::kOpaqueBlendPair, std::uint32_t ref = 63) {
    device_->SetRenderFlags(word, pair, ref);
  }
};

// Each case first sets a known word, then counts the calls the second word makes. In a blend pair
// the low half is the source factor and the high half the destination: 0x00010002 gives ONE/ZERO,
// 0x00060005 source alpha and its inverse.
TEST_F(RenderFlagsTest, WordChangesBecomeGlState) {
  struct Case {
    const char* what;
    std::uint32_t from, fromPair, to, toPair, toRef;
    std::uint64_t calls;  // GL calls the second word makes
    bool blend, cull;
    int cullMode, blendSrc, blendDst;
    std::uint32_t pairAfter;
  };
  // Between the cases bit 0x800 switches blending, 0x4 makes the word two-sided and 0x1 turns on
  // the alpha test.
  const Case cases[] = {
      {"the same word again sends nothing", 0x100, 0x00010002, 0x100, 0x00010002, 63, 0, false, true, gv::kFront,
       gv::kOne, gv::kZero, 0x00010002},
      {"a new alpha reference alone is no GL call", 0x101, 0x00010002, 0x101, 0x00010002, 90, 0, false, true,
       gv::kFront, gv::kOne, gv::kZero, 0x00010002},
      {"blending off restores ONE/ZERO", 0x900, 0x00060005, 0x100, 0x00010002, 63, 3, false, true, gv::kFront,
       gv::kOne, gv::kZero, 0x00010002},
      {"blending on with source alpha", 0x100, 0x00010002, 0x900, 0x00060005, 63, 3, true, true, gv::kFront,
       gv::kSrcAlpha, gv::kInvSrcAlpha, 0x00060005},
      {"two-sided off restores the default cull", 0x104, 0x00010002, 0x100, 0x00010002, 63, 2, false, true,
       gv::kFront, gv::kOne, gv::kZero, 0x00010002},
      {"two-sided on turns culling off", 0x100, 0x00010002, 0x104, 0x00010002, 63, 1, false, false, gv::kFront,
       gv::kOne, gv::kZero, 0x00010002},
      {"ONE/ONE two-sided", 0x100, 0x00010002, 0x904, 0x00020002, 63, 3, true, false, gv::kFront, gv::kOne, gv::kOne,
       0x00020002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flags(c.from, c.fromPair);
    // Read after the first word, so the cost of reaching the starting state does not count.
    const std::uint64_t before = Calls();
    Flags(c.to, c.toPair, c.toRef);
    EXPECT_EQ(Calls() - before, c.calls);
    const platform::GlStateSnapshot state = Gl().ReadState();
    EXPECT_EQ(state.blend, c.blend);
    EXPECT_EQ(state.cullFace, c.cull);
    // The face mode has no effect in GL while culling is off, so it is checked only when culling
    // is on.
    if (c.cull) {
      EXPECT_EQ(state.cullFaceMode, c.cullMode);
    }
    EXPECT_EQ(state.blendSrc, c.blendSrc);
    EXPECT_EQ(state.blendDst, c.blendDst);
    EXPECT_EQ(device_->renderStates.blendPair, c.pairAfter);
    EXPECT_EQ(device_->renderStates.lastWord, c.to);
    // The reference is compared only for words with the alpha test. It lives in the uniforms,
    // which is why going from 63 to 90 costs no GL call.
    if ((c.to & 1) != 0) {
      EXPECT_EQ(device_->uniforms.alphaRef, c.toRef);
    }
  }
}

// SetCullMode changes the default and GL together, so it turns culling back on even though the
// last word was two-sided; value 3 culls GL's back face.
TEST_F(RenderFlagsTest, CullModeWhileTwoSided) {
  Flags(0x104);
  device_->SetCullMode(3);
  EXPECT_EQ(device_->renderStates.defaultCull, 3u);
  platform::GlStateSnapshot state = Gl().ReadState();
  EXPECT_TRUE(state.cullFace);  // sent at once, whatever the word says
  EXPECT_EQ(state.cullFaceMode, gv::kBack);
  // A repeated mode must be dropped by the cache.
  const std::uint64_t before = Calls();
  device_->SetCullMode(3);
  EXPECT_EQ(Calls(), before);
}

TEST_F(RenderFlagsTest, EmulatedStatesAndOtherSetters) {
  Flags(0x501, RenderStateCache::kOpaqueBlendPair, 128);  // alpha test, specular
  EXPECT_EQ(device_->uniforms.alphaTest, 1u);
  EXPECT_EQ(device_->uniforms.specular, 1u);
  EXPECT_EQ(device_->uniforms.alphaRef, 128u);

  device_->SetDepthWrite(false);
  EXPECT_FALSE(Gl().ReadState().depthMask);
  // 0x18 has bit 0x8 set and bit 0x1 clear, so channel 3 is written and channel 0 is not. Bit 0x10
  // still comes back from GetColorWriteMask.
  device_->SetColorWriteMask(0x18);
  EXPECT_EQ(device_->GetColorWriteMask(), 0x18u);
  const platform::GlStateSnapshot state = Gl().ReadState();
  EXPECT_FALSE(state.colorMask[0]);
  EXPECT_TRUE(state.colorMask[3]);

  EngineMatrix moved;
  moved.m.m[3][0] = 5.0f;
  // An unknown kind must leave both matrices alone; kind 2 is then shown to reach the view.
  device_->SetTransform(3, moved);  // no such kind
  EXPECT_EQ(device_->world.m.m[3][0], 0.0f);
  EXPECT_EQ(device_->view.m.m[3][0], 0.0f);
  device_->SetTransform(2, moved);
  EXPECT_EQ(device_->view.m.m[3][0], 5.0f);
}

TEST_F(RenderFlagsTest, FogFromTheScene) {
  Scene scene;
  scene.fogMode = 0;
  device_->SetFog(&scene);  // already off: the cache drops it
  EXPECT_EQ(device_->renderStates.Value(kFogEnable), 0u);
  EXPECT_FALSE(device_->fogCache.active);

  scene.fogMode = 1;
  scene.fogColour = {1.0f, 0.5f, 0.0f, 1.0f};
  scene.fogIn = 10.0f;
  scene.fogOut = 200.0f;
  device_->SetFog(&scene);
  EXPECT_TRUE(device_->fogCache.active);
  // Each channel is scaled by 255 and truncated: 0.5 x 255 = 127.5 becomes 0x7F. The alpha of 1
  // does not appear in the packed value.
  EXPECT_EQ(device_->uniforms.fogColour, 0xFF7F00u);
  EXPECT_EQ(device_->uniforms.fogStart, 10.0f);
  EXPECT_EQ(device_->uniforms.fogEnd, 200.0f);
  EXPECT_EQ(device_->uniforms.fogVertexMode, 3u);
  EXPECT_EQ(device_->uniforms.fogTableMode, 0u);
  EXPECT_EQ(device_->uniforms.fogEnable, 0u);  // the scene renderer switches it on
}

// Buffer and layout are compared separately: a new declaration on a bound buffer is recorded
// without a GL call, and binding by vertex format sets the declaration back to 0.
TEST_F(RenderFlagsTest, StreamBindingComparesTheLayoutEvenWhenBound) {
  const unsigned buffer = Gl().CreateBuffer(64 * 100);
  VertexStream stream;
  stream.streamNumber = 0;
  stream.stride = 64;
  stream.deviceBuffer = buffer;
  device_->BindVertexStream(stream, 0, 0x11, false);
  EXPECT_EQ(Gl().ReadState().vertexBuffers[0], buffer);
  EXPECT_EQ(Gl().ReadState().vertexStrides[0], 64);
  const std::uint64_t before = Calls();
  device_->BindVertexStream(stream, 0, 0x22, false);
  EXPECT_EQ(Calls(), before);  // the buffer is not bound again
  EXPECT_EQ(device_->boundDeclaration, 0x22u);
  device_->BindVertexStream(stream, 0x144, 0, true);
  EXPECT_EQ(device_->boundFvf, 0x144u);
  EXPECT_EQ(device_->boundDeclaration, 0u);

  IndexBuffer indices;
  indices.deviceBuffer = Gl().CreateBuffer(200);
  VertexBuffer vertices;
  vertices.kinds = 0x2000;
  vertices.streams[0] = stream;
  vertices.streams[0].kind = 0x2000;
  DeviceSection section;
  section.indexBuffer = &indices;
  section.vertexBuffer = &vertices;
  // A value unlike a fresh counter, so the two lastUseFrame checks show that binding stamps the
  // buffers with the current frame.
  device_->presentedFrames = 7;
  device_->BindSectionGeometry(section, false);
  EXPECT_EQ(Gl().ReadState().indexBuffer, indices.deviceBuffer);
  EXPECT_EQ(indices.lastUseFrame, 7);
  EXPECT_EQ(vertices.lastUseFrame, 7);
  // The buffers were created directly through GL, so the test deletes them itself.
  Gl().DeleteBuffer(indices.deviceBuffer);
  Gl().DeleteBuffer(buffer);
}

// Nothing is set before the state is read, so these values come from the fixture's set-up. A
// second SetDefaultState succeeds without a single GL call.
TEST_F(RenderFlagsTest, DefaultStateIsSetOnce) {
  const platform::GlStateSnapshot state = Gl().ReadState();
  EXPECT_TRUE(state.depthTest);
  EXPECT_TRUE(state.depthMask);
  EXPECT_EQ(state.depthFunc, gv::kLess);
  EXPECT_TRUE(state.dither);
  EXPECT_EQ(state.polygonMode, gv::kFill);
  EXPECT_TRUE(state.cullFace);
  EXPECT_EQ(state.cullFaceMode, gv::kFront);  // clockwise culled: the cull value 2
  EXPECT_EQ(device_->renderStates.Value(kAlphaRef), 63u);
  EXPECT_EQ(device_->renderStates.blendPair, 0x00010002u);
  EXPECT_NE(device_->flags & vornGraphicsDevice::kDefaultStateMade, 0u);
  const std::uint64_t before = Calls();
  EXPECT_EQ(device_->SetDefaultState(), 0);
  EXPECT_EQ(Calls(), before);
}

}  // namespace
