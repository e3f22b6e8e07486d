/*
 * Checks the reading and writing of cursor files, the loading of the pointer's cursor set, and how
 * mouse events move the pointer. A built-in picture is written to bytes, which are read back,
 * damaged in one place or stored in a temporary options folder. The pointer tests send events
 * straight to a MousePointer and compare position, motion and wheel. The motion cases need a live
 * HWInputRig, since placing the system cursor goes through the window system.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hwinputfixture.h"
#include "input/mousepointer.h"
#include "platform/cursorfile.h"
#include "platform/systemcursor.h"
#include "tempfolder.h"

namespace {

using platform::CursorImage;

CursorImage Picture() {
  CursorImage image = platform::BuiltInCursorImage(0);
  // The two hot spot numbers differ so that swapping x and y while writing or reading would be
  // noticed.
  image.hotX = 3;
  image.hotY = 5;
  return image;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  // Stores the lowest byte first, the byte order of cursor files: 0x7FFFFFFF becomes FF FF FF 7F.
  // There is no bounds check, so four bytes must exist from at onwards.
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(CursorFileTest, WrittenCursorsReadBack) {
  const CursorImage image = Picture();
  std::string error;
  const std::optional<CursorImage> read = platform::ReadCursorFile(platform::WriteCursorFile(image), error);
  // The lines below dereference the result, so the test has to stop here if reading failed.
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->width, 32);
  EXPECT_EQ(read->hotX, 3);
  EXPECT_EQ(read->hotY, 5);
  EXPECT_EQ(read->argb, image.argb);
}

TEST(CursorFileTest, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // The file starts with a 6-byte header and one 16-byte entry, so the bitmap header begins at 22.
  // Inside the entry, 10 holds the hot spot's x, 14 the image size and 18 its offset. The stored
  // height covers picture and mask together, which makes an odd 63 invalid, and 0xFFFFFFC0 is -64.
  // A size of 100 leaves 60 bytes after the 40-byte bitmap header, less than one row of 32 pixels
  // at four bytes each.
  const Case cases[] = {
      {"cut short", [](auto& b) { b.resize(10); }},
      {"an icon, not a cursor", [](auto& b) { b[2] = 1; }},
      {"no images", [](auto& b) { b[4] = 0; }},
      {"image past the end", [](auto& b) { Put32(b, 18, 0xFFFFFF00u); }},
      {"size past the file", [](auto& b) { Put32(b, 14, 0x7FFFFFFFu); }},
      {"huge width", [](auto& b) { Put32(b, 22 + 4, 100000); }},
      {"odd height", [](auto& b) { Put32(b, 22 + 8, 63); }},
      {"negative height", [](auto& b) { Put32(b, 22 + 8, 0xFFFFFFC0u); }},
      {"8-bit pixels", [](auto& b) { b[22 + 14] = 8; }},
      {"compressed", [](auto& b) { b[22 + 16] = 1; }},
      {"hot spot outside", [](auto& b) { b[10] = 40; }},
      {"pixels past the image", [](auto& b) { Put32(b, 14, 100); }},
  };
  for (const Case& c : cases) {
    // Each case damages a new valid file, so a refusal can only come from that one change.
    std::vector<std::uint8_t> bytes = platform::WriteCursorFile(Picture());
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(platform::ReadCursorFile(bytes, error).has_value()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(CursorFileTest, CursorFilesFallBackToTheBuiltInPictures) {
  TempFolder options;
  const std::vector<std::uint8_t> good = platform::WriteCursorFile(Picture());
  WriteWholeFile(options / "cursor0.cur", std::string(good.begin(), good.end()));
  // Present but unreadable, while cursors 1 and 3 are missing altogether; both situations have to
  // end in a built-in picture.
  WriteWholeFile(options / "cursor2.cur", "not a cursor");
  MousePointer pointer;
  pointer.LoadCursors(800, 600, options.folder());
  EXPECT_EQ(pointer.cursorCount, 4) << "every missing or damaged file has its built-in picture";
  EXPECT_EQ(pointer.currentCursor, 0);
  // Loading also sets the pointer's area, and right is the last column inside it: 800 wide gives
  // 799.
  EXPECT_EQ(pointer.right, 799);
  EXPECT_TRUE(pointer.SelectCursor(3));
  EXPECT_FALSE(pointer.SelectCursor(4));
  EXPECT_FALSE(pointer.SelectCursor(-1));
  pointer.DestroyCursors();
  EXPECT_EQ(pointer.cursorCount, 0);
  EXPECT_FALSE(pointer.SelectCursor(0));
}

TEST(MousePointerTest, MotionInsideTheArea) {
  HWInputRig rig;  // the pointer places the system cursor through the window system
  struct Case {
    const char* name;
    bool captured;
    bool hidden;
    std::int32_t toX, toY;
    std::int32_t x, y;
  };
  // The pointer starts at the centre, 320, 240. A free pointer stops at the edges, so 900 becomes
  // 639 and -5 becomes 0. A captured, visible one wraps when it touches an edge and lands one
  // pixel inside the opposite side: 0 becomes 638 and 479 becomes 1.
  const Case cases[] = {
      {"free: clamped", false, false, 900, -5, 639, 0},
      {"captured and hidden: back to the centre", true, true, 500, 100, 320, 240},
      {"captured and shown: wraps at the left", true, false, 0, 100, 638, 100},
      {"captured and shown: wraps at the bottom", true, false, 300, 479, 300, 1},
  };
  for (const Case& c : cases) {
    MousePointer pointer;
    pointer.SetArea(0, 0, 640, 480);
    if (c.hidden) pointer.HideCursor();
    pointer.SetCaptured(c.captured);
    // Read after hiding and capturing, immediately before the event, because motion is measured
    // from this point. In the left wrap it is 0 - 320 = -320, although x ends at 638.
    const std::int32_t startX = pointer.x, startY = pointer.y;
    pointer.OnMouseEvent(c.toX, c.toY, -1, 0);
    EXPECT_EQ(pointer.x, c.x) << c.name;
    EXPECT_EQ(pointer.y, c.y) << c.name;
    EXPECT_EQ(pointer.motionX, c.toX - startX) << c.name << ": motion keeps the movement";
    EXPECT_EQ(pointer.motionY, c.toY - startY) << c.name;
    EXPECT_FLOAT_EQ(pointer.normX, static_cast<float>(c.x) * pointer.scaleX) << c.name;
  }
  MousePointer pointer;
  // The third argument selects the button and the fourth gives its state; for number 3, the wheel,
  // it is a step that adds up over events until -2 is reached.
  pointer.OnMouseEvent(0, 0, 0, 1);
  pointer.OnMouseEvent(0, 0, 3, -1);
  pointer.OnMouseEvent(0, 0, 3, -1);
  EXPECT_EQ(pointer.leftButton, 1);
  EXPECT_EQ(pointer.wheel, -2);
}

}  // namespace
