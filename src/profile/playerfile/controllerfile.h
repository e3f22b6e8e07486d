#pragma once
// ControllerFile: the player's controller settings, one file per profile in
// the profile's folder (its name is the player file's "Current Control
// File"), with presets of the same format in the configuration's controller
// folder: the layout, the general input settings, the calibration of every
// controller axis, one binding per game control and the force-feedback
// settings.
//
// File layout: the engine header line, "[CONTROLS]" and the entries in
// declaration order, each group header after an empty line. While a master
// player file supplies the defaults (masterApplied), Save writes only the
// entries that differ from them.
#include <array>
#include <string>

#include "foundation/options/booloption.h"
#include "foundation/options/floatoption.h"
#include "foundation/options/intoption.h"
#include "foundation/options/optionlist.h"
#include "foundation/options/optionsection.h"
#include "foundation/options/shortoption.h"
#include "profile/playerfile/bindingoption.h"
#include "profile/playerfile/controltable.h"

// The calibration of one controller axis.
struct AxisSettings {
  FloatOption deadZone;
  FloatOption sensitivity;
  FloatOption center;
};

// The spring of one controller axis, for each direction.
struct AxisSpring {
  FloatOption saturationPos;
  FloatOption coefficientPos;
  FloatOption saturationNeg;
  FloatOption coefficientNeg;
};

class ControllerFile {
 public:
  static constexpr const char* kHeader = "[CONTROLS]";
  static constexpr const char* kExtension = ".ini";

  // Declares every entry with its default.
  ControllerFile();
  virtual ~ControllerFile() = default;
  ControllerFile(const ControllerFile&) = delete;
  ControllerFile& operator=(const ControllerFile&) = delete;

  // path = folder + name + ".ini" (".ini" is added even to a name that ends
  // with it); then Reload. A name that leads out of the folder ("..",
  // absolute, a device) is refused with a trace line: path becomes empty, so
  // nothing is read or saved.
  void Load(const char* name, const char* folder);
  // Unless path is the one read last (exact comparison): the layout's
  // default bindings (2 with a first controller, else 1; not while a master
  // player file gave the defaults), then the file's entries. A file that
  // cannot be opened changes nothing further and is tried again next time.
  void Reload();
  // Writes the file at path, replacing the old one only when every line was
  // written. False (the old file kept) otherwise.
  bool Save();
  // path = folder + name + ".ini" with the folders created; with reset every
  // entry goes back to its default and the detected layout is applied; then
  // Save. -1 for a null name or folder, a name that leads out of the folder
  // or a failed write, else 0.
  int SaveAs(const char* name, const char* folder, bool reset);
  // Reads the preset of that name from the configuration's controller
  // folder (".ini" added unless the name's first ".ini" is its end); path
  // and defaults stay. False when the preset cannot be opened.
  bool LoadPreset(const char* name);
  // With useDetected the layout of the detected controllers, otherwise only
  // "Basic Controls" := 1; then the force-feedback defaults.
  void ApplyDetectedDefaults(bool useDetected);
  // 2 when the first game controller is in use, 3 when the second is,
  // otherwise 1 (the keyboard). This form knows no controllers.
  virtual int DetectedLayout() const { return 1; }
  // Stores the layout (clamped to 0 to 3) in "Basic Controls" and gives the
  // controls the layout's bindings; layout 0 changes no binding.
  void SetDefaultBindings(int layout);
  // The force-feedback entries for the current "FFB Device Type".
  void SetFfbDefaults();
  // The current values become the defaults, and masterApplied is set.
  void UseAsMasterDefaults();

  OptionList items;
  std::string path;
  std::string loadedPath;
  bool masterApplied = false;

  OptionSection basicSection;
  IntOption basicControls;
  OptionSection generalSection;
  IntOption analogControlFilter;
  IntOption filterSamples;
  FloatOption resetFFBTime;
  BoolOption fixedRateInputs;
  IntOption autoReverse;
  FloatOption steerRatioSpeed;
  FloatOption speedSensitiveSteering;
  ShortOption keyboardLayoutOverride;
  BoolOption keyboardWeighted;
  IntOption keyboardFlags;
  FloatOption keyboardDamping;
  FloatOption keyboardSteering;
  FloatOption keyboardThrottle;
  FloatOption keyboardBrake;
  FloatOption keyboardClutch;
  BoolOption mimicSteering;
  BoolOption gearSelectButtonHold;
  BoolOption alternateNeutralActivation;
  BoolOption alternateRearlookActivation;
  IntOption steeringWheelRange;
  IntOption minimumControllerButtons;
  FloatOption hmdPitchExponent;
  FloatOption hmdYawExponent;
  FloatOption hmdRollExponent;
  FloatOption hmdLeftRightRange;
  FloatOption hmdUpDownRange;
  FloatOption hmdForeAftRange;
  FloatOption freelookMousePitchSpeed;
  FloatOption freelookMouseYawSpeed;
  FloatOption freelookKeyboardPitchSpeed;
  FloatOption freelookKeyboardPitchAccel;
  FloatOption freelookKeyboardPitchDecel;
  FloatOption freelookKeyboardYawSpeed;
  FloatOption freelookKeyboardYawAccel;
  FloatOption freelookKeyboardYawDecel;
  FloatOption freemoveForwardSpeed;
  FloatOption freemoveDownSpeed;
  FloatOption freemoveRightSpeed;
  OptionSection joystickSection;
  // By controller (0-2) and axis (X, Y, Z, RX, RY, RZ, S0, S1).
  std::array<std::array<AxisSettings, kAxisCount>, kControllerCount> axes;
  OptionSection inputSection;
  // By control index, whatever the line's place in the file.
  std::array<BindingOption, kControlCount> bindings;
  OptionSection forceFeedbackSection;
  IntOption ffbDeviceType;
  IntOption ffbEffectsLevel;
  FloatOption ffbGain;
  IntOption ffbIgnoreControllers;
  IntOption ffbThrottleFXOnSteerAxis;
  IntOption ffbBrakeFXOnSteerAxis;
  FloatOption ffbSteerVibeFreqMult;
  FloatOption ffbSteerVibeZeroMagnitude;
  FloatOption ffbSteerVibeSlope;
  IntOption ffbSteerVibeWaveType;
  FloatOption ffbSteerForcePrediction;
  FloatOption ffbSteerForceMaxChange;
  FloatOption ffbSteerForceNeutralRange;
  FloatOption ffbSteerForceNeutralFunction;
  FloatOption ffbSteerForceExponent;
  FloatOption ffbSteerForceInputMax;
  FloatOption ffbSteerForceOutputMax;
  FloatOption ffbSteerForceGripFunction;
  FloatOption ffbSteerForceGripWeight;
  FloatOption ffbSteerForceGripFactor;
  FloatOption ffbSteerFrontGripFract;
  FloatOption ffbSteerUpdateThreshold;
  FloatOption ffbSteerFrictionCoefficient;
  FloatOption ffbSteerFrictionSaturation;
  FloatOption ffbSteerDamperCoefficient;
  FloatOption ffbSteerDamperSaturation;
  FloatOption ffbThrottleVibeFreqMult;
  FloatOption ffbThrottleVibeZeroMagnitude;
  FloatOption ffbThrottleVibeSlope;
  IntOption ffbThrottleVibeWaveType;
  FloatOption ffbThrottleVibeUpdateThresh;
  FloatOption ffbBrakeVibeFreqMult;
  FloatOption ffbBrakeVibeZeroMagnitude;
  FloatOption ffbBrakeVibeSlope;
  IntOption ffbBrakeVibeWaveType;
  FloatOption ffbBrakeVibeUpdateThresh;
  FloatOption ffbRumbleStripMagnitude;
  FloatOption ffbRumbleStripFreqMult;
  IntOption ffbRumbleStripWaveType;
  FloatOption ffbRumbleStripPullFactor;
  FloatOption ffbRumbleStripUpdateThresh;
  FloatOption ffbJoltMagnitude;
  std::array<std::array<AxisSpring, kAxisCount>, kControllerCount> springs;

 private:
  void Declare();
  void DeclareGeneral();
  void DeclareAxes();
  void DeclareBindings();
  void DeclareForceFeedback();
  // Reads every entry from the file; false when it cannot be opened.
  bool ReadFile(const std::string& name);
};
