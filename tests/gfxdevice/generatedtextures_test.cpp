// The specular power and normalisation cube textures: texel values at sample
// points, and both filled through the OpenGL device's system copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "gfxdevice/generatedtextures.h"
#include "headlessgl.h"

namespace {

// Checks the pure texel functions against fixed words first, then checks that the device's fill
// calls write those same words into real surfaces. The device fixture builds a 32-bit surface, has
// the device fill it, and reads single texels back through a lock on the system copy. The expected
// words there come from the texel functions or from the fixed table, so a wrong formula fails the
// first test and a wrong face, row or column fails the second.
TEST(GeneratedTexturesTest, TexelValuesAtSamplePoints) {
  struct Case {
    const char* name;
    std::uint32_t texel;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"specular along u", SpecularPowerTexel(1.0f, 0.0f, 8.0f), 0xFFFFFFFFu},
      {"specular diagonal, exponent 2", SpecularPowerTexel(0.5f, 0.5f, 2.0f), 0x00000000u},
      {"specular diagonal, exponent 1", SpecularPowerTexel(0.5f, 0.5f, 1.0f), 0x6A6A6A6Au},
      {"specular along v", SpecularPowerTexel(0.0f, 1.0f, 4.0f), 0x00000000u},
      {"cube +x", NormalisationTexel({2.0f, 0.0f, 0.0f}), 0xFFFF8080u},
      {"cube -y", NormalisationTexel({0.0f, -3.0f, 0.0f}), 0xFF800080u},
      {"cube +z face texel (2, 1) of 4", NormalisationTexel(CubeTexelDirection(4, 2, 1, 4)), 0xFF9E9EF8u},
      {"cube -z face texel (2, 1) of 4", NormalisationTexel(CubeTexelDirection(5, 2, 1, 4)), 0xFF619E07u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.texel, c.expected) << c.name << std::hex << " got 0x" << c.texel;
  }
}

class GeneratedTexturesDeviceTest : public HeadlessGlTest {
 protected:
  std::unique_ptr<Surface> Make(std::uint32_t kind, int size) {
    auto surface = std::make_unique<Surface>();
    surface->kind = kind;
    surface->width = surface->height = size;
    surface->formatCode = 8;
    surface->bitsPerPixel = 32;
    surface->name = "generated";
    EXPECT_EQ(device_->CreateSurfaceObjects(surface.get(), 0), 0) << LastErrorText();
    return surface;
  }
  std::uint32_t Texel(Surface& surface, int face, int x, int y) {
    std::uint32_t value = 0;
    // A lock that does not return a positive value yields a marker word, so the comparison fails
    // visibly.
    if (device_->LockSurface(&surface, 0, Surface::kSystemTexture, face) <= 0) return 0xDEADBEEFu;
    // Rows are stepped by the surface's pitch, which need not equal width * 4.
    std::memcpy(&value, static_cast<const std::uint8_t*>(surface.lockPointer) + y * surface.pitch + x * 4, 4);
    device_->UnlockSurface(&surface, 0, Surface::kSystemTexture, face);
    return value;
  }
};

TEST_F(GeneratedTexturesDeviceTest, FillsTheSystemCopies) {
  auto specular = Make(Surface::kSystemTexture, 8);
  device_->FillSpecularPowerTexture(specular.get(), 4.0f);
  // Samples sit at texel centres: column 7 of 8 is u = 7.5 / 8 = 0.9375, row 0 is v = 0.0625.
  EXPECT_EQ(Texel(*specular, 0, 7, 0), SpecularPowerTexel(7.5f / 8, 0.5f / 8, 4.0f));
  EXPECT_EQ(Texel(*specular, 0, 3, 5), SpecularPowerTexel(3.5f / 8, 5.5f / 8, 4.0f));
  device_->ReleaseSurfaceObjects(specular.get());

  auto cube = Make(Surface::kSystemTexture | Surface::kCubeTexture, 4);
  device_->FillNormalizationCubeMap(cube.get());
  EXPECT_EQ(Texel(*cube, 4, 2, 1), 0xFF9E9EF8u);
  EXPECT_EQ(Texel(*cube, 0, 0, 0), NormalisationTexel(CubeTexelDirection(0, 0, 0, 4)));
  device_->ReleaseSurfaceObjects(cube.get());
}

}  // namespace
