#pragma once
// The level-0 shadow projection pair, made once on the device the tests use,
// so that scenes with shadows load on the null device.
#include <gtest/gtest.h>

#include "gfxdevice/vorngraphicsdevice.h"

inline void MakeLevelZeroShadowShaders() {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (device.FindShader(vornGraphicsDevice::kBuiltInShader) == nullptr) device.CreateShaderResources();
  for (const char* name : {"L0SHADOWPROJECT", "L0SHADOWPROJECTAMBIENT"})
    if (device.FindShader(name) == nullptr) {
      ASSERT_NE(device.CreateShader(name, 1, "", "default", "default", "", true), nullptr);
    }
}
