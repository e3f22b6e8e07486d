/*
 * Holds what both window back ends share, and picks one of them. PollEvent merges three sources,
 * the injected queue, termination signals and the back end, into one stream and derives the key
 * state from whatever it returns, so injected keys count like real ones. CreateWindowSystem falls
 * back to the headless back end whenever SDL has no usable display.
 */
#include "platform/windowsystem.h"

#include <cstdlib>
#include <string_view>

#include "platform/headlesswindowsystem.h"
#include "platform/paths.h"
#include "platform/sdlwindowsystem.h"
#include "platform/terminationsignal.h"

namespace platform {
namespace {

bool EnvIsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// True when SDL_VIDEODRIVER (one name or a comma-separated list) names the driver.
bool VideoDriverRequested(std::string_view driver) {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (requested == nullptr) return false;
  std::string_view list(requested);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // Without a comma, substr takes the whole rest. For "x11,dummy" the first pass compares x11
    // and the second dummy.
    if (EqualsIgnoringCase(list.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// SDL's stand-in drivers draw nowhere a user could see; they serve only runs
// that ask for them by name.
bool IsStandInDriver(std::string_view driver) {
  return EqualsIgnoringCase(driver, "dummy") || EqualsIgnoringCase(driver, "offscreen");
}

}  // namespace

bool WindowSystem::PollEvent(WindowEvent& event) {
  bool found = false;
  {
    // The lock covers only the queue. It must be released before PollBackendEvent, since a back
    // end that calls PostQuit from there would lock the same mutex again and hang.
    std::lock_guard<std::mutex> lock(injectedMutex_);
    if (!injected_.empty()) {
      event = injected_.front();
      injected_.pop_front();
      found = true;
    }
  }
  // A signal is taken only when no injected event was found; otherwise it stays counted for a
  // later poll.
  if (!found && TakePendingTermination()) {
    event = WindowEvent{};
    event.kind = WindowEventKind::CloseRequested;
    found = true;
  }
  if (!found) found = PollBackendEvent(event);
  if (!found) return false;

  const bool keyEvent = event.kind == WindowEventKind::KeyDown || event.kind == WindowEventKind::KeyUp;
  // Codes outside 0 to 255 are still delivered but leave the key state alone. That state has no
  // lock, so polling and key queries belong on one thread.
  if (keyEvent && event.scanCode >= 0 && event.scanCode < static_cast<int>(keyDown_.size())) {
    const auto key = static_cast<std::size_t>(event.scanCode);
    const bool down = event.kind == WindowEventKind::KeyDown;
    // Only a change from up to down flips the toggle, so the repeated KeyDown events of a held key
    // don't.
    if (down && !keyDown_[key]) toggled_[key] = !toggled_[key];
    keyDown_[key] = down;
  }
  return true;
}

void WindowSystem::Inject(const WindowEvent& event) {
  std::lock_guard<std::mutex> lock(injectedMutex_);
  injected_.push_back(event);
}

bool WindowSystem::IsKeyDown(int scanCode) const {
  if (scanCode < 0 || scanCode >= static_cast<int>(keyDown_.size())) return false;
  return keyDown_[static_cast<std::size_t>(scanCode)];
}

bool WindowSystem::IsKeyToggled(int scanCode) const {
  if (scanCode < 0 || scanCode >= static_cast<int>(toggled_.size())) return false;
  return toggled_[static_cast<std::size_t>(scanCode)];
}

void WindowSystem::PostQuit() {
  WindowEvent quit;
  quit.kind = WindowEventKind::Quit;
  // Going through the injected queue puts the quit ahead of waiting signals and back end events,
  // but behind events injected earlier.
  Inject(quit);
}

std::unique_ptr<WindowSystem> CreateHeadlessWindowSystem() { return std::make_unique<HeadlessWindowSystem>(); }

std::unique_ptr<WindowSystem> CreateWindowSystem(bool forceHeadless) {
  const char* headless = std::getenv("VELORA_HEADLESS");
  // Only the exact value "1" counts; "0" or "true" doesn't force headless.
  if (forceHeadless || (headless != nullptr && std::string_view(headless) == "1")) return CreateHeadlessWindowSystem();
  // Without a display and without a driver asked for by name there is nothing
  // SDL could open; do not make it probe.
  if (!EnvIsSet("SDL_VIDEODRIVER") && !EnvIsSet("DISPLAY") && !EnvIsSet("WAYLAND_DISPLAY")) {
    return CreateHeadlessWindowSystem();
  }
  std::unique_ptr<SdlWindowSystem> sdl = SdlWindowSystem::Open();
  if (sdl == nullptr) return CreateHeadlessWindowSystem();
  const std::string driver = sdl->VideoDriver();
  if (IsStandInDriver(driver) && !VideoDriverRequested(driver)) return CreateHeadlessWindowSystem();
  return sdl;
}

}  // namespace platform
