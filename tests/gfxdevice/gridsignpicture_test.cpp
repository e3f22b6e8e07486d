// A grid sign of the sample content drawn on GL: the plain number and flag
// boards it comes with, then the boards a car numbered 7 with an American
// driver gets (the sign's materials take "7.BMP" and "AMERICAN.BMP" from
// the shared maps, as race control dresses them).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/scenes/scenerender.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"
#include "picturepoints.h"

namespace {

constexpr const char* kYard =
    "AMBIENTCOLOR=(200, 200, 200)\n"
    "LIGHT=SUN\n{\n  TYPE=DIRECTIONAL\n  DIR=(0.2, -0.5, 0.8)\n  COLOR=(255, 255, 255)\n  INTENSITY=0.4\n"
    "  ACTIVE=TRUE\n}\n"
    "VIEW=MAINVIEW\n{\n  POS=(0.0, 0.0, 0.0)\n  CLIPPLANES=(0.2, 100.0)\n  SIZE=(1.0, 1.0)\n  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n  COLOR=(40, 44, 52)\n}\n"
    "INSTANCE=SIGN\n{\n  MESHFILE=GGIRLSIGN.KVM\n}\n";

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

  // The pixels of the board between the corners, sampled on a grid inside
  // its edge: how many are dark, and the darkest and brightest seen.
  struct Board {
    int dark = 0;
    int darkest = 765;
    int brightest = 0;
  };
  Board Sample(const Picture& picture, float left, float right, float top, float bottom) {
    Board board;
    constexpr int kSteps = 24;
    for (int i = 1; i < kSteps; ++i) {
      for (int j = 1; j < kSteps; ++j) {
        const Vector3 point{left + (right - left) * i / kSteps, top + (bottom - top) * j / kSteps, kFront};
        const std::uint32_t pixel = PixelAtPoint(*view_, picture, point);
        board.dark += Brightness(pixel) < 150 ? 1 : 0;
        board.darkest = std::min(board.darkest, Brightness(pixel));
        board.brightest = std::max(board.brightest, Brightness(pixel));
      }
    }
    return board;
  }

  void Dress(const char* material, const char* texture) {
    Material* found = FindMaterial(GlobalMaterialLibrary(), material);
    ASSERT_NE(found, nullptr) << material;
    ASSERT_EQ(SetMaterialStageTexture(*found, 0, texture), 0) << texture << ": " << LastErrorText();
  }

  View* view_ = nullptr;
};

TEST_F(GridSignPictureTest, ACarsNumberAndFlagReplaceTheSignsPlainBoards) {
  LoadSmallScene(kYard, {"GameData\\Shared\\CDB.MAS", "GameData\\Shared\\CMAPS.MAS"});
  if (HasFatalFailure()) return;
  // In front of the boards, looking along +z at their faces.
  view_ = ActivateCloseView(0.7f, {0.35f, 1.65f, -1.1f});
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

}  // namespace
