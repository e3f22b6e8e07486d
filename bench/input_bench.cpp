// The input module's per-frame and set-up work.
// Targets (one core): ApplyControlModes (all 131 controls attached) below
// 20 us; loading a whole controller file (about 560 lines) below 2 ms; one
// frame's keyboard poll and the three slot updates below 20 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/osman.h"
#include "input/hwinput.h"
#include "platform/virtualjoystick.h"
#include "platform/windowsystem.h"
#include "tempfolder.h"

namespace {

// An input module over a headless window system, with the keyboard set up
// and three virtual controllers in its slots.
struct InputRig {
  InputRig() {
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    osMan.hasFocus = true;
    for (auto& controller : controllers) {
      controller = std::make_unique<platform::VirtualJoystick>();
      controller->Attach("Bench Wheel", 8, 32, 4);
    }
    input.Controller().fixedRateInputs.Set(0);
    input.realClock = [] { return 0.0; };
    input.Enter();
    input.Setup();
    input.Init();
  }
  ~InputRig() { input.Exit(); }

  std::array<std::unique_ptr<platform::VirtualJoystick>, 3> controllers;
  HWInput input;
};

void BM_ApplyControlModes(benchmark::State& state) {
  InputRig rig;
  for (auto _ : state) rig.input.ApplyControlModes();
  benchmark::DoNotOptimize(rig.input.controls);
}

void BM_LoadControllerFile(benchmark::State& state) {
  TempFolder folder;
  {
    ControllerFile written;
    written.SaveAs("Full", folder.folder().c_str(), false);
  }
  for (auto _ : state) {
    ControllerFile file;
    file.Load("Full", folder.folder().c_str());
    benchmark::DoNotOptimize(file.bindings);
  }
}

void BM_FrameDevices(benchmark::State& state) {
  InputRig rig;
  for (auto _ : state) rig.input.UpdateDevices(0.01f);
  benchmark::DoNotOptimize(rig.input.records);
}

BENCHMARK(BM_ApplyControlModes);
BENCHMARK(BM_LoadControllerFile);
BENCHMARK(BM_FrameDevices);

}  // namespace
