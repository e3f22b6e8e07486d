// A textured instance drawn on GL whatever the moment its material came
// into the scene: the sample grid sign loaded with the scene, made after the
// first frame (alone, beside a sign sharing its materials, or with fresh
// materials once the first sign's were renamed, as race control dresses
// its signs), or with a board's texture swapped after a frame. Each time its
// plain boards show their textures' colours, lit as the first sign's are,
// never black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/scenes/scenerender.h"
#include "kestrelridgescenetest.h"
#include "picturepoints.h"
#include "signyard.h"

namespace {

// The plain boards' colours as the sign loaded with the scene shows them in
// this light: the white number board and the grey-blue flag.
constexpr std::uint32_t kLitNumberBoard = 0xA0A0A0u;
constexpr std::uint32_t kLitFlag = 0x53585Eu;
// Channel steps a pixel may differ from those.
constexpr int kTolerance = 8;

// The boards' centres on the generated sign's front faces (z = -0.03).
constexpr float kFront = -0.031f;
constexpr Vector3 kNumberCentre{0.35f, 1.8f, kFront};
constexpr Vector3 kFlagCentre{0.35f, 1.425f, kFront};
// How far a second sign stands along x from the first.
constexpr float kApart = 0.8f;

enum class Moment {
  kLoadedWithScene,        // the sign of the scene file, drawn at once
  kMadeAfterFirstFrame,    // the yard drawn empty, then the sign made
  kSharingAfterFirstFrame, // a second sign, sharing the first's materials
  kFreshAfterFirstFrame,   // a second sign after the first's were renamed
  kSwappedAfterFirstFrame, // the number board given the flag's texture
};

struct Case {
  const char* name;
  Moment moment;
  float across;                // where the sign looked at stands along x
  std::uint32_t numberColour;  // what its number board shows
};

const Case kCases[] = {
    {"LoadedWithScene", Moment::kLoadedWithScene, 0.0f, kLitNumberBoard},
    {"MadeAfterFirstFrame", Moment::kMadeAfterFirstFrame, 0.0f, kLitNumberBoard},
    {"SharingAfterFirstFrame", Moment::kSharingAfterFirstFrame, kApart, kLitNumberBoard},
    {"FreshMaterialsAfterFirstFrame", Moment::kFreshAfterFirstFrame, kApart, kLitNumberBoard},
    {"TextureSwappedAfterFirstFrame", Moment::kSwappedAfterFirstFrame, 0.0f, kLitFlag},
};

class LateSignPictureTest : public KestrelRidgeSceneTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The yard, with the sample sign or without; callers check
  // HasFatalFailure().
  void LoadYard(bool withSign) {
    const std::string text = std::string(kSignYard) + (withSign ? kSignInYard : "");
    LoadSmallScene(text.c_str(), {"GameData\\Shared\\CDB.MAS", "GameData\\Shared\\CMAPS.MAS"});
  }

  // A sign made now, standing `across` along x, its buffers made resident.
  void MakeSign(const char* name, float across) {
    Instance* sign = nullptr;
    ASSERT_EQ(CreateInstance(scene_, &sign, name, "GGIRLSIGN.KVM", 0, kCreateMoveable), 0) << LastErrorText();
    SetInstancePose(*sign, across, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    RestoreSceneBuffers(*scene_);
  }

  // The library's material of that name; callers check HasFatalFailure().
  static void Find(const char* name, Material*& material) {
    material = FindMaterial(GlobalMaterialLibrary(), name);
    ASSERT_NE(material, nullptr) << name;
  }

  // A frame seen from in front of the sign standing `across` along x.
  Picture DrawFacing(float across) {
    view_ = ActivateCloseView(0.7f, {kNumberCentre.x + across, 1.65f, -1.1f});
    EXPECT_NE(view_, nullptr);
    if (view_ == nullptr) return {};
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  }

  // Every sampled pixel of the board about its centre is the colour given.
  void ExpectBoard(const Picture& picture, const Vector3& centre, float across, std::uint32_t colour,
                   const char* board) {
    SCOPED_TRACE(board);
    for (const float dx : {-0.08f, 0.0f, 0.08f}) {
      for (const float dy : {-0.04f, 0.0f, 0.04f}) {
        const std::uint32_t pixel = PixelAtPoint(*view_, picture, {centre.x + across + dx, centre.y + dy, centre.z});
        for (const int shift : {16, 8, 0}) {
          const int seen = static_cast<int>((pixel >> shift) & 0xFF);
          const int wanted = static_cast<int>((colour >> shift) & 0xFF);
          EXPECT_LE(std::abs(seen - wanted), kTolerance)
              << std::hex << "pixel " << pixel << " wanted " << colour << " at " << dx << ", " << dy;
        }
      }
    }
  }

  View* view_ = nullptr;
};

TEST_P(LateSignPictureTest, ThePlainBoardsShowTheirTexturesColours) {
  const Case& c = GetParam();
  LoadYard(c.moment != Moment::kMadeAfterFirstFrame);
  if (HasFatalFailure()) return;
  if (c.moment != Moment::kLoadedWithScene) DrawFacing(0.0f);
  switch (c.moment) {
    case Moment::kLoadedWithScene: break;
    case Moment::kMadeAfterFirstFrame: MakeSign("SIGN", 0.0f); break;
    case Moment::kSharingAfterFirstFrame: MakeSign("SIGN01", kApart); break;
    case Moment::kFreshAfterFirstFrame: {
      Material* number = nullptr;
      Material* flag = nullptr;
      Find("WCNUMBER", number);
      Find("WCFLAG", flag);
      if (HasFatalFailure()) return;
      SetMaterialName(*number, "WCNUMBER_00");
      SetMaterialName(*flag, "WCFLAG_00");
      MakeSign("SIGN01", kApart);
      break;
    }
    case Moment::kSwappedAfterFirstFrame: {
      Material* number = nullptr;
      Find("WCNUMBER", number);
      if (HasFatalFailure()) return;
      ASSERT_EQ(SetMaterialStageTexture(*number, 0, "WCFLAG.BMP"), 0) << LastErrorText();
      break;
    }
  }
  if (HasFatalFailure()) return;
  const Picture picture = DrawFacing(c.across);
  ASSERT_FALSE(picture.argb.empty());
  ExpectBoard(picture, kNumberCentre, c.across, c.numberColour, "number board");
  ExpectBoard(picture, kFlagCentre, c.across, kLitFlag, "flag");
}

INSTANTIATE_TEST_SUITE_P(Moments, LateSignPictureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
