// The video manager's start-up and video-mode side: the engine, the display
// driver and mode from Config.ini, the window and the user-interface area.
#include <string>

#include "app/config.h"
#include "app/osman.h"
#include "app/services/menus.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginefolders.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/videodriver.h"
#include "foundation/engine/videomodeswitch.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/windowsystem.h"
#include "scene/adapteridentifier.h"
#include "scene/vidman.h"

#include "scene/loadscreen.h"

namespace {

constexpr const char* kErrorCaption = "Karvel 2 Error";
// Used when neither the driver nor the desktop gives a mode.
constexpr std::int32_t kFallbackWidth = 640;
constexpr std::int32_t kFallbackHeight = 480;
constexpr std::int32_t kFallbackRefresh = 60;
// ChooseVideoMode leaves this value in place when neither the desktop nor a listed mode gives a
// format; InitVideoDriver then asks the engine for format 8.
constexpr std::int32_t kUnknownFormat = 255;
constexpr std::int32_t kR5G6B5Format = 6;

// A custom size counts only in a window and with both sides above 0: 1280 x 0, or 1280 x 720 on a
// full screen, is ignored. Choosing the mode, recording it and starting the driver all ask here,
// so they agree on which size rules.
bool HasCustomWindow() {
  return config.WindowedMode && config.CustomVidRes.width > 0 && config.CustomVidRes.height > 0;
}

// The engine's errors reach the player in a box while a real device draws.
int ShowEngineError(std::int32_t /*code*/, const char* text) {
  // The cast gives null on the null device, so a run that draws nothing gets no box. The result
  // tells the engine whether the text was shown: 1 if so, else 0.
  const auto* device = dynamic_cast<const vornGraphicsDevice*>(CurrentEngineDevice());
  if (device == nullptr || osMan.Windows().IsHeadless()) return 0;
  osMan.Windows().ShowMessageBox(kErrorCaption, text);
  return 1;
}

}  // namespace

// Returns CreateEngine's result, 0 for success. Enter may call it up to three times: for the
// drawing device, for the null device if that fails, and for the null device again if the video
// mode is refused.
int VidMan::StartEngine(bool hardware) {
  EngineStartParams params;
  // The drawing device reads the shader files of the shader folder and the
  // core archive as it is set up; the null device draws nothing and reads
  // none.
  params.flags = hardware ? EngineStartParams::kLoadShaders : EngineStartParams::kBaseDevice;
  params.Set(config.MinimumVidRes.width, config.MinimumVidRes.height, config.MaximumVidRes.width,
             config.MaximumVidRes.height);
  params.SetPathA(config.ShadersDir.c_str());
  params.SetPathB("CORESHADERS.MAS");
  return CreateEngine(&engine_, params);
}

// Returns 0 with a running engine, on the drawing or the null device, and 1 when no session is
// possible. The order matters: the engine lists the drivers, the driver gives the mode, the mode
// gives the window's size, and the window has to exist before the driver can draw in it.
int VidMan::Enter() {
  Entered("Enter");
  clockWatch = CreateEngineTimer(1);
  platform::WindowSystem& windows = osMan.Windows();
  // Only a run without a window system draws nothing from the start; any
  // other tries the OpenGL device and falls back to drawing nothing.
  bool hardware = !windows.IsHeadless();
  if (hardware && StartEngine(true) != 0) {
    TRACE(1, "No OpenGL device (%s): the session runs on the null device", lastError.errorText);
    hardware = false;
  }
  if (!hardware && StartEngine(false) != 0) {
    TRACE(1, "Could not start the engine: %s", lastError.errorText);
    if (!windows.IsHeadless()) windows.ShowMessageBox(kErrorCaption, lastError.errorText);
    return 1;
  }
  SetErrorCallback(ShowEngineError, -32);
  osMan.ShowSplash("", false);
  // The upper limit is tested only when there are drivers: VideoDriver=3 with two drivers becomes
  // 0, while with an empty list it stays 3 and SelectDisplayDriver ignores it.
  if (config.VideoDriver < 0 || (GetDriverCount() > 0 && config.VideoDriver >= GetDriverCount())) {
    TRACE(1, "Config.ini VideoDriver=%d names no display driver: driver 0 is used", config.VideoDriver);
    config.VideoDriver = 0;
  }
  SelectDisplayDriver(config.VideoDriver);
  if (hardware) CheckConfiguredDisplay();
  // These start values matter: ChooseVideoMode writes just what it finds out, so a refresh rate it
  // can't tell stays at 60.
  std::int32_t w = kFallbackWidth, h = kFallbackHeight, format = kUnknownFormat, refresh = kFallbackRefresh;
  ChooseVideoMode(w, h, format, refresh);
  if (osMan.CreateWindows(w, h, config.WindowedMode) != 0) return 1;
  // SetVideoMode records the screen before InitVideoDriver builds its request from it, and a
  // refusal by either one gives up the drawing device.
  if (hardware && (SetVideoMode(w, h, format, refresh) != 0 || InitVideoDriver() != 0)) {
    TRACE(1, "No OpenGL video mode (%s): the session runs on the null device", lastError.errorText);
    ShutdownEngine(engine_);
    engine_ = nullptr;
    // The driver belongs to the list of the engine just shut down, so the pointer must not outlive
    // it. The null engine goes on without a selected driver.
    displayDriver = nullptr;
    hardware = false;
    if (StartEngine(false) != 0) {
      TRACE(1, "Could not start the engine: %s", lastError.errorText);
      return 1;
    }
  }
  // Covers both ways to the null device, a failed engine start and a refused mode. SetVideoMode
  // may not have run, so the screen members and the interface area are filled here.
  if (!hardware) {
    // Nothing is shown: the screen is the window asked for.
    width = w;
    height = h;
    pixelFormat = format;
    refreshRate = refresh;
    ApplyUserInterfaceArea();
  }
  if (hardware) ClearBothBuffers();
  engineFolders.screenshotFolder = config.ScreenShotsDir;
  // Reads the member, not the local: by now one of the two paths has set it. The render targets
  // come after this, when the device and the interface area are settled.
  if (pixelFormat == kR5G6B5Format) SetTextureCreateMode(1);
  Linked<AppUIService>().CreateRenderTargets();
  return 0;
}

// Black, shown once and black again: neither buffer holds what the card had
// before the program started.
void VidMan::ClearBothBuffers() {
  constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.ClearRect(0, nullptr, kOpaqueBlack);
  PresentDevice(0);
  device.ClearRect(0, nullptr, kOpaqueBlack);
}

// The display settings of Config.ini name the adapter by its identifier; a
// first start (no identifier yet), a changed card or a mode the driver lost
// take driver 0 in the desktop's mode, and Config.ini keeps the choice.
void VidMan::CheckConfiguredDisplay() {
  const std::string adapter = AdapterIdentifier(engine_, config.VideoDriver);
  // A driver that lists no modes doesn't count as having lost one; otherwise a desktop-only driver
  // would have its settings chosen anew at every start.
  const bool modeMissing = displayDriver != nullptr && displayDriver->modes.Count() > 0 &&
                           displayDriver->GetMode(config.VideoMode) == nullptr;
  if (adapter == config.VideoGUID && !modeMissing) return;
  TRACE(1, "Needed to run config program, but failed to create process");
  SelectDisplayDriver(0);
  std::int32_t w = 0, h = 0, code = 0;
  std::int32_t mode = 0;
  // Without a driver or a readable desktop the mode stays 0.
  if (displayDriver != nullptr && GetDesktopModeChecked(&w, &h, &code) == 0) mode = displayDriver->FindMode(w, h, code, 0);
  config.VideoDriver = 0;
  config.VideoMode = mode;
  // Stores driver 0's own identifier, the one the next start compares with, so an unchanged card
  // passes the test above. If saving fails, this session still runs with the new choice.
  config.SetVideoGUID(AdapterIdentifier(engine_, 0).c_str());
  TRACE(1, "Display settings chosen anew: driver 0, mode %d, adapter %s", mode, config.VideoGUID.c_str());
  if (!config.Save()) TRACE(1, "Could not store the display settings in %s", config.fileName.c_str());
}

// Tries the custom window first, then the configured mode, then the desktop. Where none applies,
// the caller's values stay as they were, so they must be set before the call.
void VidMan::ChooseVideoMode(std::int32_t& w, std::int32_t& h, std::int32_t& format, std::int32_t& refresh) {
  std::int32_t desktopW = 0, desktopH = 0, desktopCode = 0;
  const bool desktop = displayDriver != nullptr && GetDesktopModeChecked(&desktopW, &desktopH, &desktopCode) == 0;
  if (HasCustomWindow()) {
    w = config.CustomVidRes.width;
    h = config.CustomVidRes.height;
    if (desktop) format = desktopCode;
  } else if (displayDriver != nullptr && displayDriver->GetMode(config.VideoMode) != nullptr) {
    GetModeInfo(config.VideoMode, w, h, format, refresh);
  } else if (desktop) {
    // A driver that lists no modes (a window on the desktop only).
    w = desktopW;
    h = desktopH;
    format = desktopCode;
  }
  if (displayDriver == nullptr && config.VideoMode != 0 && !HasCustomWindow())
    TRACE(2, "No display driver: the %d x %d screen is used", w, h);
}

// A number out of range keeps the present driver. The count is 0 without an engine, so this test
// also keeps the list from being read through a null engine_.
void VidMan::SelectDisplayDriver(int n) {
  if (n < 0 || n >= GetDriverCount()) return;
  driverIndex = n;
  displayDriver = engine_->drivers.GetItemAt(n);
}

std::int32_t VidMan::GetDriverCount() const { return engine_ != nullptr ? engine_->drivers.Count() : 0; }

std::int32_t VidMan::GetModeCount() const { return displayDriver != nullptr ? displayDriver->modes.Count() : 1; }

// Leaves all four outputs untouched when there is no driver or no such mode; the caller must give
// them values first.
void VidMan::GetModeInfo(std::int32_t n, std::int32_t& w, std::int32_t& h, std::int32_t& format,
                         std::int32_t& refresh) const {
  const VideoMode* mode = displayDriver != nullptr ? displayDriver->GetMode(n) : nullptr;
  if (mode == nullptr) return;
  w = mode->width;
  h = mode->height;
  format = mode->formatCode;
  refresh = mode->refreshRate;
}

std::int32_t VidMan::GetModeBitDepth(std::int32_t n) const {
  const VideoMode* mode = displayDriver != nullptr ? displayDriver->GetMode(n) : nullptr;
  return mode != nullptr ? mode->bitsPerPixel : 16;
}

std::int32_t VidMan::GetCurrentModeBitDepth() const { return GetModeBitDepth(config.VideoMode); }

// Looks for an exact match of all four values, first on the selected driver and then on the
// others. A match elsewhere leaves that driver selected, because the index returned counts in its
// mode list. Returns -1 when nothing matches.
std::int32_t VidMan::FindVideoMode(std::int32_t w, std::int32_t h, std::int32_t format, std::int32_t refresh) {
  const std::int32_t drivers = GetDriverCount();
  if (drivers == 0) return -1;
  auto search = [&]() -> std::int32_t {
    if (displayDriver == nullptr) return -1;
    for (std::int32_t n = 0; n < displayDriver->modes.Count(); ++n) {
      const VideoMode* mode = displayDriver->GetMode(n);
      if (mode != nullptr && mode->width == w && mode->height == h && mode->formatCode == format &&
          mode->refreshRate == refresh)
        return n;
    }
    return -1;
  };
  // Kept apart because SelectDisplayDriver changes driverIndex during the loop.
  const std::int32_t original = driverIndex;
  std::int32_t found = search();
  for (std::int32_t i = 1; found < 0 && i < drivers; ++i) {
    // Puts driver 0 in the place of the one already searched, so no driver is searched twice: with
    // three drivers and driver 2 selected, i = 1 tries driver 1 and i = 2 tries driver 0.
    SelectDisplayDriver(i == original ? 0 : i);
    found = search();
  }
  return found;
}

// Only records the screen and picks the driver; the device itself switches in InitVideoDriver. A
// custom window skips the search, so its modeIndex is read back after the switch.
int VidMan::SetVideoMode(std::int32_t w, std::int32_t h, std::int32_t format, std::int32_t refresh) {
  if (HasCustomWindow()) {
    width = config.CustomVidRes.width;
    height = config.CustomVidRes.height;
  } else {
    modeIndex = FindVideoMode(w, h, format, refresh);
    // A window on the desktop may take a size the driver does not list.
    if (modeIndex < 0 && !config.WindowedMode) return 1;
    width = w;
    height = h;
  }
  pixelFormat = format;
  refreshRate = refresh;
  ApplyUserInterfaceArea();
  return 0;
}

void VidMan::ApplyUserInterfaceArea() {
  ui = ComputeUserInterfaceArea(width, height, config.WidescreenUI);
  screenWidth = ui.width;
  screenHeight = ui.height;
  screenOffsetX = ui.x;
  screenOffsetY = ui.y;
  CurrentGraphicsDevice().SetDebugOverlayPosition(0.004f, 0.005f);
}

// Returns 1 without a selected driver or when the engine refuses the mode, which sends Enter to
// the null device.
int VidMan::InitVideoDriver() {
  if (displayDriver == nullptr) return 1;
  VideoModeRequest request;
  request.width = width;
  request.height = height;
  request.formatCode = pixelFormat == kUnknownFormat ? 8 : pixelFormat;
  request.refreshRate = refreshRate;
  request.modeFlags = (config.VSync ? VideoModeRequest::kWaitForRetrace : 0) |
                      (config.WindowedMode ? VideoModeRequest::kWindowed : VideoModeRequest::kFullScreen) |
                      VideoModeRequest::kNoPureDevice;
  request.multisampleRequest = static_cast<std::uint32_t>(config.FsaaFlag());
  request.deviceWindow = request.renderWindow = reinterpret_cast<std::intptr_t>(&osMan.Windows());
  // The leading :: picks the engine's free function; without it the name would find this class's
  // own SetVideoMode.
  if (::SetVideoMode(*engine_, driverIndex, request) != 0) return 1;
  if (HasCustomWindow()) modeIndex = displayDriver->CurrentMode();
  TRACE(2, "Video mode %d x %d on %s with %d shaders", width, height, displayDriver->name.c_str(),
        CurrentGraphicsDevice().GetShaderCount());
  return 0;
}

// Takes things down in reverse: the load screen and track scene go while the device still lives,
// the frame count is read before the engine is gone, and the error callback is removed before the
// windows it would show a box in. Copes with a null engine_, as a failed Enter can leave it.
void VidMan::Exit() {
  Entered("Exit");
  TheLoadScreen().Release();
  UnloadTrackScene();
  if (const auto* device = dynamic_cast<const vornGraphicsDevice*>(CurrentEngineDevice())) {
    TRACE(2, "Presented %u frames, %d device resets", device->presentedFrames, deviceResets_);
  }
  SetErrorCallback(nullptr, 0);
  osMan.DestroyWindows();
  osMan.PumpMessages();
  if (engine_ != nullptr) ShutdownEngine(engine_);
  engine_ = nullptr;
  displayDriver = nullptr;
}
