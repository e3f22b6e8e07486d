// A grid sign of the sample content drawn on GL: the plain number and flag
// boards it comes with, then the boards a car numbered 7 with an American
// driver gets (the sign's materials take "7.BMP" and "AMERICAN.BMP" from
// the shared maps, as race control dresses them); and two cars' signs side
// by side, the first one's materials named after it before the second is
// made, as race control does, each showing its own car's boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/scenes/scenerender.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"
#include "picturepoints.h"
#include "signyard.h"

namespace {

// The close view's vertical field (radians) for the sign.
constexpr float kFieldOfView = 0.7f;
// The boards' front faces (z = -0.03) in the generated sign.
constexpr float kFront = -0.031f;
constexpr float kNumberLeft = 0.1f, kNumberRight = 0.6f, kNumberTop = 2.0f, kNumberBottom = 1.6f;
constexpr float kFlagLeft = 0.15f, kFlagRight = 0.55f, kFlagTop = 1.55f, kFlagBottom = 1.3f;

class GridSignPictureTest : public KestrelRidgeSceneTest {
 protected:
  Picture Draw() {
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  }

  // The pixels of the board between the corners (the sign shifted `across`
  // along x), sampled on a grid inside its edge: how many are dark, and the
  // darkest and brightest seen.
  struct Board {
    int dark = 0;
    int darkest = 765;
    int brightest = 0;
  };
  Board Sample(const Picture& picture, float left, float right, float top, float bottom, float across = 0.0f) {
    Board board;
    for (const std::uint32_t pixel : Pixels(picture, left, right, top, bottom, across)) {
      board.dark += Brightness(pixel) < 150 ? 1 : 0;
      board.darkest = std::min(board.darkest, Brightness(pixel));
      board.brightest = std::max(board.brightest, Brightness(pixel));
    }
    return board;
  }

  // The board's pixels on that grid, the sign shifted `across` along x.
  std::vector<std::uint32_t> Pixels(const Picture& picture, float left, float right, float top, float bottom,
                                    float across) {
    constexpr int kSteps = 24;
    std::vector<std::uint32_t> pixels;
    for (int i = 1; i < kSteps; ++i) {
      for (int j = 1; j < kSteps; ++j) {
        const Vector3 point{across + left + (right - left) * i / kSteps, top + (bottom - top) * j / kSteps, kFront};
        pixels.push_back(PixelAtPoint(*view_, picture, point));
      }
    }
    return pixels;
  }

  // The sample sign alone in a lit yard; callers check HasFatalFailure().
  void LoadSignYard() {
    const std::string text = std::string(kSignYard) + kSignInYard;
    LoadSmallScene(text.c_str(), {"GameData\\Shared\\CDB.MAS", "GameData\\Shared\\CMAPS.MAS"});
  }

  // Puts the texture in the material of that name and, with a new name,
  // renames the material.
  void Dress(const char* material, const char* texture, const char* newName = nullptr) {
    Material* found = FindMaterial(GlobalMaterialLibrary(), material);
    ASSERT_NE(found, nullptr) << material;
    ASSERT_EQ(SetMaterialStageTexture(*found, 0, texture), 0) << texture << ": " << LastErrorText();
    if (newName != nullptr) SetMaterialName(*found, newName);
  }

  View* view_ = nullptr;
};

TEST_F(GridSignPictureTest, ACarsNumberAndFlagReplaceTheSignsPlainBoards) {
  LoadSignYard();
  if (HasFatalFailure()) return;
  // In front of the boards, looking along +z at their faces.
  view_ = ActivateCloseView(kFieldOfView, {0.35f, 1.65f, -1.1f});
  ASSERT_NE(view_, nullptr);

  const Picture plain = Draw();
  const Board plainNumber = Sample(plain, kNumberLeft, kNumberRight, kNumberTop, kNumberBottom);
  const Board plainFlag = Sample(plain, kFlagLeft, kFlagRight, kFlagTop, kFlagBottom);
  // A blank white board over a one-colour flag (shaded a little by the sun).
  EXPECT_EQ(plainNumber.dark, 0);
  EXPECT_LT(plainFlag.brightest - plainFlag.darkest, 60);

  Dress("WCNUMBER", "7.BMP");
  Dress("WCFLAG", "AMERICAN.BMP");
  const Picture dressed = Draw();
  EXPECT_TRUE(MatchesReference(dressed, std::string(VELORA_TEST_DATA) + "/gridsign_7_american.png", 2, 0.01));
  const Board number = Sample(dressed, kNumberLeft, kNumberRight, kNumberTop, kNumberBottom);
  const Board flag = Sample(dressed, kFlagLeft, kFlagRight, kFlagTop, kFlagBottom);
  // The digit's strokes darken part of the board, most of it stays white.
  EXPECT_GT(number.dark, 20);
  EXPECT_LT(number.dark, 23 * 23 / 2);
  // The flag shows colours far apart where the plain one had one.
  EXPECT_GT(flag.brightest - flag.darkest, 150);
}

TEST_F(GridSignPictureTest, TwoCarsSignsEachShowTheirOwnNumberAndFlag) {
  LoadSignYard();
  if (HasFatalFailure()) return;
  // Farther back, both signs in the picture: the second one 0.8 m along x.
  constexpr float kApart = 0.8f;
  view_ = ActivateCloseView(kFieldOfView, {0.75f, 1.65f, -1.7f});
  ASSERT_NE(view_, nullptr);
  Dress("WCNUMBER", "7.BMP", "WCNUMBER_00");
  Dress("WCFLAG", "AMERICAN.BMP", "WCFLAG_00");
  Instance* second = nullptr;
  ASSERT_EQ(CreateInstance(scene_, &second, "SIGN01", "GGIRLSIGN.KVM", 0, kCreateMoveable), 0) << LastErrorText();
  SetInstancePose(*second, kApart, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  RestoreSceneBuffers(*scene_);
  Dress("WCNUMBER", "12.BMP", "WCNUMBER_01");
  Dress("WCFLAG", "JAPANESE.BMP", "WCFLAG_01");
  const Picture both = Draw();

  struct Case {
    const char* board;
    float left, right, top, bottom;
  };
  for (const Case& c : {Case{"number", kNumberLeft, kNumberRight, kNumberTop, kNumberBottom},
                        Case{"flag", kFlagLeft, kFlagRight, kFlagTop, kFlagBottom}}) {
    SCOPED_TRACE(c.board);
    const std::vector<std::uint32_t> first = Pixels(both, c.left, c.right, c.top, c.bottom, 0.0f);
    const std::vector<std::uint32_t> next = Pixels(both, c.left, c.right, c.top, c.bottom, kApart);
    // The two boards (seen alike, square to the view) differ over much of
    // their faces: each shows its own car's picture, not the last one put in.
    int differing = 0;
    for (std::size_t n = 0; n < first.size(); ++n)
      differing += std::abs(Brightness(first[n]) - Brightness(next[n])) > 60 ? 1 : 0;
    EXPECT_GT(differing, 100);
  }
  // Neither sign is left with a plain board: digits on the number boards
  // ("12" inks more of its board than "7"), colours far apart on the flags.
  const Board number = Sample(both, kNumberLeft, kNumberRight, kNumberTop, kNumberBottom);
  const Board nextNumber = Sample(both, kNumberLeft, kNumberRight, kNumberTop, kNumberBottom, kApart);
  EXPECT_GT(number.dark, 20);
  EXPECT_GT(nextNumber.dark, number.dark);
  EXPECT_LT(nextNumber.dark, 23 * 23 / 2);
  const Board flag = Sample(both, kFlagLeft, kFlagRight, kFlagTop, kFlagBottom);
  EXPECT_GT(flag.brightest - flag.darkest, 150);
  const Board nextFlag = Sample(both, kFlagLeft, kFlagRight, kFlagTop, kFlagBottom, kApart);
  EXPECT_GT(nextFlag.brightest - nextFlag.darkest, 100);
}

}  // namespace
