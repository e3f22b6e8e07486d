// Texture stages and samplers on the OpenGL device: presets sent only as
// values change, materials' stages, the mip bias and the texture filter.
#include <gtest/gtest.h>

#include "foundation/engine/scenerecords.h"
#include "headlessgl.h"

namespace {

namespace gs = platform::glsampler;
using platform::GlSamplerParam;

// Drives the texture stages and samplers of a headless GL device and checks both what the device
// records and what reaches GL. State flows from a preset, a material or a direct draw into the
// device's stage and sampler caches, which pass on only the values that differ. The tests
// therefore take the running send and call counts before a step and compare the difference after
// it. Sampler settings are read back from GL itself, so a cache that was updated without a send
// would be noticed.
class StageTest : public HeadlessGlTest {
 protected:
  std::uint64_t Sends() const { return device_->uniforms.stageSends; }
  float Parameter(int sampler, GlSamplerParam parameter) {
    return Gl().SamplerParameter(device_->SamplerObject(sampler), parameter);
  }
  // A material whose current stages are `count` stages with these presets.
  static Material MaterialWith(int count, Surface* texture) {
    Material material;
    material.stages.resize(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
      TextureStage& stage = material.stages[static_cast<std::size_t>(n)];
      stage.stageStates.colourPreset = n == 0 ? 4 : 2;
      stage.stageStates.alphaPreset = n == 0 ? 2 : 7;
      stage.samplerValues[0] = 1;
      stage.switches[0] = 1;
      stage.mipBias = 0.5f;
      stage.surface = texture;
    }
    // The end is one past the last stage: a count of 4 selects stages 0 to 3. The range is filled
    // in by hand here because no other call in this helper works it out.
    material.levelFirstCache = 0;
    material.levelEndCache = count;
    return material;
  }
};

TEST_F(StageTest, PresetsSendOnlyTheValuesThatChange) {
  TextureStageCache& stage = device_->stages[1];
  struct Case {
    const char* what;
    int colour, alpha;
    std::uint64_t sends;
  };
  // After the default state stage 1 holds colour preset 4 (4, 2, 1) and
  // alpha preset 2 (4, 2, 1).
  for (const Case& c : {Case{"preset 3 sets nothing", 3, -1, 0}, Case{"nor does it again", 3, -1, 0},
                        Case{"back to 4: all held already", 4, -1, 0}, Case{"8 after 4: op and arg0", 8, -1, 2},
                        Case{"the same again", 8, -1, 0}, Case{"alpha 5 after 2: op and arg1", -1, 5, 1},
                        Case{"-1 leaves both", -1, -1, 0}, Case{"beyond the table: recorded only", 40, 30, 0}}) {
    // The cases share one stage and run in order, so each expected count depends on the values the
    // case before left behind. Reordering them would change the numbers.
    const std::uint64_t before = Sends();
    stage.SetColorPreset(c.colour);
    stage.SetAlphaPreset(c.alpha);
    EXPECT_EQ(Sends() - before, c.sends) << c.what;
  }
  // Preset 40 is remembered as the current number, but the values are still those preset 8 wrote:
  // 26, 3 and 2.
  EXPECT_EQ(stage.colourPreset, 40);
  EXPECT_EQ(stage.Value(StageValue::kColorOp), 26u);
  EXPECT_EQ(stage.Value(StageValue::kColorArg0), 3u);
  EXPECT_EQ(stage.Value(StageValue::kColorArg1), 2u);
  EXPECT_EQ(device_->uniforms.stageValues[1][static_cast<int>(StageValue::kColorOp)], 26u);
  // A record not bound to a device only records.
  TextureStageCache description;
  description.SetColorPreset(8);
  EXPECT_EQ(description.Value(StageValue::kColorOp), 26u);
}

TEST_F(StageTest, AMaterialSetTwiceSendsNothingTheSecondTime) {
  Surface texture;
  texture.kind = Surface::kVideoTexture;
  texture.width = texture.height = 4;
  texture.formatCode = 8;
  ASSERT_EQ(device_->CreateSurfaceObjects(&texture, 0), 0);
  Material four = MaterialWith(4, &texture);
  Material two = MaterialWith(2, &texture);
  device_->SetMaterialStages(&four, nullptr);
  EXPECT_EQ(device_->samplers[0].texture, &texture);
  // One surface sits on samplers 0 to 3, and its field names the last of them.
  EXPECT_EQ(texture.boundSampler, 3);
  // The stage after the material's last one gets preset 0, which ends the cascade there.
  EXPECT_EQ(device_->stages[4].colourPreset, 0);
  EXPECT_EQ(Parameter(0, GlSamplerParam::kWrapS), gs::kClampToEdge);
  EXPECT_FLOAT_EQ(Parameter(2, GlSamplerParam::kLodBias), 0.5f);

  const std::uint64_t calls = Calls();
  const std::uint64_t sends = Sends();
  device_->SetMaterialStages(&four, nullptr);
  EXPECT_EQ(Calls(), calls);
  EXPECT_EQ(Sends(), sends);

  // Two stages after four: stage 2 ends the cascade, stage 3 keeps its state.
  device_->SetMaterialStages(&two, nullptr);
  EXPECT_EQ(device_->stages[2].colourPreset, 0);
  EXPECT_EQ(device_->stages[2].Value(StageValue::kColorOp), 1u);
  EXPECT_EQ(device_->stages[3].colourPreset, 2);
  EXPECT_EQ(device_->stages[4].colourPreset, 0);
  // The surface is a local of this test, so its device objects go before it does. Releasing also
  // clears the sampler's pointer, which would otherwise outlive the surface.
  device_->ReleaseSurfaceObjects(&texture);
  EXPECT_EQ(device_->samplers[0].texture, nullptr);
}

TEST_F(StageTest, TheTextureFilterFollowsTheDeviceFlags) {
  // The limit is set by hand so that the request for 16 is cut to 8 whatever the driver offers.
  // The value in GL is compared only where the driver reports anisotropic filtering.
  device_->maxAnisotropy = 8.0f;
  device_->flags |= vornGraphicsDevice::kAnisotropicMin | vornGraphicsDevice::kAnisotropicMag;
  ASSERT_EQ(device_->SetTextureFilter(16, -1), 0);
  EXPECT_EQ(device_->anisotropy, 8);
  EXPECT_TRUE(device_->samplers[5].trilinear);
  if (Gl().Info().maxAnisotropy > 0.0f) {
    EXPECT_FLOAT_EQ(Parameter(5, GlSamplerParam::kMaxAnisotropy), 8.0f);
  }
  EXPECT_EQ(Parameter(5, GlSamplerParam::kMagFilter), gs::kLinear);

  device_->flags &= ~vornGraphicsDevice::kMipLinear;
  ASSERT_EQ(device_->SetTextureFilter(16, 2), 0);
  // An explicit filter of 2 leaves anisotropy at 0 although 16 was asked for, while a request of 0
  // with -1 ends at 1.
  EXPECT_EQ(device_->anisotropy, 0);
  ASSERT_EQ(device_->SetTextureFilter(0, -1), 0);
  EXPECT_EQ(device_->anisotropy, 1);
  EXPECT_FALSE(device_->samplers[0].trilinear);
  // Without trilinear filtering a linear mip filter samples the nearest level.
  device_->samplers[0].SetMipFilter(1);
  EXPECT_EQ(Parameter(0, GlSamplerParam::kMinFilter), gs::kLinearMipmapNearest);
  // Sampler 1 gets the same mip filter as sampler 0 above, so the trilinear flag alone accounts
  // for the different GL filter.
  device_->samplers[1].trilinear = true;
  device_->samplers[1].SetMipFilter(1);
  EXPECT_EQ(Parameter(1, GlSamplerParam::kMinFilter), gs::kLinearMipmapLinear);
}

TEST_F(StageTest, TheMipBiasReachesSamplersAMaterialChanged) {
  device_->SetMipBias(0.25f);
  EXPECT_FLOAT_EQ(Parameter(3, GlSamplerParam::kLodBias), 0.25f);
  device_->samplers[3].SetSamplerMipBias(2.0f);
  const std::uint64_t calls = Calls();
  // The device's global bias is already 0.25, yet sampler 3 was changed on its own. The comparison
  // has to be made per sampler: returning early on an equal global value would leave 2.0 in place.
  device_->SetMipBias(0.25f);
  EXPECT_EQ(Calls() - calls, 1u);  // only sampler 3 differed
  EXPECT_FLOAT_EQ(Parameter(3, GlSamplerParam::kLodBias), 0.25f);
  // The null device has no samplers to bias.
  vornGraphicsDevice null;
  null.SetMipBias(1.0f);
  // The value is not even recorded on the null device.
  EXPECT_EQ(null.globalMipBias, 0.0f);
}

TEST_F(StageTest, DirectDrawsSetStageZeroAndRestoreTheDepthTest) {
  Surface texture;
  texture.kind = Surface::kVideoTexture;
  texture.width = texture.height = 4;
  texture.formatCode = 8;
  ASSERT_EQ(device_->CreateSurfaceObjects(&texture, 0), 0);
  device_->DrawVertexBuffer(nullptr, 0, 3, nullptr, &texture, 0x20, 0, 63, 0);
  EXPECT_EQ(device_->samplers[0].texture, nullptr);  // nothing without a buffer
  VertexBuffer* buffer = device_->screenVertices;
  // Blended, clamped in U, alpha-tested through the texture's alpha.
  device_->DrawVertexBuffer(buffer, 0, 6, nullptr, &texture, 0x20, 0x400 | 0x80, 100, 0);
  EXPECT_EQ(device_->samplers[0].texture, &texture);
  EXPECT_EQ(device_->samplers[0].addressU, 1);
  EXPECT_EQ(device_->samplers[0].addressV, 0);
  EXPECT_EQ(device_->stages[0].colourPreset, 4);
  EXPECT_EQ(device_->stages[0].alphaPreset, 2);
  EXPECT_EQ(device_->stages[1].colourPreset, 0);
  // Two values share the word, one in each 16-bit half: 6 and 5 for the blended draw, 1 and 2 for
  // the opaque one below.
  EXPECT_EQ(device_->renderStates.blendPair, 0x60005u);
  EXPECT_EQ(device_->renderStates.lastWord, 0x100u | 0x800u | 0x1u);
  // Depth testing must be on again after the draw, or whatever is drawn next would ignore depth.
  EXPECT_EQ(device_->renderStates.Value(7 /* Z enable */), 1u);
  EXPECT_EQ(device_->boundFvf, 0x10144u);
  // Untextured: stage 0 disabled, opaque.
  device_->DrawVertexBuffer(buffer, 0, 6, nullptr, nullptr, 0, 0, 63, 2);
  EXPECT_EQ(device_->stages[0].colourPreset, 0);
  EXPECT_EQ(device_->renderStates.blendPair, 0x10002u);
  device_->ReleaseSurfaceObjects(&texture);
}

}  // namespace
