/*
 * Declares the settings and control bindings of a controller file, reads and writes them, and
 * fills them with defaults for the detected device. Construction declares the items in the order
 * of their lines, which must happen before anything is read or written. Load fixes the path that
 * Reload and Save then use, and SaveAs moves it, while a preset changes only the values in memory.
 * loadedPath spares a second reading of the same file, and masterApplied stops Reload from laying
 * default bindings under the file. The force-feedback defaults depend on the device type held when
 * they are applied.
 */
#include "profile/playerfile/controllerfile.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"

namespace {

// The names reach the file only through the dead-zone comments, while the keys carry the axis
// number. The position is the axis index, so axis 3 is shown as RX.
constexpr const char* kAxisNames[kAxisCount] = {"X", "Y", "Z", "RX", "RY", "RZ", "S0", "S1"};

// The binding lines' order in the file, as runs of control indices.
constexpr std::pair<int, int> kBindingRuns[] = {{0, 6},   {30, 37}, {7, 25},  {27, 29}, {38, 39},
                                                {26, 26}, {40, 52}, {71, 83}, {53, 70}, {84, 130}};

// The force-feedback defaults by device type (0 none, 1 wheel, 2 stick, 3 pad).
template <class Option, class Value>
struct FfbDefault {
  // A member pointer instead of an address lets one constant table serve any ControllerFile
  // object; SetFfbDefaults applies it to its own.
  Option ControllerFile::*entry;
  Value byType[4];
};
// The wave types are 0, a sine, in every column, so applying the defaults undoes a player's choice
// of wave. Only the two axis switches differ: a wheel puts both effects on the steering axis, a
// rumble pad only the brake effects.
constexpr FfbDefault<IntOption, std::int32_t> kFfbIntDefaults[] = {
    {&ControllerFile::ffbThrottleFXOnSteerAxis, {0, 1, 0, 0}}, {&ControllerFile::ffbBrakeFXOnSteerAxis, {0, 1, 0, 1}},
    {&ControllerFile::ffbSteerVibeWaveType, {0, 0, 0, 0}},     {&ControllerFile::ffbThrottleVibeWaveType, {0, 0, 0, 0}},
    {&ControllerFile::ffbBrakeVibeWaveType, {0, 0, 0, 0}},     {&ControllerFile::ffbRumbleStripWaveType, {0, 0, 0, 0}},
};
// These values replace the declared defaults once SetFfbDefaults runs, and the two may differ: the
// jolt magnitude is declared as 1.5 but becomes 1.0 for a wheel and 2.0 for a pad. Items without a
// row, such as the gain and the effects level, keep their value. A new row needs all four columns,
// since one left out would silently be 0.
constexpr FfbDefault<FloatOption, float> kFfbFloatDefaults[] = {
    {&ControllerFile::ffbSteerVibeFreqMult, {0.0f, 0.2f, 0.5f, 0.0f}},
    {&ControllerFile::ffbSteerVibeZeroMagnitude, {0.12f, 0.035f, 0.12f, 0.12f}},
    {&ControllerFile::ffbSteerVibeSlope, {0.0f, 0.0f, 0.0f, 0.0f}},
    {&ControllerFile::ffbSteerForceExponent, {0.0f, 0.8f, 2.0f, 1.0f}},
    {&ControllerFile::ffbSteerForceInputMax, {-11500.0f, -11500.0f, 11500.0f, 0.0f}},
    {&ControllerFile::ffbSteerForceOutputMax, {1.6f, 1.8f, 1.85f, 1.0f}},
    {&ControllerFile::ffbSteerForceGripWeight, {0.8f, 0.9f, 0.7f, 1.0f}},
    {&ControllerFile::ffbSteerFrictionCoefficient, {0.1f, 0.175f, 0.075f, 0.0f}},
    {&ControllerFile::ffbSteerFrictionSaturation, {1.0f, 1.0f, 1.0f, 1.0f}},
    {&ControllerFile::ffbSteerDamperCoefficient, {0.1f, 0.175f, 0.075f, 0.0f}},
    {&ControllerFile::ffbSteerDamperSaturation, {1.0f, 1.0f, 1.0f, 1.0f}},
    {&ControllerFile::ffbThrottleVibeFreqMult, {0.0f, 0.17f, 0.1f, 1.0f}},
    {&ControllerFile::ffbThrottleVibeZeroMagnitude, {0.175f, 0.09f, 0.15f, 0.5f}},
    {&ControllerFile::ffbThrottleVibeSlope, {0.0f, 0.0f, 0.0f, 0.0f}},
    {&ControllerFile::ffbThrottleVibeUpdateThresh, {0.08f, 0.08f, 0.08f, 0.08f}},
    {&ControllerFile::ffbBrakeVibeFreqMult, {0.0f, 0.9f, 1.0f, 0.0f}},
    {&ControllerFile::ffbBrakeVibeZeroMagnitude, {0.175f, 0.1f, 0.15f, 0.175f}},
    {&ControllerFile::ffbBrakeVibeSlope, {0.0f, 0.0f, 0.0f, 0.0f}},
    {&ControllerFile::ffbBrakeVibeUpdateThresh, {0.05f, 0.05f, 0.05f, 0.05f}},
    {&ControllerFile::ffbRumbleStripMagnitude, {0.25f, 0.25f, 0.25f, 1.0f}},
    {&ControllerFile::ffbRumbleStripFreqMult, {0.0f, 0.6f, 0.7f, 1.0f}},
    {&ControllerFile::ffbRumbleStripPullFactor, {1.25f, 0.5f, 0.5f, 0.0f}},
    {&ControllerFile::ffbRumbleStripUpdateThresh, {0.075f, 0.075f, 0.075f, 0.075f}},
    {&ControllerFile::ffbJoltMagnitude, {0.0f, 1.0f, 0.75f, 2.0f}},
};
constexpr float kSpringCoefficientByType[4] = {0.5f, 0.0f, 0.075f, 0.0f};

enum class ExtensionRule { kAlwaysAdd, kAddUnlessAtEnd };

// folder + name + ".ini", or nothing when the name would lead out of the
// folder: the name comes from a player file, which anyone may edit. A
// preset keeps a name whose first ".ini" is its end; a profile's file always
// gets the extension.
std::optional<std::string> ControllerFilePath(const std::string& folder, std::string name, ExtensionRule rule) {
  const char* extension = StrIStr(name.c_str(), ControllerFile::kExtension);
  // The fourth character after the match is the end of the text only when the name ends there. A
  // preset "pad.ini" stays as it is and "pad.ini.bak" becomes "pad.ini.bak.ini", while under
  // kAlwaysAdd even "pad.ini" becomes "pad.ini.ini". The match points into the name's own buffer,
  // so it must not be used after the append.
  if (rule == ExtensionRule::kAlwaysAdd || extension == nullptr || extension[4] != '\0')
    name += ControllerFile::kExtension;
  // Joined only after the extension is added, so the name that is checked is the one that will be
  // opened.
  std::optional<std::string> joined = JoinFileNameInside(folder, name);
  if (!joined) TRACE(1, "Refused the controller file \"%s\": not a file name inside %s", name.c_str(), folder.c_str());
  return joined;
}

// The format must take exactly two integers. Both are printed with at least two digits, so
// controller 0 and axis 3 give "Axis [00, 03] Dead Zone". The longest key built here has 43
// characters and fits the buffer; a longer one would be cut off and could then coincide with
// another.
std::string AxisKey(const char* format, int controller, int axis) {
  char key[64];
  std::snprintf(key, sizeof key, format, controller, axis);
  return key;
}

}  // namespace

ControllerFile::ControllerFile() { Declare(); }

// Init puts each item into the list under declaration, so the calls have to stand between the two
// SetCurrent calls. Their order is the order of the lines in the file, and each section item
// therefore comes before the items that belong to it.
void ControllerFile::Declare() {
  items.SetCurrent(true);
  basicSection.Init("Basic Controls");
  basicControls.Init("Basic Controls", 0, 0, 3, nullptr, true);
  generalSection.Init("General Controls");
  DeclareGeneral();
  joystickSection.Init("Joystick");
  DeclareAxes();
  inputSection.Init("Input");
  DeclareBindings();
  forceFeedbackSection.Init("Force Feedback");
  DeclareForceFeedback();
  // Ends the declaration, so that items initialised elsewhere afterwards do not join this list.
  items.SetCurrent(false);
}

// The numbers after each key are the default, the least and the greatest value. The key ties an
// item to its line, so a changed spelling no longer matches the lines in files already written.
void ControllerFile::DeclareGeneral() {
  // The value is a sum of flags: 9 = 1 + 8 filters throttle and steering, and 31 = 1 + 2 + 4 + 8 +
  // 16 filters all five inputs.
  analogControlFilter.Init(
      "Analog Control Filter", 0, 0, 31,
      "0 = off, 31 = on, or add which inputs you want filtered 1=throttle, 2=brake, 4=handbrake, 8=steering, 16=clutch",
      true);
  // The least value is 3 because two samples are thrown out, which leaves one to use; the
  // greatest, 10, leaves eight.
  filterSamples.Init("Filter Samples", 3, 3, 10, "how many samples to use (3-10, lowest and highest are thrown out)",
                     true);
  resetFFBTime.Init("Reset FFB Time", 0.0f, 0.0f, 100.0f, "reset force feedback every X seconds (0 to disable)", true);
  fixedRateInputs.Init("Fixed Rate Inputs", 1, 0, 1,
                       "whether to sample joystick/wheel inputs in a thread for better precision", true);
  autoReverse.Init(
      "Auto Reverse", 0, 0, 1,
      "If auto-shifting and holding brakes, will shift into reverse and reverse throttle/brake temporarily", true);
  // The value is in meters per second, so 10 stands for 36 km/h.
  steerRatioSpeed.Init(
      "Steer Ratio Speed", 0.0f, 0.0f, 9999.0f,
      "Speed at which low speed steering lock override ends (for pit navigation, units are meters/sec, 0.0 to disable)",
      true);
  speedSensitiveSteering.Init("Speed Sensitive Steering", 0.5f, 0.0f, 1.0f, nullptr, true);
  keyboardLayoutOverride.Init(
      "Keyboard Layout Override", 0, 0, 65535,
      "0 = default, 1 = try Windows conversion, 2+ = attempt to use one of the existing supported keyboard layouts",
      true);
  keyboardWeighted.Init("Keyboard Weighted", 0, 0, 1,
                        "New force-based method for keyboard controls for more natural inputs", true);
  // The flags add up: the suggested 5 is 1 + 4, foreground with the Windows key allowed, and the
  // greatest value 7 sets all three.
  keyboardFlags.Init("Keyboard Flags", 1, 0, 7,
                     "Try 5 if there are issues with multimedia keys. Add to include flag: 1=foreground, 2=exclusive, "
                     "4=allow windows key",
                     true);
  keyboardDamping.Init(
      "Keyboard Damping", 1.6f, 0.0f, 16.0f,
      "This is the damping factor for the weighted method (2.0 = critical, < 2.0 = underdamped, > 2.0 = overdamped",
      true);
  keyboardSteering.Init("Keyboard Steering", 0.2f, 0.0f, 1.0f, nullptr, true);
  keyboardThrottle.Init("Keyboard Throttle", 0.5f, 0.0f, 1.0f, nullptr, true);
  keyboardBrake.Init("Keyboard Brake", 0.5f, 0.0f, 1.0f, nullptr, true);
  keyboardClutch.Init("Keyboard Clutch", 0.2f, 0.0f, 1.0f, nullptr, true);
  mimicSteering.Init("Mimic Steering", 0, 0, 1, "Mimic AI or pitlane assistance with force feedback", true);
  gearSelectButtonHold.Init("Gear Select Button Hold", 1, 0, 1,
                            "Enable this option if using a gear select device that holds down a joystick button while "
                            "in a gear and releases all buttons in neutral (such as the Act-Labs USB Shifter)",
                            true);
  alternateNeutralActivation.Init("Alternate Neutral Activation", 0, 0, 1,
                                  "whether to select neutral if shift up & shift down are pressed simultaneously",
                                  true);
  alternateRearlookActivation.Init("Alternate Rearlook Activation", 1, 0, 1,
                                   "if left look and right look are both pressed, rearlook becomes activated", true);
  steeringWheelRange.Init("Steering Wheel Range", 270, 90, 1440, "Degrees of rotation of in-game steering wheel", true);
  minimumControllerButtons.Init(
      "Minimum Controller Buttons", 2, 0, 32,
      "Increase if not enough buttons are being accepted (meaning we need to override a driver bug)", true);
  // -FLT_MAX is the lowest float, whereas FLT_MIN would be the smallest positive one, so this
  // range sets no practical limit.
  hmdPitchExponent.Init("HMD Pitch Exponent", 1.0f, -FLT_MAX, FLT_MAX,
                        "Exponent to apply to pitch tracking.  > 1.0 makes tracking near-center slower, > 0 & < 1.0 "
                        "makes tracking near-center faster.",
                        true);
  hmdYawExponent.Init("HMD Yaw Exponent", 1.0f, -FLT_MAX, FLT_MAX,
                      "Exponent to apply to yaw tracking.  > 1.0 makes tracking near-center slower, > 0 & < 1.0 makes "
                      "tracking near-center faster.",
                      true);
  hmdRollExponent.Init("HMD Roll Exponent", 1.0f, -FLT_MAX, FLT_MAX,
                       "Exponent to apply to roll tracking.  > 1.0 makes tracking near-center slower, > 0 & < 1.0 "
                       "makes tracking near-center faster.",
                       true);
  // The sign carries the direction and the size the travel, which is why the limits are symmetric:
  // -0.15 covers as much as 0.15, but reversed.
  hmdLeftRightRange.Init("HMD Left/Right Range", 0.15f, -0.35f, 0.35f,
                         "Range to apply to left/right tracking or camera controls (0.35 = max, -0.35 = reversed max)",
                         true);
  hmdUpDownRange.Init("HMD Up/Down Range", 0.15f, -0.35f, 0.35f,
                      "Range to apply to up/down tracking or camera controls (0.35 = max, -0.35 = reversed max)", true);
  hmdForeAftRange.Init("HMD Fore/Aft Range", 0.15f, -0.35f, 0.35f,
                       "Range to apply to fore/aft tracking or camera controls (0.35 = max, -0.35 = reversed max)",
                       true);
  freelookMousePitchSpeed.Init("Freelook Mouse Pitch Speed", 0.004f, -FLT_MAX, FLT_MAX,
                               "Freelook pitch speed when using mouse.", true);
  freelookMouseYawSpeed.Init("Freelook Mouse Yaw Speed", 0.004f, -FLT_MAX, FLT_MAX,
                             "Freelook yaw speed when using mouse.", true);
  freelookKeyboardPitchSpeed.Init("Freelook Keyboard Pitch Speed", 1.5f, -FLT_MAX, FLT_MAX,
                                  "Freelook pitch speed when using keyboard.", true);
  freelookKeyboardPitchAccel.Init("Freelook Keyboard Pitch Accel", 4.0f, -FLT_MAX, FLT_MAX,
                                  "Freelook pitch acceleration when using keyboard.", true);
  freelookKeyboardPitchDecel.Init("Freelook Keyboard Pitch Decel", 4.0f, -FLT_MAX, FLT_MAX,
                                  "Freelook pitch deceleration when using keyboard.", true);
  freelookKeyboardYawSpeed.Init("Freelook Keyboard Yaw Speed", 1.5f, -FLT_MAX, FLT_MAX,
                                "Freelook yaw speed when using keyboard.", true);
  freelookKeyboardYawAccel.Init("Freelook Keyboard Yaw Accel", 4.0f, -FLT_MAX, FLT_MAX,
                                "Freelook Yaw acceleration when using keyboard.", true);
  freelookKeyboardYawDecel.Init("Freelook Keyboard Yaw Decel", 4.0f, -FLT_MAX, FLT_MAX,
                                "Freelook Yaw deceleration when using keyboard.", true);
  // Unlike the freelook speeds, the freemove speeds have 0 as their least value, so their range
  // holds no reversed movement.
  freemoveForwardSpeed.Init("Freemove Forward Speed", 2.0f, 0.0f, FLT_MAX, "Freemove Forward speed.", true);
  freemoveDownSpeed.Init("Freemove Down Speed", 2.0f, 0.0f, FLT_MAX, "Freemove Down speed.", true);
  freemoveRightSpeed.Init("Freemove Right Speed", 2.0f, 0.0f, FLT_MAX, "Freemove Right speed.", true);
}

// Each axis of each controller gets three items. The keys count controllers from 0 and the
// comments from 1: controller 0 with axis 3 has the key "Axis [00, 03] Dead Zone" and the comment
// "Controller 1 RX".
void ControllerFile::DeclareAxes() {
  for (int c = 0; c < kControllerCount; ++c) {
    for (int a = 0; a < kAxisCount; ++a) {
      AxisSettings& axis = axes[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)];
      const std::string deadZoneComment = "Controller " + std::to_string(c + 1) + " " + kAxisNames[a];
      axis.deadZone.Init(AxisKey("Axis [%2.2d, %2.2d] Dead Zone", c, a).c_str(), 0.0f, 0.0f, 1.0f,
                         deadZoneComment.c_str(), true);
      axis.sensitivity.Init(AxisKey("Axis [%2.2d, %2.2d] Sensitivity", c, a).c_str(), 0.5f, 0.0f, 1.0f, nullptr, true);
      // Only the first axis of each controller carries the hint, so the long text is not repeated
      // on every center line.
      axis.center.Init(
          AxisKey("Axis [%2.2d, %2.2d] Center", c, a).c_str(), 0.5f, 0.0f, 1.0f,
          a == 0 ? "0.0=min, 0.5=center, 1.0=max (use to correct centering or split-axis issues)" : nullptr, true);
    }
  }
}

// Declares the bindings in the order of the runs, not of the control indices, because declaration
// order decides the line order. The array is still indexed by control, so the other methods need
// not know the runs. Together the runs cover the controls 0 to 130 once each; a control left out
// would have no line, and one listed twice would be declared twice.
void ControllerFile::DeclareBindings() {
  for (const auto& [first, last] : kBindingRuns) {
    for (int control = first; control <= last; ++control) {
      const ControlInfo& info = ControlTable()[static_cast<std::size_t>(control)];
      const std::string key = std::string("Control - ") + info.fileKey;
      // The declared default is a keyboard key from the control table. A layout later changes the
      // current binding but not this default.
      bindings[static_cast<std::size_t>(control)].Init(key.c_str(), KeyBinding(info.defaultKey));
    }
  }
}

// These starting values do not depend on the device type; SetFfbDefaults later replaces those that
// have a row in its tables. The declared type is 1, a wheel, yet the declared values need not
// match the wheel column: the steering vibration frequency is 0.0 here and 0.2 there.
void ControllerFile::DeclareForceFeedback() {
  ffbDeviceType.Init("FFB Device Type", 1, 0, 3,
                     "Type of FFB controller: 0=none 1=wheel, 2=stick/custom, 3=rumble pad.", true);
  ffbEffectsLevel.Init("FFB Effects Level", 2, 0, 5,
                       "Number of FFB effects to use: 0=No Effects, 1=Low, 2=Medium, 3=High, 4=Full, 5=Custom.", true);
  ffbGain.Init("FFB Gain", 1.0f, 0.0f, 1.0f, "Strength of Force Feedback effects.  Range 0.0 to 1.0.", true);
  // One bit for each controller: 5 = 1 + 4 leaves out the first and the third.
  ffbIgnoreControllers.Init(
      "FFB Ignore Controllers", 0, 0, 7,
      "Do not use FFB on: 1=controller1, 2=controller2, 4=controller3 (or add values to ignore multiple controllers)",
      true);
  ffbThrottleFXOnSteerAxis.Init("FFB Throttle FX on steer axis", 0, 0, 1,
                                "0 = Throttle effects on throttle axis, 1 = throttle effects on steering axis.", true);
  ffbBrakeFXOnSteerAxis.Init("FFB Brake FX on steer axis", 0, 0, 1,
                             "0 = Brake effects on brake axis, 1 = brake effects on steering axis.", true);
  ffbSteerVibeFreqMult.Init(
      "FFB steer vibe freq mult", 0.0f, 0.0f, 1e8f,
      "Controls frequency of steering vibration. Recommended: 0.5 to 1.0, 0.0 disables steering vibration.", true);
  ffbSteerVibeZeroMagnitude.Init("FFB steer vibe zero magnitude", 0.12f, -1e8f, 1e8f,
                                 "Magnitude of steering vibration at 0mph (reference point).", true);
  // Magnitude is a straight line over frequency that starts at the zero magnitude. With the
  // default slope of 0 it stays at that value for every frequency.
  ffbSteerVibeSlope.Init(
      "FFB steer vibe slope", 0.0f, -1e8f, 1e8f,
      "Slope of line defining magnitude as a function of frequency (used with FFB steer vibe zero magnitude).", true);
  ffbSteerVibeWaveType.Init(
      "FFB steer vibe wave type", 0, 0, 4,
      "Type of wave to use for vibe: 0=Sine, 1=Square, 2=Triangle, 3=Sawtooth up, 4=Sawtooth down.", true);
  ffbSteerForcePrediction.Init(
      "FFB steer force prediction", 0.001f, 0.0f, 0.1f,
      "Time into the future that force is predicted, to help counteract wheel latency (0.0 to disable)", true);
  // The default is the upper limit, 100, which stands for no limiting at all.
  ffbSteerForceMaxChange.Init(
      "FFB steer force max change", 100.0f, 0.0f, 100.0f,
      "Maximum change per second based on current difference between calculated and applied force, to help avoid jerky "
      "behavior (values under 15 or so should reduce jerkiness, 100 disables)",
      true);
  ffbSteerForceNeutralRange.Init("FFB steer force neutral range", 0.03f, 0.0f, 1.0f,
                                 "Max distance from center \"neutral force\" location where forces are reduced to help "
                                 "avoid oscillation (0.0 to disable)",
                                 true);
  ffbSteerForceNeutralFunction.Init("FFB steer force neutral function", 1.0f, 0.0f, 1.0f,
                                    "Function to apply near neutral force location, in order to tune out FFB "
                                    "\"deadzone\" but keeping oscillations in check: 0.0=original, 1.0=new",
                                    true);
  ffbSteerForceExponent.Init("FFB steer force exponent", 1.0f, 0.0f, 1e8f,
                             "Steering force output \"sensitivity\".  Range 0.0 to infinity.  0.0 to 1.0 = higher "
                             "sensitivity, greater than 1.0 = lower sensitivity.",
                             true);
  // The sign decides which way the wheel pulls, so both signs lie within the range. The type table
  // uses -11500 for a wheel and 11500 for a stick.
  ffbSteerForceInputMax.Init("FFB steer force input max", -11500.0f, -1e8f, 1e8f,
                             "Recommended: 11500 (-11500 if controller pulls in the wrong direction).", true);
  ffbSteerForceOutputMax.Init("FFB steer force output max", 1.0f, -1e8f, 1e8f,
                              "Maximum force output of steering force, recommendation 0.8 to 2.0", true);
  ffbSteerForceGripFunction.Init("FFB steer force grip function", 0.55f, 0.0f, 1.0f,
                                 "Range 0.0 to 1.0 (previous hardcoded value was 1.0) - lower values will make "
                                 "steering force decrease LATER as front tire grip is lost - try 0.3",
                                 true);
  ffbSteerForceGripWeight.Init("FFB steer force grip weight", 0.8f, 0.0f, 1.0f,
                               "Range 0.0 to 1.0, recommended: 0.4 to 0.9.  How much weight is given to tire grip when "
                               "calculating steering force.",
                               true);
  ffbSteerForceGripFactor.Init("FFB steer force grip factor", 0.4f, 0.0f, 1.0f,
                               "Range 0.0 to 1.0, recommended: 0.2 to 0.6 (previously hardcoded to 0.4).  How much of "
                               "a factor the front wheel grip is on the steering weight.",
                               true);
  ffbSteerFrontGripFract.Init(
      "FFB steer front grip fract", 0.0f, 0.0f, 1.0f,
      "Range 0.0 to 1.0 (previous hardcoded value was 0.0), additional effect of front grip loss on steering force",
      true);
  ffbSteerUpdateThreshold.Init("FFB steer update threshold", 0.0f, 0.0f, 1.0f,
                               "Amount of change required to update steer force/vibe (0.0 - 1.0). Lower values = "
                               "steering force updated more frequently = lower frame rate.",
                               true);
  ffbSteerFrictionCoefficient.Init("FFB steer friction coefficient", 0.1f, -1.0f, 1.0f,
                                   "Coefficient to use for steering friction.  Range: -1.0 to 1.0", true);
  ffbSteerFrictionSaturation.Init("FFB steer friction saturation", 1.0f, 0.0f, 1.0f,
                                  "Saturation value to use for steering friction.  Range: 0 - 1.0", true);
  ffbSteerDamperCoefficient.Init("FFB steer damper coefficient", 0.1f, -1.0f, 1.0f,
                                 "Coefficient to use for steering damper.  Range: -1.0 to 1.0", true);
  ffbSteerDamperSaturation.Init("FFB steer damper saturation", 1.0f, 0.0f, 1.0f,
                                "Saturation value to use for steering damper.  Range: 0 - 1.0", true);
  // An engine frequency of 100 Hz times the default 0.1 asks for a vibration of 10 Hz; the wheel
  // default of 0.17 would make it 17 Hz.
  ffbThrottleVibeFreqMult.Init(
      "FFB throttle vibe freq mult", 0.1f, 0.0f, 1e8f,
      "Scales actual engine frequency to force FFB vibration frequency.  Suggested range: 0.10 to 0.50", true);
  ffbThrottleVibeZeroMagnitude.Init("FFB throttle vibe zero magnitude", 0.175f, -1e8f, 1e8f,
                                    "Magnitude of engine vibration at 0rpm (reference point).", true);
  ffbThrottleVibeSlope.Init(
      "FFB throttle vibe slope", 0.0f, -1e8f, 1e8f,
      "Slope of line defining magnitude as a function of frequency (used with FFB throttle vibe zero magnitude).",
      true);
  ffbThrottleVibeWaveType.Init(
      "FFB throttle vibe wave type", 0, 0, 4,
      "Type of wave to use for vibe: 0=Sine, 1=Square, 2=Triangle, 3=Sawtooth up, 4=Sawtooth down.", true);
  ffbThrottleVibeUpdateThresh.Init("FFB throttle vibe update thresh", 0.08f, 0.0f, 1.0f,
                                   "Amount of change required to update throttle vibe (0.0 - 1.0)", true);
  ffbBrakeVibeFreqMult.Init("FFB brake vibe freq mult", 0.0f, 0.0f, 1e8f,
                            "Scales actual brake rotational frequency to force feedback vibration frequency.", true);
  ffbBrakeVibeZeroMagnitude.Init("FFB brake vibe zero magnitude", 0.175f, 0.0f, 1.0f,
                                 "Magnitude of brake vibration at 0mph (reference point).", true);
  ffbBrakeVibeSlope.Init(
      "FFB brake vibe slope", 0.0f, -1e8f, 1e8f,
      "Slope of line defining magnitude as a function of frequency (used with FFB brake vibe zero magnitude).", true);
  ffbBrakeVibeWaveType.Init(
      "FFB brake vibe wave type", 0, 0, 4,
      "Type of wave to use for vibe: 0=Sine, 1=Square, 2=Triangle, 3=Sawtooth up, 4=Sawtooth down.", true);
  ffbBrakeVibeUpdateThresh.Init("FFB brake vibe update thresh", 0.05f, 0.0f, 1.0f,
                                "Amount of change required to update brake vibe (0.0 to 1.0)", true);
  ffbRumbleStripMagnitude.Init("FFB rumble strip magnitude", 0.35f, 0.0f, 1.0f,
                               "How strong the rumble strip rumble is.  Range 0.0 to 1.0, 0.0 disables effect.", true);
  // At ten wheel turns a second, the default 0.65 gives 6.5 rumbles a second.
  ffbRumbleStripFreqMult.Init("FFB rumble strip freq mult", 0.65f, 0.0f, 1e8f,
                              "Rumble stip frequency multiplier 1.0 = one rumble per wheel rev.", true);
  ffbRumbleStripWaveType.Init(
      "FFB rumble strip wave type", 0, 0, 5,
      "Type of wave to use for vibe: 0=Sine, 1=Square, 2=Triangle, 3=Sawtooth up, 4=Sawtooth down.", true);
  ffbRumbleStripPullFactor.Init(
      "FFB rumble strip pull factor", 1.5f, -1e8f, 1e8f,
      "How strongly wheel pulls right/left when running over a rumble strip. Suggested range: -1.5 to 1.5.", true);
  ffbRumbleStripUpdateThresh.Init("FFB rumble strip update thresh", 0.05f, 0.0f, 1.0f,
                                  "Amount of change required to update rumble strip effect (0.0 - 1.0)", true);
  ffbJoltMagnitude.Init("FFB jolt magnitude", 1.5f, -1e8f, 1e8f,
                        "How strong jolts from other cars (or walls) are.  Suggested Range: -2.0 to 2.0.", true);
  for (int c = 0; c < kControllerCount; ++c) {
    for (int a = 0; a < kAxisCount; ++a) {
      // Each side of the axis has its own saturation and coefficient, so a file can hold an uneven
      // spring. SetFfbDefaults makes the two sides equal again.
      AxisSpring& spring = springs[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)];
      constexpr const char* kSaturation = "DirectInput Saturation to use for spring";
      constexpr const char* kCoefficient = "DirectInput Coefficient to use for spring";
      spring.saturationPos.Init(AxisKey("FFB Joy[%2.2d] Axis[%2.2d] Spring Saturation Pos", c, a).c_str(), 1.0f, 0.0f,
                                1.0f, kSaturation, true);
      spring.coefficientPos.Init(AxisKey("FFB Joy[%2.2d] Axis[%2.2d] Spring Coefficient Pos", c, a).c_str(), 0.5f, 0.0f,
                                 1.0f, kCoefficient, true);
      spring.saturationNeg.Init(AxisKey("FFB Joy[%2.2d] Axis[%2.2d] Spring Saturation Neg", c, a).c_str(), 1.0f, 0.0f,
                                1.0f, kSaturation, true);
      spring.coefficientNeg.Init(AxisKey("FFB Joy[%2.2d] Axis[%2.2d] Spring Coefficient Neg", c, a).c_str(), 0.5f, 0.0f,
                                 1.0f, kCoefficient, true);
    }
  }
}

// Null arguments count as empty texts. The name gets the extension even if it already ends in one,
// as SaveAs does it, so the same name leads both methods to the same file.
void ControllerFile::Load(const char* name, const char* folder) {
  const std::optional<std::string> file =
      ControllerFilePath(folder != nullptr ? folder : "", name != nullptr ? name : "", ExtensionRule::kAlwaysAdd);
  // A refused name leaves the path empty. Reload then returns at once and Save reports failure, so
  // the previous profile's file is neither read nor overwritten under the new name.
  path = file.value_or("");
  Reload();
}

void ControllerFile::Reload() {
  // A file that was already read is not read again, so changes in memory survive a repeated Load
  // of it. Going from file A to B and back does read A again, because loadedPath names B by then.
  if (path.empty() || path == loadedPath) return;
  // The layout has to come before the reading, since afterwards it would overwrite the bindings
  // from the file. Any detected layout other than 2 counts as 1 here, so this step always assigns
  // real bindings. Once master defaults are in use it is left out.
  if (!masterApplied) SetDefaultBindings(DetectedLayout() == 2 ? 2 : 1);
  // Remembered only once read: a file that could not be opened is tried
  // again by the next load.
  if (ReadFile(path)) loadedPath = path;
}

// True says that the file could be opened, not that each line in it was understood. Neither path
// nor loadedPath is touched here, which lets presets use this method too.
bool ControllerFile::ReadFile(const std::string& name) {
  FileStream stream;
  if (!stream.OpenRead(name, 1)) return false;
  items.Read(stream);
  stream.Close();
  return true;
}

bool ControllerFile::Save() {
  // No path means that nothing was loaded or saved under an accepted name yet, so there is no file
  // to write.
  if (path.empty()) return false;
  FileStream stream;
  // Opening, writing and closing must all succeed. Close belongs to the test because buffered data
  // may fail to reach the disk only then.
  if (stream.OpenWriteReplacing(path, FileStream::kBackEndStandard, 1, true, true) &&
      items.Write(stream, kHeader, !masterApplied) && stream.Close())
    return true;
  // Reached from a failure at any of the three steps, so the stream may be unopened, half written
  // or not properly closed.
  stream.Reset();
  TRACE(1, "Could not write %s; the old file was kept", path.c_str());
  return false;
}

// Returns 0 on success and -1 on failure, unlike the bool of Save. The path moves to the new file
// before the writing and stays there even if that fails, so later calls of Save go to the new file
// as well.
int ControllerFile::SaveAs(const char* name, const char* folder, bool reset) {
  if (name == nullptr || folder == nullptr) return -1;
  const std::optional<std::string> file = ControllerFilePath(folder, name, ExtensionRule::kAlwaysAdd);
  // Leaving here, before any folder is made or the path is changed, keeps the current file in use
  // when the name is refused.
  if (!file) return -1;
  MakePathFolders(EscapeFileName(folder));
  path = *file;
  if (reset) {
    // Resetting comes first because it would otherwise undo the layout and the force-feedback
    // values set below. It also puts the device type back to its default, and that type then
    // selects the column in SetFfbDefaults.
    items.ResetAll();
    // Lays down a complete base of layout 1 or 2 before the detected layout is applied. Should the
    // detection give 0, the call below assigns no bindings and those of layout 1 remain; should it
    // give 3, its driving bindings go on top of layout 1.
    SetDefaultBindings(DetectedLayout() == 2 ? 2 : 1);
    ApplyDetectedDefaults(true);
  }
  return Save() ? 0 : -1;
}

// Takes over the values of a preset without making it the current file, so the next Save writes
// them to the profile's own path. loadedPath stays as well, and a Reload of the file already read
// therefore does not bring the old values back.
bool ControllerFile::LoadPreset(const char* name) {
  if (name == nullptr) return false;
  const std::optional<std::string> file =
      ControllerFilePath(config.ControllerDir, name, ExtensionRule::kAddUnlessAtEnd);
  // The path is used only if the name was accepted; a refused name and a file that cannot be
  // opened both give false.
  return file && ReadFile(*file);
}

// Both branches end in the force-feedback defaults, so a player's own values for the listed
// effects are replaced either way.
void ControllerFile::ApplyDetectedDefaults(bool useDetected) {
  if (useDetected) {
    SetDefaultBindings(DetectedLayout());
  } else {
    // Records layout 1 as the choice but leaves the bindings themselves alone.
    basicControls.Set(1);
  }
  SetFfbDefaults();
}

// Assigns the current bindings only. The declared defaults stay, so a control moved by a layout no
// longer counts as being at its default. Controls that are in neither set keep the binding they
// had.
void ControllerFile::SetDefaultBindings(int layout) {
  const int applied = basicControls.Set(std::clamp(layout, 0, 3));
  // Layout 0 is recorded but brings no bindings, so those in place remain.
  if (applied == 0) return;
  for (const LayoutBinding& set : LayoutDrivingBindings(applied))
    bindings[static_cast<std::size_t>(set.control)].value = set.binding;
  // Applied second, so the common set wins for a control that is in both.
  for (const LayoutBinding& set : LayoutCommonBindings())
    bindings[static_cast<std::size_t>(set.control)].value = set.binding;
}

void ControllerFile::SetFfbDefaults() {
  // The type serves as an index into the four columns, so it is limited to 0 to 3 first. It must
  // hold the wanted device before this method runs; a later change of type does not adjust the
  // values by itself.
  const auto type = static_cast<std::size_t>(std::clamp(ffbDeviceType.value, 0, 3));
  for (const auto& entry : kFfbIntDefaults) (this->*entry.entry).Set(entry.byType[type]);
  for (const auto& entry : kFfbFloatDefaults) (this->*entry.entry).Set(entry.byType[type]);
  for (auto& controller : springs) {
    for (AxisSpring& spring : controller) {
      // Saturation is full for every device type; only the coefficient decides how strong the
      // spring is, and 0 for a wheel or a pad takes the spring away.
      spring.saturationPos.Set(1.0f);
      spring.saturationNeg.Set(1.0f);
      spring.coefficientPos.Set(kSpringCoefficientByType[type]);
      spring.coefficientNeg.Set(kSpringCoefficientByType[type]);
    }
  }
}

// Makes the values now in memory the defaults, so they should be loaded first. From then on
// ResetAll returns to them and Reload no longer applies a layout beforehand. SaveAs with reset
// still does, since it does not look at masterApplied.
void ControllerFile::UseAsMasterDefaults() {
  items.StoreAsDefaults();
  masterApplied = true;
}
