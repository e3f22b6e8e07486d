// A screen object of the shell drawn through the scene engine on GL: its
// texture loaded from a file and its quad landing on the back buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/screenobject.h"
#include "engine/polygons/polygonops.h"
#include "engine/textures/textureops.h"
#include "foundation/base/link.h"
#include "gfxdevice/ddsfile.h"
#include "gfxdevice/pixelconvert.h"
#include "headlessglfolder.h"
#include "platform/process.h"
#include "scene/sceneengine.h"
#include "tempfolder.h"

namespace {

// A small green DDS file is written, a screen object is made from it, and pixels are read back
// from the headless GL device to see where its quad landed. The engine is registered as a service
// so that the object can reach it for drawing. Polygons and textures are released before the base
// class tears down.
class ScreenObjectDrawTest : public HeadlessGlInFolderTest {
 protected:
  void TearDown() override {
    DestroyAllPolygons();
    ReleaseAllTextures();
    HeadlessGlInFolderTest::TearDown();
  }
  static void WriteGreenDds(const char* path) {
    DdsImage image;
    image.width = image.height = 16;
    image.levels = 1;
    image.formatCode = 8;
    // 16 * 16 = 256 opaque green pixels, one for each texel of the single level.
    const std::vector<std::uint32_t> argb(256, 0xFF00FF00u);
    std::vector<std::uint8_t> pixels(LevelBytes(8, 16, 16));
    ArgbToPixels(8, argb.data(), 16, 16, pixels.data(), LevelPitch(8, 16));
    image.pixels.push_back(std::move(pixels));
    const std::vector<std::uint8_t> bytes = WriteDds(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  SceneEngine engine_;
  LinkRegistration<SceneEngineService> engineLink_{engine_};
};

TEST_F(ScreenObjectDrawTest, ATexturedScreenObjectDrawsItsQuad) {
  WriteGreenDds("panel.dds");
  ScreenObject object;
  ASSERT_EQ(object.Create(0xFFFFFFFFu, "panel.dds", 40, 30, 0, 64, 48, 0, nullptr), 0) << LastErrorText();
  ASSERT_NE(object.texture, nullptr);
  // Samples are taken relative to the quad's real first vertex, not the 40, 30 passed to Create.
  const ScreenVertex& corner = object.polygon->ScreenVertices()[0];
  device_->BeginScene(false);
  device_->ClearTarget(0xFF000000u);
  object.Show(nullptr);
  // Half of 64 by 48 leads from the corner to the middle of the quad.
  const int x = static_cast<int>(corner.x) + 32, y = static_cast<int>(corner.y) + 24;
  EXPECT_EQ(ReadPixels(x, y, 1, 1)[0] & 0xFFFFFF, 0x00FF00u);
  // 32 + 40 = 72 lies 8 pixels past the 64 wide quad, so the clear colour must show.
  EXPECT_EQ(ReadPixels(x + 40, y, 1, 1)[0] & 0xFFFFFF, 0u);
  // A name that would leave the data folders is refused.
  ScreenObject outside;
  EXPECT_NE(outside.Create(0xFFFFFFFFu, "../panel.dds", 0, 0, 0, 8, 8, 0, nullptr), 0);
  object.Release();
  EXPECT_EQ(FindTexture("panel.dds"), nullptr);
}

}  // namespace
