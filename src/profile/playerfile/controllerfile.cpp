#include "profile/playerfile/controllerfile.h"

#include <algorithm>
#include <cfloat>
#include <optional>

#include "app/config.h"
#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "foundation/base/trace.h"

namespace {

// folder + name + ".ini", or nothing when the name would lead out of the
// folder: the name comes from a player file, which anyone may edit.
std::optional<std::string> ControllerFilePath(const std::string& folder, std::string name) {
  const char* extension = StrIStr(name.c_str(), ControllerFile::kExtension);
  if (extension == nullptr || extension[4] != '\0') name += ControllerFile::kExtension;
  std::optional<std::string> joined = JoinFileNameInside(folder, name);
  if (!joined) TRACE(1, "Refused the controller file \"%s\": not a file name inside %s", name.c_str(), folder.c_str());
  return joined;
}

}  // namespace

ControllerFile::ControllerFile() { Declare(); }

void ControllerFile::Declare() {
  items.SetCurrent(true);
  basicSection.Init("Basic Controls");
  basicControls.Init("Basic Controls", 0, 0, 3, nullptr, true);
  generalSection.Init("General Controls");
  analogControlFilter.Init("Analog Control Filter", 0, 0, 31,
                           "0 = off, 31 = on, or add which inputs you want filtered 1=throttle, 2=brake, 4=handbrake, "
                           "8=steering, 16=clutch",
                           true);
  filterSamples.Init("Filter Samples", 3, 3, 10, "how many samples to use (3-10, lowest and highest are thrown out)",
                     true);
  resetFFBTime.Init("Reset FFB Time", 0.0f, 0.0f, 100.0f, "reset force feedback every X seconds (0 to disable)", true);
  fixedRateInputs.Init("Fixed Rate Inputs", 1, 0, 1,
                       "whether to sample joystick/wheel inputs in a thread for better precision", true);
  autoReverse.Init("Auto Reverse", 0, 0, 1,
                   "If auto-shifting and holding brakes, will shift into reverse and reverse throttle/brake "
                   "temporarily",
                   true);
  steerRatioSpeed.Init("Steer Ratio Speed", 0.0f, 0.0f, 9999.0f,
                       "Speed at which low speed steering lock override ends (for pit navigation, units are "
                       "meters/sec, 0.0 to disable)",
                       true);
  speedSensitiveSteering.Init("Speed Sensitive Steering", 0.5f, 0.0f, 1.0f, nullptr, true);
  keyboardLayoutOverride.Init("Keyboard Layout Override", 0, 0, 65535,
                              "0 = default, 1 = try Windows conversion, 2+ = attempt to use one of the existing "
                              "supported keyboard layouts",
                              true);
  keyboardWeighted.Init("Keyboard Weighted", 0, 0, 1,
                        "New force-based method for keyboard controls for more natural inputs", true);
  keyboardFlags.Init("Keyboard Flags", 1, 0, 7,
                     "Try 5 if there are issues with multimedia keys. Add to include flag: 1=foreground, "
                     "2=exclusive, 4=allow windows key",
                     true);
  items.SetCurrent(false);
}

void ControllerFile::Load(const char* name, const char* folder) {
  const std::optional<std::string> file =
      ControllerFilePath(folder != nullptr ? folder : "", name != nullptr ? name : "");
  path = file.value_or("");
  Reload();
}

void ControllerFile::Reload() {
  if (path.empty() || path == loadedPath) return;
  loadedPath = path;
  ReadFile(path);
}

bool ControllerFile::ReadFile(const std::string& name) {
  FileStream stream;
  if (!stream.OpenRead(name, 1)) return false;
  items.Read(stream);
  stream.Close();
  return true;
}

bool ControllerFile::Save() {
  if (path.empty()) return false;
  FileStream stream;
  if (stream.OpenWriteReplacing(path, FileStream::kBackEndStandard, 1, true, true) &&
      items.Write(stream, kHeader, !masterApplied) && stream.Close())
    return true;
  stream.Reset();
  TRACE(1, "Could not write %s; the old file was kept", path.c_str());
  return false;
}

int ControllerFile::SaveAs(const char* name, const char* folder, bool reset) {
  if (name == nullptr || folder == nullptr) return -1;
  const std::optional<std::string> file = ControllerFilePath(folder, name);
  if (!file) return -1;
  MakePathFolders(EscapeFileName(folder));
  path = *file;
  if (reset) {
    items.ResetAll();
    ApplyDefaults(true);
  }
  return Save() ? 0 : -1;
}

bool ControllerFile::LoadPreset(const char* name) {
  if (name == nullptr) return false;
  const std::optional<std::string> file = ControllerFilePath(config.ControllerDir, name);
  return file && ReadFile(*file);
}

void ControllerFile::ApplyDefaults(bool useDetected) {
  if (useDetected) {
    SetDefaultBindings(DetectedLayout());
  } else {
    basicControls.Set(1);
  }
}

void ControllerFile::SetDefaultBindings(int layout) { basicControls.Set(std::clamp(layout, 0, 3)); }

void ControllerFile::UseAsMasterDefaults() {
  items.StoreAsDefaults();
  masterApplied = true;
}
