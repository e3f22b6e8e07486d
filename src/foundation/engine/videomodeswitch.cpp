/*
 * Checks a mode request, finds or adds the mode in the chosen driver's list, and has the current
 * device created anew for it. SetVideoMode runs these steps in order, and the first one that fails
 * ends the switch with -1. The present and desktop calls pass straight to the current device once
 * it is known to exist.
 */
#include "foundation/engine/videomodeswitch.h"

#include "foundation/engine/engine.h"
#include "foundation/engine/enginedevice.h"
#include "foundation/engine/videodriver.h"
#include "foundation/text/lasterror.h"

namespace {

// The device keeps what it needs of the request, then is created anew.
int CreateDeviceForRequest(EngineDevice& device, VideoDriver& driver, const VideoModeRequest& request) {
  // The request's values go into the device before CreateDevice runs, and they stay there if it
  // fails.
  device.modeWidth = request.width;
  device.modeHeight = request.height;
  device.modeFormatCode = request.formatCode;
  device.windowed = (request.modeFlags & VideoModeRequest::kWindowed) != 0;
  device.SetShaderLevelLimit(request.shaderLevelLimit);
  device.windowValues[0] = request.deviceWindow;
  device.windowValues[1] = request.renderWindow;
  device.windowValues[2] = request.instance;
  if (device.CreateDevice(driver, request) != 0) {
    // The third number is the format code, not the bits per pixel.
    SetError(kEngineError, "Error setting %d x %d x %d video mode", request.width, request.height,
             request.formatCode);
    return -1;
  }
  return 0;
}

// Takes the first listed mode that fits, where a refresh rate of 0 accepts any. With 800 x 600
// listed at 60 and then 75, a request for 0 picks the one at 60.
int SwitchDriver(EngineDevice& device, VideoDriver& driver, const VideoModeRequest& request) {
  std::int32_t index = 0;
  for (VideoMode* mode = driver.modes.First(); mode != nullptr; mode = driver.modes.Next(), ++index) {
    if (mode->width == request.width && mode->height == request.height && mode->formatCode == request.formatCode &&
        (request.refreshRate == 0 || mode->refreshRate == request.refreshRate)) {
      driver.currentMode = index;
      // A listed mode leaves no window size of its own; only the unlisted path below stores one.
      device.windowWidth = device.windowHeight = 0;
      return CreateDeviceForRequest(device, driver, request);
    }
  }
  // Full screen needs a listed mode, so the list stays unchanged here.
  if ((request.modeFlags & VideoModeRequest::kWindowed) == 0) return -1;
  driver.AddMode(request.width, request.height, request.formatCode, 0);
  driver.currentMode = driver.modes.Count() - 1;
  device.windowWidth = request.width;
  device.windowHeight = request.height;
  return CreateDeviceForRequest(device, driver, request);
}

// The limits themselves are still allowed. Entries 2 and 3 of the device's limits are the largest
// width and height.
bool SizeAllowed(const EngineDevice& device, const VideoModeRequest& request) {
  return request.width > 0 && request.height > 0 && request.width <= device.modeLimits[2] &&
         request.height <= device.modeLimits[3];
}

}  // namespace

int SetVideoMode(Engine& engine, int driverIndex, const VideoModeRequest& request) {
  EngineDevice* device = CurrentEngineDevice();
  VideoDriver* driver = engine.drivers.GetItemAt(driverIndex);
  // The order matters: the null tests guard the dereferences, and the size is checked before
  // SwitchDriver can touch the mode list or the device.
  if (device == nullptr || driver == nullptr || !SizeAllowed(*device, request) ||
      SwitchDriver(*device, *driver, request) != 0) {
    SetError(kEngineError, "Error setting video mode %d x %d x %d", request.width, request.height,
             request.formatCode);
    return -1;
  }
  // Reached only after the device was created, so a failed switch keeps the previous driver as
  // current.
  device->currentDriver = driver;
  return 0;
}

int PresentDevice(std::uint32_t flags) {
  EngineDevice* device = CurrentEngineDevice();
  return device != nullptr ? device->Present(flags) : 0;
}

int GetDesktopModeChecked(std::int32_t* width, std::int32_t* height, std::int32_t* code) {
  EngineDevice* device = CurrentEngineDevice();
  if (device == nullptr || !device->HasHardwareDevice()) {
    SetError(kEngineError, "Cannot get desktop mode - HW device not available.");
    return -1;
  }
  return device->GetDesktopMode(width, height, code);
}
