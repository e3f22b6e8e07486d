#pragma once
// An input module as the program builds it, over a headless window system
// with the focus, and with the test's own real-time clock.
#include <memory>

#include "app/osman.h"
#include "input/hwinput.h"
#include "platform/windowsystem.h"

class HWInputRig {
 public:
  HWInputRig() {
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    osMan.hasFocus = true;
    input = std::make_unique<HWInput>();
    input->realClock = [this] { return now; };
    input->Controller().fixedRateInputs.Set(0);
  }
  virtual ~HWInputRig() {
    input->Exit();
    osMan.hasFocus = false;
  }

  // Enter and Setup, as at program start.
  void Start() {
    input->Enter();
    input->Setup();
  }
  void Key(int scanCode, bool down) {
    platform::WindowEvent event;
    event.kind = down ? platform::WindowEventKind::KeyDown : platform::WindowEventKind::KeyUp;
    event.scanCode = scanCode;
    osMan.Windows().Inject(event);
    for (platform::WindowEvent taken; osMan.Windows().PollEvent(taken);) {
    }
  }
  // One frame of the module.
  void Frame(float seconds = 0.1f) {
    now += seconds;
    input->UpdateDevices(seconds);
    input->ProcessControls();
  }

  std::unique_ptr<HWInput> input;
  double now = 0.0;
};
