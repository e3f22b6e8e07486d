// The real program loads every car's graphics into the track scene and
// gives them all back at the end: a six-car quick race, headless, whose
// trace names each slot's load and release (the sanitizer build also checks
// that nothing is left behind).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "programrun.h"
#include "quickraceinstallation.h"

namespace {

// The slot ids the trace names after the given words ("Slot %d <words>").
std::set<int> TracedSlots(const std::string& trace, const std::string& words) {
  std::set<int> slots;
  for (std::size_t at = trace.find("Slot "); at != std::string::npos; at = trace.find("Slot ", at + 1)) {
    int slot = -1;
    int used = 0;
    if (std::sscanf(trace.c_str() + at, "Slot %d %n", &slot, &used) == 1 &&
        trace.compare(at + static_cast<std::size_t>(used), words.size(), words) == 0)
      slots.insert(slot);
  }
  return slots;
}

TEST(CarGraphicsRaceTest, EverySlotLoadsItsCarAndReleasesItAtTheEnd) {
  QuickRaceInstallation installation("KestrelRidge", 6, 1);
  ProgramRun run(installation.folder.path(), installation.locks.path(), "quickrace\nrun 120\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  const std::set<int> cars = TracedSlots(trace, "loaded \"");
  EXPECT_GE(cars.size(), 6u) << trace;
  EXPECT_EQ(TracedSlots(trace, "graphics loaded"), cars);
  EXPECT_EQ(TracedSlots(trace, "graphics released"), cars);
  EXPECT_EQ(trace.find("graphics not loaded"), std::string::npos);
}

}  // namespace
