// The front-end script's frame time: only a positive, finite number of
// seconds is taken; anything else would stop or race the session clock.
#include <gtest/gtest.h>

#include <string>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "menus/frontendscript.h"

namespace {

TEST(FrontEndScriptTest, OnlyAPositiveFiniteFrameTimeIsTaken) {
  struct Case {
    const char* value;
    double frameTime;
  };
  const Case cases[] = {
      {"0.25", 0.25}, {"2", 2.0},  {"0", 0.5},     {"-1", 0.5},   {"nan", 0.5},
      {"inf", 0.5},   {"", 0.5},   {"0.1x", 0.5}, {"1e-400", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("frametime ") + c.value);
    FrontEndScript script;
    script.LoadText(std::string("frametime 0.5\nframetime ") + c.value + "\nrun 1\n");
    script.NextFrameState();
    EXPECT_EQ(Linked<VidManService>().fixedFrameTime, c.frameTime);
  }
}

}  // namespace
