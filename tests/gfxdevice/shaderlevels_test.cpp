// The shader levels a device takes from the hardware's shader versions and
// the flags that cap them.
#include <gtest/gtest.h>

#include "gfxdevice/shaderlevels.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Checks the level choice from two sides: the free function ChooseShaderLevels runs over a table
// of version words and flags, then the device's method of the same name turns its outcome into
// return codes and device state. In a version word bits 8 to 15 hold the major version and the low
// byte the minor, so 0xFFFE0101 is vertex 1.1.
TEST(ShaderLevels, FollowTheVersionsAndTheCaps) {
  struct Case {
    const char* what;
    std::uint32_t vertex, pixel, flags;
    bool ok;
    std::int32_t combined;
    bool software;
  };
  const Case cases[] = {
      {"GL 4.5: 2.0 and 2.0", 0xFFFE0200, 0xFFFF0200, 0, true, 1032, false},
      {"vertex 3.0 counts as 2.0", 0xFFFE0300, 0xFFFF0300, 0, true, 1032, false},
      {"vertex 1.1 with pixel 2.0", 0xFFFE0101, 0xFFFF0200, 0, false, 0, false},
      {"vertex 2.0 with pixel 1.4", 0xFFFE0200, 0xFFFF0104, 0, false, 0, false},
      {"no vertex shaders with pixel 2.0", 0xFFFE0000, 0xFFFF0200, 0, true, 1028, true},
      {"1.1 and 1.1", 0xFFFE0101, 0xFFFF0101, 0, true, 514, false},
      {"nothing at all", 0xFFFE0000, 0xFFFF0000, 0, true, 257, true},
      {"flag 0x4 forces fixed function", 0xFFFE0200, 0xFFFF0200, 0x4, true, 257, false},
      {"flag 0x8 caps at 1.x", 0xFFFE0200, 0xFFFF0200, 0x8, true, 514, false},
      {"flag 0x10 changes nothing", 0xFFFE0200, 0xFFFF0200, 0x10, true, 1032, false},
      {"vertex 2.0 with no pixel shaders", 0xFFFE0200, 0xFFFF0000, 0, true, 257, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShaderLevels levels = ChooseShaderLevels(c.vertex, c.pixel, c.flags);
    EXPECT_EQ(levels.ok, c.ok);
    // A refused pair has no levels to compare; the zeros in its rows are only fillers.
    if (!c.ok) continue;
    EXPECT_EQ(levels.combined, c.combined);
    // The combined code is the plain sum of the two levels, so neither part may change without it.
    EXPECT_EQ(levels.vertex + levels.pixel, c.combined);
    EXPECT_EQ(levels.softwareVertexPrograms, c.software);
  }
}

TEST(ShaderLevels, AnUnusablePairFailsWithTheDevicesMessage) {
  vornGraphicsDevice device;
  EXPECT_EQ(device.ChooseShaderLevels(0xFFFE0101, 0xFFFF0200), -1);
  EXPECT_STREQ(lastError.errorText, "Programmable shader support at some whack level I can't handle.");
  EXPECT_EQ(device.combinedLevel, 1032);  // unchanged
  // The same device goes on after the refusal: with no vertex shaders the pixel 2.0 pair is
  // accepted, and vertex programs move to software.
  EXPECT_EQ(device.ChooseShaderLevels(0xFFFE0000, 0xFFFF0200), 0);
  EXPECT_EQ(device.combinedLevel, 1028);
  EXPECT_NE(device.flags & vornGraphicsDevice::kSoftwareVertexPrograms, 0u);
}

}  // namespace
