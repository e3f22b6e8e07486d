/*
 * Tests screen rectangles and text drawing against a fake scene engine that records what is shown,
 * drawn and destroyed. Places and sizes come in pixels or as fractions of a 1024 x 768 screen, and
 * an anchor from 0 to 8 says which point of the rectangle lies there; the object keeps the
 * resulting top-left corner. Create builds a polygon of four vertices, and Release or a new Create
 * gives it up. The text tests use the font "Small" from SetUp, whose characters are 10 pixels wide
 * and 20 high.
 */
#include "app/screenobject.h"

#include <gtest/gtest.h>

#include <string>

#include "app/screentext.h"
#include "support/fakesceneengine.h"
#include "foundation/enginestatefixture.h"
#include "foundation/archives/maswriter.h"

namespace {

class ScreenObjectTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    engine.AddFont("Small");
  }
  // The four vertices' positions and texture coordinates, in order.
  static std::vector<std::array<float, 4>> Corners(const ScreenObject& object) {
    std::vector<std::array<float, 4>> corners;
    for (std::int32_t n = 0; n < object.polygon->usedCount; ++n) {
      const ScreenVertex& v = object.polygon->ScreenVertices()[n];
      corners.push_back({v.x, v.y, v.u, v.v});
    }
    return corners;
  }

  FakeSceneEngine engine;
};

TEST_F(ScreenObjectTest, AnchorsPlaceTheTopLeftCorner) {
  // Anchor 0 keeps the point as the corner, 1 subtracts the full width (100 - 41 = 59) and 3 the
  // full height (50 - 21 = 29). Anchor 8 subtracts both halves: 41 / 2 is 20 and 21 / 2 is 10,
  // which gives (80, 40).
  struct Case {
    int anchor;
    std::int32_t x, y;
  };
  // The point (100, 50) on a 41 x 21 rectangle; halves truncate.
  const Case cases[] = {{0, 100, 50}, {1, 59, 50}, {2, 80, 50}, {3, 100, 29}, {4, 59, 29},
                        {5, 80, 29},  {6, 100, 40}, {7, 59, 40}, {8, 80, 40}};
  ScreenObject object;
  object.SetSize(41, 21);
  for (const Case& c : cases) {
    object.SetPosition(100, 50, 3, c.anchor);
    std::int32_t x = 0, y = 0, z = 0;
    object.GetPosition(&x, &y, &z);
    EXPECT_EQ(x, c.x) << c.anchor;
    EXPECT_EQ(y, c.y) << c.anchor;
    EXPECT_EQ(z, 3);
  }
  // An unknown anchor changes only z; the screen offset is added to the point.
  object.SetPosition(1, 1, 9, 9);
  std::int32_t x = 0, y = 0, z = 0;
  object.GetPosition(&x, &y, &z);
  // 80 and 40 are left over from anchor 8, the last case of the loop.
  EXPECT_EQ((std::array<std::int32_t, 3>{x, y, z}), (std::array<std::int32_t, 3>{80, 40, 9}));
  engine.Screen().screenOffsetX = 5;
  engine.Screen().screenOffsetY = 7;
  object.SetPosition(100, 50, 0, 8);
  // A null pointer skips that coordinate, here z.
  object.GetPosition(&x, &y, nullptr);
  EXPECT_EQ(x, 85);
  EXPECT_EQ(y, 47);

  // Fractions: exact halves, then the offset as a fraction of the screen.
  float fx = 0.0f, fy = 0.0f;
  // With anchor 8, half the size is taken off: 0.5 - 0.25 / 2 = 0.375 and 0.5 - 0.5 / 2 = 0.25.
  AnchorFraction(8, fx, fy, 0.5f, 0.5f, 0.25f, 0.5f);
  EXPECT_FLOAT_EQ(fx, 0.375f + 5.0f / 1024.0f);
  EXPECT_FLOAT_EQ(fy, 0.25f + 7.0f / 768.0f);
  std::int32_t px = 10, py = 20;
  AnchorPixels(0, 0, 4, 4, 9, px, py);
  EXPECT_EQ(px, 15);  // only the offset is added for an unknown anchor
  EXPECT_EQ(py, 27);
}

TEST_F(ScreenObjectTest, PlainQuadAndItsPlacement) {
  ScreenObject object;
  ASSERT_EQ(object.Create(0xFF112233u, "", 100, 50, 2, 41, 21, 8, nullptr), 0);
  ASSERT_NE(object.polygon, nullptr);
  EXPECT_EQ(object.texture, nullptr);
  EXPECT_EQ(object.polygon->renderFlags, 0u);
  EXPECT_EQ(object.polygon->stageFlags, 0xC40u);
  EXPECT_EQ(object.polygon->usedCount, 4);
  // The vertices run top left, bottom left, bottom right, top right, so index 2 is the corner that
  // moves when the size changes.
  EXPECT_EQ(Corners(object), (std::vector<std::array<float, 4>>{
                                 {80, 40, 0, 0}, {80, 61, 0, 1}, {121, 61, 1, 1}, {121, 40, 1, 0}}));
  EXPECT_EQ(object.polygon->ScreenVertices()[2].colour, 0xFF112233u);
  EXPECT_EQ(object.polygon->ScreenVertices()[2].z, 2.0f);

  // A new size keeps the top-left corner: the object is no longer centred.
  object.SetSize(61, 21);
  // The corner stays at (80, 40), so the right edge moves to 80 + 61 = 141 and the bottom stays at
  // 61.
  EXPECT_EQ(Corners(object)[2], (std::array<float, 4>{141, 61, 1, 1}));
  object.SetColour(0x80FFFFFFu);
  EXPECT_EQ(object.polygon->ScreenVertices()[0].colour, 0x80FFFFFFu);
  object.Show(nullptr);
  EXPECT_EQ(engine.shown.size(), 1u);

  // Fractions of the 1024 x 768 screen, rounded.
  ASSERT_EQ(object.CreateRel(0, "", 0.5f, 0.5f, 0.0f, 0.1f, 0.1f, 0, nullptr), 0);
  std::int32_t w = 0, h = 0, x = 0, y = 0;
  object.GetSize(&w, &h);
  object.GetPosition(&x, &y, nullptr);
  // 0.1 x 1024 = 102.4 gives 102, and 0.1 x 768 = 76.8 gives 77.
  EXPECT_EQ((std::array<std::int32_t, 4>{x, y, w, h}), (std::array<std::int32_t, 4>{512, 384, 102, 77}));
  EXPECT_EQ(engine.destroyed, 1);  // the second Create released the first polygon
  EXPECT_EQ(object.Release(), 0);
  EXPECT_EQ(object.polygon, nullptr);
  EXPECT_EQ(engine.destroyed, 2);
}

TEST_F(ScreenObjectTest, TexturesFromFilesAndArchives) {
  MakeFolder("Art");
  MASWriter writer;
  ASSERT_TRUE(writer.Add("badge.dds", "pixels", false));
  ASSERT_TRUE(writer.Write(temp_ / "Art/badges.mas"));

  ScreenObject object;
  // A texture that cannot be found makes Create return 1 and leaves neither polygon nor texture
  // behind.
  ASSERT_EQ(object.Create(0, "missing.dds", 0, 0, 0, 10, 10, 0, nullptr), 1);
  EXPECT_EQ(object.polygon, nullptr);
  EXPECT_EQ(object.texture, nullptr);

  // Found only while the archive is open for the call.
  ASSERT_EQ(object.Create(0, "badge.dds", 0, 0, 0, 10, 10, 0, "Art/badges.mas"), 0);
  ASSERT_NE(object.texture, nullptr);
  EXPECT_EQ(object.polygon->renderFlags, 0x20u);
  // No archive is left in the list after the call, which is why the next Create cannot find the
  // same name.
  EXPECT_EQ(MASFileList(false).Count(), 0);
  ScreenObject other;
  EXPECT_EQ(other.Create(0, "badge.dds", 0, 0, 0, 10, 10, 0, nullptr), 1);

  // Partial texture extents take the other polygon flags.
  other.uExtent = 0.5f;
  ASSERT_EQ(other.Create(0, "", 0, 0, 0, 10, 10, 0, nullptr), 0);
  EXPECT_EQ(other.polygon->stageFlags, 0x40u);
  EXPECT_EQ(other.polygon->ScreenVertices()[2].u, 0.5f);

  object.Clear();
  // Clear gives the texture reference back, and as this object was the only holder the count drops
  // to 0.
  EXPECT_EQ(engine.textures[0]->references, 0);
  EXPECT_EQ(object.texture, nullptr);
}

TEST_F(ScreenObjectTest, MeasuringInAFontKeepsItsScale) {
  // Starting at -1 shows that an unknown font writes zeros and does not just leave the outputs
  // alone.
  std::int32_t w = -1, h = -1;
  MeasureScreenText("Nothing", "text", &w, &h, 1.0f, 1.0f);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  MeasureScreenText("Small", "text", &w, &h, 2.0f, 0.5f);
  // Four characters of 10 pixels at scale 2 are 80 wide; 20 pixels at scale 0.5 are 10 high.
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 10);
  // The scales are for the measurement only; the shared font must have its own scale back
  // afterwards.
  EXPECT_EQ(engine.fonts["Small"]->scaleX, 1.0f);

  ScreenObject object;
  ASSERT_EQ(object.CreateText("Small", 0, "", 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0, nullptr), 0);
  EXPECT_STREQ(object.FontName(), "Small");
  EXPECT_EQ(object.font, engine.fonts["Small"].get());
  float rw = 0.0f;
  object.MeasureTextRel("abcd", 1.0f, 1.0f, &rw, nullptr);
  EXPECT_FLOAT_EQ(rw, 40.0f / 1024.0f);
  object.Clear();
  EXPECT_STREQ(object.FontName(), "");
}

TEST_F(ScreenObjectTest, DrawScreenTextAnchorsAndRestoresTheFont) {
  SceneFont& font = *engine.fonts["Small"];
  // Differs from the colour drawn below, so a font colour that was not put back would be noticed.
  font.SetColour(0xFF00FF00u);
  // "abcd" is 40 x 20 pixels: centred on (512, 384) it starts at (492, 374).
  DrawScreenText("Small", "abcd", 0.5f, 0.5f, 0x00FFFFFFu, 8, 1.0f, 1.0f, nullptr);
  ASSERT_EQ(engine.drawn.size(), 1u);
  EXPECT_EQ(engine.drawn[0].x, 492);
  EXPECT_EQ(engine.drawn[0].y, 374);
  EXPECT_EQ(engine.drawn[0].colour, 0x00FFFFFFu);
  EXPECT_EQ(font.color, 0xFF00FF00u);
  EXPECT_TRUE(font.Blending());
  // An unknown font or a null text draws nothing, so the count stays at 1.
  DrawScreenText("Nothing", "abcd", 0.5f, 0.5f, 0, 0, 1.0f, 1.0f, nullptr);
  DrawScreenText("Small", nullptr, 0.5f, 0.5f, 0, 0, 1.0f, 1.0f, nullptr);
  EXPECT_EQ(engine.drawn.size(), 1u);
}

TEST_F(ScreenObjectTest, DrawTextFitsTheBox) {
  ScreenObject box;
  box.fontName = "Small";
  // 200 pixels of width hold 20 characters, and 40 of height hold two rows.
  ASSERT_EQ(box.Create(0, "", 100, 100, 0, 200, 40, 0, nullptr), 0);
  struct Case {
    const char* what;
    std::string text;
    std::int32_t x;
    int anchor;
    bool clip;
    std::int32_t y;
    std::string drawn;  // "" for nothing drawn
  };
  const std::string longText(200, 'x');
  const std::string digits = "0123456789012345678901234";  // 250 pixels
  // The 250 pixels of digits exceed the box by five characters. Starting at 0 they lose their end;
  // with anchor 1 at x = 200 they run from -50 to 200 and lose their first five. At y = 30 a row
  // ends at 50, below the box, and is dropped only when clipping is on.
  const Case cases[] = {
      {"fits", "hello", 0, 0, false, 0, "hello"},
      {"cut at its end", digits, 0, 0, false, 0, digits.substr(0, 20)},
      {"cut at its start", digits, 200, 1, false, 0, digits.substr(5)},
      {"at most 127 characters, then cut", longText, 0, 0, false, 0, std::string(20, 'x')},
      {"below the box, clipped", "hi", 0, 0, true, 30, ""},
      {"below the box, not clipped", "hi", 0, 0, false, 30, "hi"},
      {"nothing of it fits", "hello", 205, 0, false, 0, ""},
  };
  for (const Case& c : cases) {
    engine.drawn.clear();
    // A scale of 0 leaves the object's present scale in use.
    box.DrawText(c.text.c_str(), c.x, c.y, 0xFFFFFFFFu, c.anchor, 0.0f, 0.0f, nullptr, c.clip);
    if (c.drawn.empty()) {
      EXPECT_TRUE(engine.drawn.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(engine.drawn.size(), 1u) << c.what;
    EXPECT_EQ(engine.drawn[0].text, c.drawn) << c.what;
  }
  // The 200-character text first loses everything past 127 characters.
  ScreenObject wide;
  wide.fontName = "Small";
  // With a width of 2000, the 127 characters need just 1270 pixels, so only the length limit can
  // shorten the text.
  ASSERT_EQ(wide.Create(0, "", 0, 0, 0, 2000, 40, 0, nullptr), 0);
  engine.drawn.clear();
  wide.DrawText(longText.c_str(), 0, 0, 0, 0, 0.0f, 0.0f, nullptr, false);
  ASSERT_EQ(engine.drawn.size(), 1u);
  EXPECT_EQ(engine.drawn[0].text.size(), 127u);
  // A positive scale becomes the object's.
  wide.DrawText("a", 0, 0, 0, 0, 2.0f, 0.0f, nullptr, false);
  EXPECT_EQ(engine.drawn.back().scaleX, 2.0f);
  // The y scale was passed as 0, so it stays at 1 while x takes the new 2.
  EXPECT_EQ(engine.drawn.back().scaleY, 1.0f);
  float sx = 0.0f;
  wide.GetTextScale(&sx, nullptr);
  EXPECT_EQ(sx, 2.0f);
}

}  // namespace
