// Display drivers and their video modes: counting, finding, switching and
// refusing requests.
#include <gtest/gtest.h>

#include "headlessgl.h"

namespace {

// Keeps a driver's list of video modes and checks how modes are added, counted and found, then
// switches a live device between them. A mode's index is its place in the order of adding, and
// that index is what finding returns and what the driver reports as current. The switching tests
// start from the one mode the fixture's own windowed request added. Requests that are refused must
// leave the list as it was and set the error text.
TEST(VideoDriverModes, CountAndFind) {
  VideoDriver driver;
  EXPECT_EQ(driver.AddMode(1024, 768, 8, 60), 0);
  EXPECT_EQ(driver.AddMode(1024, 768, 8, 75), 0);
  // An exact duplicate is refused and not stored, which is why index 3 is still empty at the end.
  EXPECT_EQ(driver.AddMode(1024, 768, 8, 75), -3);
  EXPECT_EQ(driver.AddMode(1280, 1024, 8, 60), 0);
  EXPECT_EQ(driver.CountModes(32), 2);  // refresh variants count once
  EXPECT_EQ(driver.CountModes(16), 3);
  EXPECT_EQ(driver.FindMode(1024, 768, 8, 0), 0);
  // A result of 0 therefore does not prove that the size is listed; compare the mode's own size
  // where that matters.
  EXPECT_EQ(driver.FindMode(640, 480, 8, 0), 0);  // missing reads as the first
  EXPECT_EQ(driver.FindMode(1024, 768, 8, 75), 1);
  EXPECT_EQ(driver.FindMode(1280, 1024, 8, 0), 2);
  // Format code 8 reads as 32 bits per pixel.
  EXPECT_EQ(driver.GetMode(2)->bitsPerPixel, 32);
  EXPECT_EQ(driver.GetMode(3), nullptr);
}

class VideoModeSwitchTest : public HeadlessGlTest {
 protected:
  // Dereferences the first driver, so the list must not be empty. This is the driver SetVideoMode
  // reaches with index 0.
  VideoDriver& Driver() { return *engine_->drivers.First(); }
};

TEST_F(VideoModeSwitchTest, ListedModesAndWindowedSizes) {
  // The offscreen display lists no usable mode (one 0 x 0 mode of unknown
  // format), so the fixture's windowed request added its own.
  ASSERT_EQ(Driver().modes.Count(), 1);
  EXPECT_EQ(Driver().GetMode(0)->width, kWidth);

  Driver().AddMode(400, 300, 8, 60);
  Driver().AddMode(400, 300, 8, 75);
  VideoModeRequest fullScreen = Request(400, 300);
  fullScreen.modeFlags = VideoModeRequest::kFullScreen;
  ASSERT_EQ(SetVideoMode(*engine_, 0, fullScreen), 0) << LastErrorText();
  EXPECT_EQ(Driver().CurrentMode(), 1);  // refresh 0 takes the first variant
  EXPECT_FALSE(device_->windowed);

  struct Case {
    const char* what;
    int width, height;
    std::uint32_t flags;
    int driver;
    bool ok;
  };
  const Case cases[] = {
      {"windowed size not listed", 500, 350, VideoModeRequest::kWindowed, 0, true},
      {"full-screen size not listed", 520, 360, VideoModeRequest::kFullScreen, 0, false},
      {"zero width", 0, 240, VideoModeRequest::kWindowed, 0, false},
      {"negative height", 320, -5, VideoModeRequest::kWindowed, 0, false},
      {"beyond the maximum width", 16001, 240, VideoModeRequest::kWindowed, 0, false},
      {"no such driver", 320, 240, VideoModeRequest::kWindowed, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted afresh for each case, because an accepted windowed size joins the list, while a
    // full-screen request must name a size already there.
    const int modes = Driver().modes.Count();
    VideoModeRequest request = Request(c.width, c.height);
    request.modeFlags = c.flags;
    const int result = SetVideoMode(*engine_, c.driver, request);
    if (c.ok) {
      EXPECT_EQ(result, 0) << LastErrorText();
      EXPECT_EQ(Driver().modes.Count(), modes + 1);
      EXPECT_EQ(device_->windowWidth, c.width);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(LastErrorText(), "Error setting video mode " + std::to_string(c.width) + " x " +
                                     std::to_string(c.height) + " x 8");
      EXPECT_EQ(Driver().modes.Count(), modes);
    }
  }
}

TEST_F(VideoModeSwitchTest, DesktopModeOnlyWithADevice) {
  std::int32_t width = -1, height = -1, code = -1;
  EXPECT_EQ(GetDesktopModeChecked(&width, &height, &code), 0);
  // Only the device goes; the same call then fails, with the reason in the error text.
  device_->ReleaseDevice();
  EXPECT_EQ(GetDesktopModeChecked(&width, &height, &code), -1);
  EXPECT_EQ(LastErrorText(), "Cannot get desktop mode - HW device not available.");
}

}  // namespace
