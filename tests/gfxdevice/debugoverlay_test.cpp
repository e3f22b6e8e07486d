// The texture-memory watch, the debug overlay and the device queries on the
// OpenGL device (llvmpipe through SDL's offscreen driver) and the null device.
#include <gtest/gtest.h>

#include <string>

#include "gfxdevice/debugoverlay.h"
#include "headlessgl.h"

namespace {

class DebugOverlayTest : public HeadlessGlTest {
 protected:
  // Free texture memory of exactly that many bytes.
  void SetFree(std::uint64_t bytes) {
    // Budget less free memory is the memory in use, so the new budget is that use plus the wanted
    // bytes. With a budget of 100 and 30 free, 70 are in use; asking for 50 gives a budget of 120.
    // It holds only until textures are created or freed.
    device_->textureMemoryBudget = device_->textureMemoryBudget - device_->GetTextureMemory() + bytes;
  }
  void SetCounters(int evictions, int uploads, int copies, int creations) {
    device_->evictionCreations = evictions;
    device_->textureUploads = uploads;
    device_->geometryCopies = copies;
    device_->createdSurfaces = creations;
  }
};

// The watch runs inside DrawDebugOverlay, and no overlay mode is set here. Either enough creations
// after eviction or low free memory sets it off.
TEST_F(DebugOverlayTest, TheWatchRaisesTheReductionUpToTwoAndResetsTheCounters) {
  struct Case {
    std::uint64_t free;
    int evictions;
    int reductionBefore;
    int reductionAfter;
    bool reset;
  };
  const Case cases[] = {
      {64u << 20, 4, 0, 1, true},   // four creations after eviction
      {64u << 20, 2, 0, 0, false},  // enough memory, few evictions
      {0x400000, 0, 0, 1, true},    // at the low-memory threshold
      {64u << 20, 4, 2, 2, true},   // at 2 only the counters reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reductionBefore * 100 + c.evictions);
    // Reduction and counters carry over from one draw to the next, so each round sets all its
    // inputs again.
    SetFree(c.free);
    device_->textureReduction = c.reductionBefore;
    SetCounters(c.evictions, 5, 6, 7);
    device_->DrawDebugOverlay();
    EXPECT_EQ(device_->textureReduction, c.reductionAfter);
    EXPECT_EQ(device_->textureUploads, c.reset ? 0 : 5);
    EXPECT_EQ(device_->createdSurfaces, c.reset ? 0 : 7);
  }
}

TEST_F(DebugOverlayTest, TheTextLineShowsFreeMemoryAndTheCounters) {
  EXPECT_EQ(FormatDebugOverlayLine(1234567, 1, 2, 3, 4), "001,234,567.1.2.3.4");
  std::string shown;
  std::uint32_t colour = 0;
  device_->debugTextDrawer = [&](const std::string& text, std::uint32_t argb, std::int32_t, std::int32_t) {
    shown = text;
    colour = argb;
  };
  device_->SetDebugOverlayMode(true, false);
  // This is above the 0x400000 (4,194,304) threshold and there are no evictions, so the watch
  // leaves the counters alone and they can be shown.
  SetFree(12345678);
  device_->textureReduction = 1;
  SetCounters(0, 1, 2, 3);
  device_->DrawDebugOverlay();
  EXPECT_EQ(shown, "012,345,678.0.1.2.3");
  EXPECT_EQ(colour, 0xFFFF00u);
  // The drawer holds references to this test's locals, so it has to be removed before they go out
  // of scope while the device lives on.
  device_->debugTextDrawer = nullptr;
}

TEST_F(DebugOverlayTest, BarsAreClearedAndAnUnknownTotalGivesAnEmptyBar) {
  // Positions are shares of the screen, held to 0..1 on each axis.
  device_->SetDebugOverlayPosition(-0.5f, 1.5f);
  EXPECT_EQ(device_->overlayX, 0.0f);
  EXPECT_EQ(device_->overlayY, 1.0f);
  device_->SetDebugOverlayPosition(0.0f, 0.0f);
  device_->SetDebugOverlayMode(true, true);
  const DeviceRect frame = device_->overlayLayout.frameBar;
  ASSERT_GT(frame.right, frame.left + 1);
  SetFree(64u << 20);
  // A total equal to the free memory gives a share of 1, so the memory bar covers the frame bar's
  // first pixel.
  device_->currentDriver->textureMemory = device_->GetTextureMemory();
  device_->DrawDebugOverlay();
  EXPECT_EQ(ReadPixels(frame.left, frame.top, 1, 1)[0], 0xFF00FF00u);  // the memory bar, full
  // A total of 0 leaves nothing to divide by; the bar has to come out empty and let the white
  // frame bar show.
  device_->currentDriver->textureMemory = 0;
  device_->DrawDebugOverlay();
  EXPECT_EQ(ReadPixels(frame.left, frame.top, 1, 1)[0], 0xFFFFFFFFu);  // only the frame bar
}

TEST_F(DebugOverlayTest, QueriesAreFoundWithoutRegardToCase) {
  DeviceQuery* occlusion = nullptr;
  ASSERT_EQ(device_->CreateQuery("Occlusion", DeviceQuery::kOcclusion, &occlusion), 0) << LastErrorText();
  DeviceQuery* event = nullptr;
  ASSERT_EQ(device_->CreateQuery(nullptr, DeviceQuery::kEvent, &event), 0) << LastErrorText();
  EXPECT_STREQ(event->name, "UnnamedQuery");
  EXPECT_NE(event->object, 0u);
  EXPECT_EQ(device_->FindQuery("OCCLUSION"), occlusion);
  // The refused type leaves no entry behind, so after the occlusion query is destroyed by name
  // only the unnamed event query remains.
  EXPECT_EQ(device_->CreateQuery("stats", 6, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Query type for stats not available");
  device_->DestroyQueryByName("occlusion");
  EXPECT_EQ(device_->FindQuery("Occlusion"), nullptr);
  EXPECT_EQ(device_->queries.size(), 1u);
}

// Without a hardware device even a supported query type is refused, and nothing is added to the
// list.
TEST(NullDeviceQueries, NeedAHardwareDevice) {
  vornGraphicsDevice device;
  EXPECT_EQ(device.CreateQuery("any", DeviceQuery::kEvent, nullptr), -1);
  EXPECT_STREQ(lastError.errorText, "No HW device available for creating device query");
  EXPECT_TRUE(device.queries.empty());
}

}  // namespace
