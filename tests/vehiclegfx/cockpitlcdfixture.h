#pragma once
// Cockpits whose multi-function display is a texture of the test's own on
// headless GL, with a small bitmap font (red ink) to write on it; pixels
// read back from the display's video copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "bitmapfontimage.h"
#include "engine/fonts/fontops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/surfaceobject.h"
#include "headlessglfolder.h"
#include "smalltga.h"
#include "vehiclegfx/cockpit.h"

class CockpitLcdTest : public HeadlessGlInFolderTest {
 protected:
  void TearDown() override {
    for (Cockpit& cockpit : cockpits_) cockpit.Release();
    for (Texture* texture : textures_) ReleaseTexture(texture);
    ReleaseAllFonts();
    HeadlessGlInFolderTest::TearDown();
  }

  // A loaded cockpit with a display of width x height pixels and its font.
  Cockpit& MakeCockpit(int width, int height) {
    constexpr std::uint32_t kKinds =
        Surface::kSystemTexture | Surface::kVideoTexture | Surface::kRenderTarget | Surface::kNoDepthBuffer;
    Cockpit& cockpit = cockpits_.emplace_back();
    BitmapFontImage image;
    image.glyphWidths = {{'N' - 32, 9}, {'8' - 32, 6}};
    WriteWholeFile(folder_ / "FTIM24HUD.BMP", image.Bmp());
    // Each display a texture of its own name (textures are shared by name).
    const std::string name = "LCD" + std::to_string(cockpits_.size());
    Texture* lcd = nullptr;
    EXPECT_EQ(CreateTexture(&lcd, name.c_str(), width, height, 8, 1, kKinds, Texture::kNoReduction), 0)
        << LastErrorText();
    if (lcd != nullptr) textures_.push_back(lcd);
    DisplaySlot& slot = cockpit.slots[CockpitInfo::kLcd];
    EXPECT_EQ(LoadFontSimple("FTIM24HUD.BMP", 0x11, &slot.font), 0) << LastErrorText();
    slot.target = lcd;
    cockpit.loaded = true;
    return cockpit;
  }

  // A picture of one colour, as the in-race display would give it.
  Texture* Picture(std::uint32_t argb) {
    WriteWholeFile(folder_ / "picture.tga", SmallTga(argb, 8));
    Texture* picture = nullptr;
    EXPECT_EQ(CreateTextureFromFile(&picture, "picture.tga", 0, 0, 0, 1, 0, Surface::kSystemTexture,
                                    Texture::kNoReduction),
              0)
        << LastErrorText();
    if (picture != nullptr) textures_.push_back(picture);
    return picture;
  }

  // How many pixels of the cockpit's display show the colour.
  int CountPixels(Cockpit& cockpit, std::uint32_t argb) {
    Texture* lcd = cockpit.slots[CockpitInfo::kLcd].target;
    SurfaceObject* video = lcd != nullptr ? lcd->Object(Surface::kVideoTexture) : nullptr;
    EXPECT_NE(video, nullptr);
    if (video == nullptr) return -1;
    int count = 0;
    for (std::uint32_t p : Gl().ReadTexture(video->texture, 0, 0, lcd->width, lcd->height)) count += p == argb ? 1 : 0;
    return count;
  }

 private:
  std::list<Cockpit> cockpits_;
  std::vector<Texture*> textures_;
};
