// The player drives the profile's car in a quick race against computer cars,
// in the real program, through the input module: the sample controller
// presets become the profile's controls, and the front-end script presses
// the keyboard's keys or moves a virtual wheel that the program attaches
// itself. From the grid, after the start, the throttle takes the car down the
// straight, a tap of the steering turns it the way it was steered, and the
// brake stops it on the road. The input trace shows the controls reaching
// the physics at each step's own time, between two samples of the devices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "quickraceinstallation.h"

namespace {

// Where the script's "report" found the player's car.
struct CarReport {
  double x = 0.0;
  double z = 0.0;
  double heading = 0.0;  // degrees
  double speed = 0.0;
  bool onRoad = false;
};

std::vector<CarReport> CarReports(const std::string& trace) {
  std::vector<CarReport> reports;
  const std::string marker = "Front end: player car at ";
  for (std::size_t at = trace.find(marker); at != std::string::npos; at = trace.find(marker, at + 1)) {
    CarReport r;
    double y = 0.0;
    int gear = 0;
    if (std::sscanf(trace.c_str() + at + marker.size(), "(%lf, %lf, %lf) heading %lf deg, %lf m/s in gear %d", &r.x,
                    &y, &r.z, &r.heading, &r.speed, &gear) != 6)
      continue;
    const std::size_t end = trace.find('\n', at);
    r.onRoad = trace.substr(at, end - at).find("on the road") != std::string::npos;
    reports.push_back(r);
  }
  return reports;
}

// Whether a step took a throttle strictly between two samples' values:
// the wheel's pedal jumps from released to pressed, so only interpolation
// between the sample before and the one after gives a value in between.
bool InterpolatedThrottleSeen(const std::string& trace) {
  const std::string marker = "Inputs at ";
  for (std::size_t at = trace.find(marker); at != std::string::npos; at = trace.find(marker, at + 1)) {
    double time = 0.0, fraction = 0.0, throttle = 0.0;
    int older = 0, newer = 0;
    if (std::sscanf(trace.c_str() + at + marker.size(), "%lf s: samples %d-%d at %lf: throttle %lf", &time, &older,
                    &newer, &fraction, &throttle) == 5 &&
        fraction > 0.0 && fraction < 1.0 && throttle > 0.01 && throttle < 0.99)
      return true;
  }
  return false;
}

// The distinct physics times the input module was asked for within the
// frame that starts at `from` seconds and lasts `length`.
int InputTimesWithin(const std::string& trace, double from, double length) {
  const std::string marker = "Inputs at ";
  std::vector<double> times;
  for (std::size_t at = trace.find(marker); at != std::string::npos; at = trace.find(marker, at + 1)) {
    const double time = std::strtod(trace.c_str() + at + marker.size(), nullptr);
    if (time > from && time <= from + length && (times.empty() || time != times.back())) times.push_back(time);
  }
  return static_cast<int>(times.size());
}

// How each device does what the script asks.
struct Device {
  const char* preset;  // content/UserData/Controller/<preset>.ini
  std::string attach;
  std::string shiftUp;  // a press and release, with a frame between
  std::string throttleOn, throttleOff;
  std::string steerLeft, steerRight, steerCentre;
  std::string brakeOn;
};

std::string Key(int code, bool down) { return std::string("event key-") + (down ? "down " : "up ") + std::to_string(code) + "\n"; }
std::string Axis(int axis, int value) {
  return "event wheel-axis " + std::to_string(axis) + " " + std::to_string(value) + "\n";
}

// The Keyboard preset: Up throttle, Down brake, Left and Right steer, A
// shifts up.
Device KeyboardDevice() {
  return {"Keyboard", "", Key(30, true) + "run 2\n" + Key(30, false), Key(200, true), Key(200, false),
          Key(203, true), Key(205, true), Key(203, false) + Key(205, false), Key(208, true)};
}

// The Wheel preset: steering on X (centred at rest), throttle on Y- and
// brake on Z- (the pedals rest at the top of their travel), button 5 shifts
// up.
Device WheelDevice() {
  return {"Wheel",
          "event attach-wheel\n" + Axis(0, 32767) + Axis(1, 65535) + Axis(2, 65535),
          "event wheel-button 4 1\nrun 2\nevent wheel-button 4 0\n",
          Axis(1, 0),
          Axis(1, 65535),
          Axis(0, 26000),
          Axis(0, 39500),
          Axis(0, 32767),
          Axis(2, 0)};
}

struct Case {
  const char* name;
  bool wheel;
  bool steerRight;
};

const Case kCases[] = {
    {"keys, steering right", false, true},
    {"keys, steering left", false, false},
    {"wheel, steering right", true, true},
    {"wheel, steering left", true, false},
};

constexpr double kFrame = 0.125;
// The start lights go green at about 10 s of session time on this grid.
constexpr int kFramesToTheStart = 80;

// 1/8 s frames: the start, first gear, 3 s of throttle with a shift to
// second on the way, a tap of the steering, then the brake held for 5 s.
std::string DriveScript(const Device& d, bool steerRight) {
  return "frametime 0.125\n"
         "event focus-gained\n" +
         d.attach +
         "quickrace player\n"
         "run " + std::to_string(kFramesToTheStart) + "\n" + d.shiftUp + "report\n" +
         d.throttleOn + "run 14\n" + d.shiftUp + "run 8\nreport\n" +
         d.throttleOff + (steerRight ? d.steerRight : d.steerLeft) + "run 2\n" + d.steerCentre + "run 2\nreport\n" +
         d.brakeOn + "run 40\nreport\n"
         "quit\n";
}

TEST(PlayerQuickRaceTest, ThePlayerDrivesOffTheGridTurnsAndStopsWithKeysAndWithAWheel) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Device device = c.wheel ? WheelDevice() : KeyboardDevice();
    QuickRaceInstallation installation("KestrelRidge", 3, 1);
    std::string profile = ReadWholeFile(installation.ProfilePath());
    profile += "[ DRIVER ]\nVehicle File=\"GAMEDATA\\VEHICLES\\MERIDIAN\\ARVANE\\A9GT.VEH\"\n";
    WriteWholeFile(installation.ProfilePath(), profile);
    WriteWholeFile(installation.folder / "UserData/Racer/Controller.ini",
                   ReadWholeFile(installation.folder / ("UserData/Controller/" + std::string(device.preset) + ".ini")));

    ASSERT_EQ(installation.Run(DriveScript(device, c.steerRight).c_str(), {"trace=3"}), 0) << installation.errors;
    const std::string& trace = installation.trace;
    ASSERT_NE(trace.find("the player drives"), std::string::npos) << trace.substr(0, 4000);
    ASSERT_NE(trace.find("Quick race on KestrelRidge: 3 opponents"), std::string::npos);
    const std::vector<CarReport> at = CarReports(trace);
    ASSERT_EQ(at.size(), 4u) << trace.substr(0, 8000);
    const CarReport& grid = at[0];
    const CarReport& afterThrottle = at[1];
    const CarReport& afterTap = at[2];
    const CarReport& stopped = at[3];

    // On the grid, standing, pointing down the straight (along +x).
    EXPECT_LT(grid.speed, 0.5);
    EXPECT_TRUE(grid.onRoad);
    // 3 s of throttle from a standstill: the A9 GT reaches about 75 km/h.
    const double run = afterThrottle.x - grid.x;
    EXPECT_GT(run, 20.0);
    EXPECT_LT(run, 60.0);
    EXPECT_NEAR(afterThrottle.z, grid.z, 1.0);
    // The scene's axes are left-handed with y up: driving along +x, the
    // driver's right lies towards -z, and a turn to the right raises the
    // heading angle.
    const double turn = afterTap.heading - afterThrottle.heading;
    const double sideways = afterTap.z - afterThrottle.z;
    if (c.steerRight) {
      EXPECT_GT(turn, 1.0);
      EXPECT_LT(sideways, -0.1);
    } else {
      EXPECT_LT(turn, -1.0);
      EXPECT_GT(sideways, 0.1);
    }
    EXPECT_LT(std::abs(turn), 20.0);
    // The brake holds it still, on the road.
    EXPECT_LT(stopped.speed, 0.2);
    EXPECT_TRUE(stopped.onRoad) << stopped.x << ", " << stopped.z;

    // Every physics step of a frame asks for its own time.
    const double start = kFramesToTheStart * kFrame;
    EXPECT_GE(InputTimesWithin(trace, start + 4 * kFrame, kFrame), 10) << trace.substr(0, 8000);
    if (c.wheel) {
      EXPECT_NE(trace.find("Controller 1: Velora Test Wheel"), std::string::npos);
      EXPECT_TRUE(InterpolatedThrottleSeen(trace));
    }
  }
}

}  // namespace
