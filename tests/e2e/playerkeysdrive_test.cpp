// The player drives the A9 GT in the real program through the input module:
// keys held and tapped, then a virtual wheel's axes, reach the car through
// the sampling thread; a bound aid key toggles its aid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "a9testday.h"
#include "quickraceinstallation.h"

namespace {

// The profile's controller file: the keyboard's throttle, steering and
// shift-up keys, Auto Shifting on S, and (for the wheel run) throttle and
// steering on the wheel's axes instead.
void WriteControllerFile(QuickRaceInstallation& installation, bool wheel) {
  std::string text =
      "[CONTROLS]\n"
      "Fixed Rate Inputs=\"1\"\n"
      "Control - Auto Shifting=\"(0, 31)\"\n";
  if (wheel)
    text += "Control - Accelerate=\"(1, 4)\"\n"
            "Control - Steer Left=\"(1, 2)\"\n"
            "Control - Steer Right=\"(1, 1)\"\n";
  WriteWholeFile(installation.folder / "UserData/Racer/Controller.ini", text);
}

double NumberAfter(const std::string& trace, const std::string& text) {
  const std::size_t at = trace.find(text);
  return at == std::string::npos ? -1.0 : std::strtod(trace.c_str() + at + text.size(), nullptr);
}

struct Drive {
  const char* name;
  bool wheel;
  const char* script;
};

// 1/8 s frames: the engine starts, first gear goes in (shift up), then the
// throttle and steering act.
const Drive kDrives[] = {
    {"keys", false,
     "frametime 0.125\n"
     "event focus-gained\n"
     "start\n"
     "run 40\n"
     "event key-down 31\nrun 1\nevent key-up 31\nrun 1\n"  // Auto Shifting
     "event key-down 56\nrun 2\nevent key-up 56\n"       // first gear
     "event key-down 30\n"                               // throttle held
     "run 60\n"
     "event key-down 52\nrun 4\nevent key-up 52\nrun 8\n"  // steering taps
     "event key-down 52\nrun 4\nevent key-up 52\nrun 8\n"
     "event key-down 51\nrun 3\nevent key-up 51\n"
     "run 20\n"
     "quit\n"},
    {"wheel", true,
     "frametime 0.125\n"
     "event focus-gained\n"
     "event attach-wheel\n"
     "event wheel-axis 0 32767\n"
     "event wheel-axis 1 32767\n"
     "event wheel-axis 9 100\n"       // no such axis: refused
     "event wheel-button 0 2\n"       // not 0 or 1: refused
     "start\n"
     "run 40\n"
     "event key-down 56\nrun 2\nevent key-up 56\n"
     "event wheel-axis 1 0\n"         // throttle down
     "run 60\n"
     "event wheel-axis 0 45000\n"     // steering right
     "run 16\n"
     "event wheel-axis 0 32767\n"
     "run 20\n"
     "quit\n"},
};

TEST(PlayerInputDriveTest, KeysAndThenAWheelDriveTheA9GT) {
  for (const Drive& drive : kDrives) {
    SCOPED_TRACE(drive.name);
    QuickRaceInstallation installation("KestrelRidge", 0, 1);
    WriteA9TestDayProfile(installation);
    WriteControllerFile(installation, drive.wheel);
    ASSERT_EQ(installation.Run(drive.script), 0) << installation.errors << installation.trace;
    const std::string& trace = installation.trace;
    EXPECT_GT(NumberAfter(trace, "Player car: released after "), 20.0) << trace;
    EXPECT_GT(NumberAfter(trace, "rad/s, turned "), 5.0) << trace;
    if (!drive.wheel) EXPECT_NE(trace.find("Driving aid Auto Shifting"), std::string::npos) << trace;
    if (drive.wheel) {
      EXPECT_NE(trace.find("Controller 1: Velora Test Wheel"), std::string::npos) << trace;
      EXPECT_NE(trace.find("\"event wheel-axis\" needs"), std::string::npos) << trace;
      EXPECT_NE(trace.find("\"event wheel-button\" needs"), std::string::npos) << trace;
    }
  }
}

}  // namespace
