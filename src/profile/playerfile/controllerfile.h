#pragma once
// ControllerFile: the player's controller settings, one file per profile in
// the profile's folder (its name is the player file's "Current Control
// File"), with presets of the same format in the configuration's controller
// folder.
//
// This is the file's smallest form: the layout entry and the general input
// settings, read, written and reset like every option file; the bindings and
// the force-feedback settings belong to the input module, which extends it.
//
// File layout: the engine header line, "[CONTROLS]" and the entries in
// declaration order, each group header after an empty line. While a master
// player file supplies the defaults (masterApplied), Save writes only the
// entries that differ from them.
#include <string>

#include "foundation/options/booloption.h"
#include "foundation/options/floatoption.h"
#include "foundation/options/intoption.h"
#include "foundation/options/optionlist.h"
#include "foundation/options/optionsection.h"
#include "foundation/options/shortoption.h"

class ControllerFile {
 public:
  static constexpr const char* kHeader = "[CONTROLS]";
  static constexpr const char* kExtension = ".ini";

  // Declares every entry with its default.
  ControllerFile();
  virtual ~ControllerFile() = default;
  ControllerFile(const ControllerFile&) = delete;
  ControllerFile& operator=(const ControllerFile&) = delete;

  // path = folder + name + ".ini"; then Reload. A name that leads out of the
  // folder ("..", absolute, a device) is refused with a trace line: path
  // becomes empty, so nothing is read or saved.
  virtual void Load(const char* name, const char* folder);
  // Reads the file at path unless it is the path loaded last (exact
  // comparison); a file that cannot be opened changes nothing.
  virtual void Reload();
  // Writes the file at path, replacing the old one only when every line was
  // written. False (the old file kept) otherwise.
  virtual bool Save();
  // path = folder + name + ".ini" with the folders created; with reset every
  // entry goes back to its default and the detected layout is applied; then
  // Save. -1 for a null name or folder, a name that leads out of the folder
  // or a failed write, else 0.
  virtual int SaveAs(const char* name, const char* folder, bool reset);
  // Reads the preset of that name (".ini" added unless the name ends with
  // it) from the configuration's controller folder; path and defaults stay.
  // False when the preset cannot be opened.
  virtual bool LoadPreset(const char* name);
  // With useDetected the layout of the detected controllers, otherwise the
  // keyboard layout (1).
  virtual void ApplyDefaults(bool useDetected);
  // 2 when the first game controller is in use, 3 when the second is,
  // otherwise 1 (the keyboard). This form knows no controllers.
  virtual int DetectedLayout() const { return 1; }
  // Stores the layout (clamped to 0 to 3) in "Basic Controls".
  virtual void SetDefaultBindings(int layout);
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

 private:
  void Declare();
  // Reads every entry from the file; false when it cannot be opened.
  bool ReadFile(const std::string& name);
};
