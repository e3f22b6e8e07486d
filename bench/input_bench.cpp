// The input module's per-frame and set-up work.
// Targets (one core): ApplyControlModes (all 131 controls attached) below
// 20 us; loading a whole controller file (about 560 lines) below 2 ms; one
// frame's keyboard poll and the three slot updates below 20 us; the
// driver's inputs at a physics time with sampling on, 360 calls a simulated
// second, p99 below 2 us; one frame's processing of the 131 controls below
// 5 us; one frame's force-feedback update below 20 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/osman.h"
#include "input/hwinput.h"
#include "platform/hapticdevice.h"
#include "platform/virtualjoystick.h"
#include "platform/windowsystem.h"
#include "tempfolder.h"

namespace {

// An input module over a headless window system, with the keyboard set up
// and three virtual controllers in its slots.
struct InputRig {
  explicit InputRig(bool sampling = false) {
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    osMan.hasFocus = true;
    for (auto& controller : controllers) {
      controller = std::make_unique<platform::VirtualJoystick>();
      controller->Attach("Bench Wheel", 8, 32, 4);
    }
    input.Controller().fixedRateInputs.Set(sampling ? 1 : 0);
    input.runSamplingThread = false;
    input.gameClock = [this] { return clock; };
    input.realClock = [] { return 0.0; };
    input.Enter();
    input.Setup();
    input.Init();
  }
  ~InputRig() { input.Exit(); }

  std::array<std::unique_ptr<platform::VirtualJoystick>, 3> controllers;
  HWInput input;
  double clock = 0.0;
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

// One simulated second: a sample every 9 ms and a request every 1/360 s,
// each request timed; p99 is the 99th percentile of the requests in µs.
void BM_GetInputsAtSampling(benchmark::State& state) {
  InputRig rig(true);
  std::vector<double> times;
  times.reserve(360);
  std::vector<double> all;
  for (auto _ : state) {
    times.clear();
    for (int step = 0; step < 360; ++step) {
      rig.clock += 1.0 / 360.0;
      if (step % 3 == 0) {
        auto lock = rig.input.LockInput();
        rig.input.TakeSample();
      }
      DriverInputs out;
      const auto start = std::chrono::steady_clock::now();
      rig.input.GetInputsAt(1.0f / 360.0f, out, rig.clock - 0.004);
      times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      benchmark::DoNotOptimize(out);
    }
    all.insert(all.end(), times.begin(), times.end());
  }
  std::sort(all.begin(), all.end());
  if (!all.empty()) state.counters["p99_us"] = all[all.size() * 99 / 100];
}

void BM_ProcessControls(benchmark::State& state) {
  InputRig rig;
  for (auto _ : state) rig.input.ProcessControls();
  benchmark::DoNotOptimize(rig.input.controls);
}

// Every effect of level 4 on the first controller, with a car on the move.
void BM_UpdateEffects(benchmark::State& state) {
  InputRig rig;
  ControllerFile& file = rig.input.Controller();
  file.bindings[2].value = InputBinding(AxisHalfCode(0, 1));
  file.bindings[3].value = InputBinding(AxisHalfCode(0, 0));
  file.ffbEffectsLevel.Set(4);
  file.ffbBrakeVibeFreqMult.Set(1.0f);
  rig.input.ApplyControlModes();
  rig.input.slots[0].haptic = std::make_unique<platform::RecordingHaptic>(2, nullptr);
  rig.input.SetupForceFeedback();
  FeedbackReadings car;
  car.wheelCounts = {true, true, true, true};
  car.wheelSpin = {40.0, 40.0, 40.0, 40.0};
  car.surface = {22, 17, 17, 17};
  car.steeringTorque = 1500.0;
  car.engineSpeed = 600.0;
  car.brake = 0.3;
  double torque = 0.0;
  for (auto _ : state) {
    car.steeringTorque = 1500.0 + (torque += 37.0);
    rig.input.forceFeedback.AddImpulse({100.0, 0.0, 50.0}, {0.0, 0.0, 0.0});
    rig.input.UpdateForceFeedback(car, {false, 0.01});
  }
  benchmark::DoNotOptimize(rig.input.forceFeedback.effects);
}

BENCHMARK(BM_ApplyControlModes);
BENCHMARK(BM_GetInputsAtSampling);
BENCHMARK(BM_ProcessControls);
BENCHMARK(BM_UpdateEffects);
BENCHMARK(BM_LoadControllerFile);
BENCHMARK(BM_FrameDevices);

}  // namespace
