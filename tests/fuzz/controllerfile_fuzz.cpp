// The controller file is copied between players and edited by hand: loading
// any bytes must be safe, every binding read must attach to a control
// safely, and what one load saves must load and save again to exactly the
// same file.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzinput.h"
#include "input/controlstate.h"
#include "input/keyboarddevice.h"
#include "profile/playerfile/controllerfile.h"

namespace {

// Whatever kind and code a line gave, attaching it leaves the control bound
// to a record or unbound.
void AttachEveryBinding(const ControllerFile& controller) {
  KeyboardDevice keyboard;
  InputRecordTables records;
  BuildInputRecordTables(records);
  for (const BindingOption& binding : controller.bindings) {
    ControlState control;
    control.SetBinding(binding.value, 2, keyboard, records);
    Require(control.keyCode >= 0 && control.keyCode < KeyboardDevice::kKeyCount, "a key-bound control has a key");
    control.Evaluate(keyboard);
  }
}

// Loads "?|<from>.ini" and saves it as "?|<to>.ini"; the bytes saved.
std::string LoadAndSave(const char* from, const char* to) {
  auto controller = std::make_unique<ControllerFile>();
  controller->Load(from, "?|");
  AttachEveryBinding(*controller);
  controller->path = std::string("?|") + to + ControllerFile::kExtension;
  Require(controller->Save(), "a controller file is saved whole into memory");
  return MemoryFileBytes(controller->path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteMemoryInput(data, size, "input.ini");
  const std::string first = LoadAndSave("input", "first");
  RequireSameFile("controller file", first, LoadAndSave("first", "second"));
  return 0;
}
