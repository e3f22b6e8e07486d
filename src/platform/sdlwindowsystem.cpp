/*
 * Runs the game window, the splash and message boxes on SDL's video subsystem, and turns SDL
 * events into the program's own. Open sets up SDL first and builds the object only when video
 * started. PollBackendEvent hands out what waits in pending_, then passes SDL events to Translate
 * until one yields something for the program. A focus change yields two events, and the second
 * waits in pending_ for the next poll. The splash is a separate window whose events are dealt with
 * here and not passed on.
 */
#include "platform/sdlwindowsystem.h"

#include <SDL.h>

#include "platform/headlesswindowsystem.h"
#include "platform/mesapreload.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/sdlscancodes.h"

namespace platform {
namespace {

constexpr int kSplashWidth = 512;
constexpr int kSplashHeight = 384;

WindowEvent MakeEvent(WindowEventKind kind, std::int32_t x = 0, std::int32_t y = 0) {
  WindowEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  return event;
}

}  // namespace

std::unique_ptr<SdlWindowSystem> SdlWindowSystem::Open() {
  // The GL driver may count the processors and start its threads from here on.
  const UnpinnedStart unpinned;
  // Hints come before SDL_Init, since SDL reads the one about signal handlers while it starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The program decides about the screensaver itself.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Closing the game window is reported once, as its close event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The splash draws through a plain software window surface, never a
  // renderer of its own that would set up a second GL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  PreloadMesaLibraries();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  return std::unique_ptr<SdlWindowSystem>(new SdlWindowSystem());
}

SdlWindowSystem::~SdlWindowSystem() {
  // Both windows must go before the video subsystem they belong to is shut down.
  HideSplash();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Other parts of the program may still use SDL (joysticks, haptics); the
  // last one out shuts it down.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::string SdlWindowSystem::VideoDriver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr ? driver : "";
}

void SdlWindowSystem::DesktopSize(int& width, int& height) const {
  SDL_DisplayMode mode;
  // When the mode cannot be read, the size is reported as 0 by 0, so callers get defined values.
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    width = 0;
    height = 0;
    return;
  }
  width = mode.w;
  height = mode.h;
}

bool SdlWindowSystem::CreateGameWindow(const std::string& title, int width, int height, bool windowed) {
  // One game window at a time: DestroyGameWindow has to come before another is created.
  if (window_ != nullptr || width <= 0 || height <= 0) return false;
  int desktopWidth = 0;
  int desktopHeight = 0;
  DesktopSize(desktopWidth, desktopHeight);
  const ScreenRect place = GameWindowRect(desktopWidth, desktopHeight, width, height, windowed);
  const Uint32 flags = windowed ? SDL_WINDOW_SHOWN : SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN;
  // The graphics device draws with a GL 4.5 core context into a back buffer
  // of its own, so the window needs neither depth nor stencil. A driver
  // without GL (SDL's dummy) still gets its window; the device then falls
  // back to drawing nothing.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  // SDL applies these attributes when it creates a GL window, so they must be set before
  // SDL_CreateWindow below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  const UnpinnedStart unpinned;
  window_ = SDL_CreateWindow(title.c_str(), place.left, place.top, width, height, flags | SDL_WINDOW_OPENGL);
  // Records whether the GL attempt succeeded; it stays false when the plain window of the next
  // line takes its place.
  glWindow_ = window_ != nullptr;
  if (window_ == nullptr) window_ = SDL_CreateWindow(title.c_str(), place.left, place.top, width, height, flags);
  if (window_ == nullptr) return false;
  // Full screen starts with the cursor held in the window; ConfineCursor can change that later.
  if (!windowed) SDL_SetWindowGrab(window_, SDL_TRUE);
  return true;
}

void SdlWindowSystem::DestroyGameWindow() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  glWindow_ = false;
  // Waiting events, such as the second half of a focus change, concern the window just destroyed.
  pending_.clear();
  PostQuit();
}

ScreenRect SdlWindowSystem::ClientRect() const {
  ScreenRect rect;
  // Without a window the caller gets a default ScreenRect.
  if (window_ == nullptr) return rect;
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  rect.left = x;
  rect.top = y;
  // Right and bottom lie just past the window: left 100 with width 800 gives right 900.
  rect.right = x + width;
  rect.bottom = y + height;
  return rect;
}

void SdlWindowSystem::ConfineCursor(bool confine) {
  // With no window the request is dropped, not kept for a window created later.
  if (window_ != nullptr) SDL_SetWindowGrab(window_, confine ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindowSystem::IsScreensaverEnabled() const { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void SdlWindowSystem::SetScreensaverEnabled(bool enabled) {
  if (enabled) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

bool SdlWindowSystem::ShowSplash(const std::string& bmpPath) {
  // An earlier splash is released first, so its window and picture are not leaked when the
  // pointers are overwritten.
  HideSplash();
  splashPicture_ = SDL_LoadBMP(ResolvePath(bmpPath).c_str());
  if (splashPicture_ == nullptr) return false;
  int desktopWidth = 0;
  int desktopHeight = 0;
  DesktopSize(desktopWidth, desktopHeight);
  // Centred on the desktop: 1920 by 1080 puts the corner at 960 - 256 = 704 and 540 - 192 = 348.
  splash_ = SDL_CreateWindow("", desktopWidth / 2 - kSplashWidth / 2, desktopHeight / 2 - kSplashHeight / 2,
                             kSplashWidth, kSplashHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (splash_ == nullptr) {
    // The picture is already loaded at this point; HideSplash frees it and clears the pointer.
    HideSplash();
    return false;
  }
  DrawSplash();
  return true;
}

void SdlWindowSystem::DrawSplash() {
  // The surface belongs to the window, so it is fetched for each drawing and not freed here.
  SDL_Surface* surface = SDL_GetWindowSurface(splash_);
  if (surface == nullptr || SDL_BlitScaled(splashPicture_, nullptr, surface, nullptr) != 0) return;
  SDL_UpdateWindowSurface(splash_);
}

// Copes with a half-built splash and with repeated calls, because each pointer is checked and then
// cleared. A null splash_ also stops TranslateWindowEvent from asking for its id.
void SdlWindowSystem::HideSplash() {
  if (splash_ != nullptr) SDL_DestroyWindow(splash_);
  if (splashPicture_ != nullptr) SDL_FreeSurface(splashPicture_);
  splash_ = nullptr;
  splashPicture_ = nullptr;
}

void SdlWindowSystem::ShowMessageBox(const std::string& caption, const std::string& text) {
  // window_ may be null, in which case the box has no parent. If SDL cannot show it, the text is
  // written out instead.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), window_) != 0) {
    WriteMessageBoxText(caption, text);
  }
}

void SdlWindowSystem::RaiseGameWindow() {
  if (window_ == nullptr) return;
  // Restoring comes first so that a minimised window is back before it is raised.
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

bool SdlWindowSystem::PollBackendEvent(WindowEvent& event) {
  // Waiting events go first, so FocusGained follows its Activated before anything newer from SDL.
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return true;
  }
  SDL_Event sdlEvent;
  while (SDL_PollEvent(&sdlEvent) != 0) {
    // Events of no interest are skipped here, so false from this method means SDL's queue is
    // empty, not that one event was ignored.
    if (Translate(sdlEvent, event)) return true;
  }
  return false;
}

// Input events carry the window with the focus; those of other windows (the
// splash) are not the program's. Zero means no particular window.
bool SdlWindowSystem::IsGameWindow(unsigned windowId) const {
  return windowId == 0 || (window_ != nullptr && windowId == SDL_GetWindowID(window_));
}

// True means event was filled in; on false it is left untouched.
bool SdlWindowSystem::Translate(const SDL_Event& sdlEvent, WindowEvent& event) {
  switch (sdlEvent.type) {
    case SDL_QUIT:
      event = MakeEvent(WindowEventKind::CloseRequested);
      return true;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(sdlEvent.window, event);
    case SDL_MOUSEMOTION:
      if (!IsGameWindow(sdlEvent.motion.windowID)) return false;
      event = MakeEvent(WindowEventKind::MouseMove, sdlEvent.motion.x, sdlEvent.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& button = sdlEvent.button;
      // SDL numbers left, middle, right from 1; ours from 0. Others have no use.
      if (!IsGameWindow(button.windowID) || button.button < SDL_BUTTON_LEFT || button.button > SDL_BUTTON_RIGHT) {
        return false;
      }
      event = MakeEvent(WindowEventKind::MouseButton, button.x, button.y);
      // SDL's 1, 2, 3 become 0, 1, 2 for left, middle, right.
      event.button = button.button - SDL_BUTTON_LEFT;
      event.action = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
      return true;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& wheel = sdlEvent.wheel;
      // A flipped wheel reports the opposite sign, and this turns it back: a flipped y of -1
      // counts as 1, away from the user.
      const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
      if (!IsGameWindow(wheel.windowID) || away == 0) return false;  // sideways scrolling
      event = MakeEvent(WindowEventKind::MouseWheel, wheel.mouseX, wheel.mouseY);
      // Only the direction is kept; a turn of three notches in one event still gives 1 or -1.
      event.action = away > 0 ? 1 : -1;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int scanCode = Set1ScanCodeFromSdl(sdlEvent.key.keysym.scancode);
      // Keys without a set-1 code come back as 0 and are dropped.
      if (!IsGameWindow(sdlEvent.key.windowID) || scanCode == 0) return false;
      event = MakeEvent(sdlEvent.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp);
      event.scanCode = scanCode;
      return true;
    }
    default:
      return false;
  }
}

bool SdlWindowSystem::TranslateWindowEvent(const SDL_WindowEvent& sdlEvent, WindowEvent& event) {
  // The splash is handled before the game window check, which would otherwise discard its requests
  // to be redrawn.
  if (splash_ != nullptr && sdlEvent.windowID == SDL_GetWindowID(splash_)) {
    if (sdlEvent.event == SDL_WINDOWEVENT_EXPOSED) DrawSplash();
    return false;
  }
  if (!IsGameWindow(sdlEvent.windowID)) return false;
  switch (sdlEvent.event) {
    case SDL_WINDOWEVENT_CLOSE:
      event = MakeEvent(WindowEventKind::CloseRequested);
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      event = MakeEvent(WindowEventKind::Activated);
      // Queued rather than returned, because one call can deliver only one event; the program sees
      // Activated, then FocusGained.
      pending_.push_back(MakeEvent(WindowEventKind::FocusGained));
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      event = MakeEvent(WindowEventKind::Deactivated);
      pending_.push_back(MakeEvent(WindowEventKind::FocusLost));
      return true;
    case SDL_WINDOWEVENT_MOVED:
      event = MakeEvent(WindowEventKind::Moved, sdlEvent.data1, sdlEvent.data2);
      return true;
    case SDL_WINDOWEVENT_RESIZED:
    // SDL sends both kinds when the size is changed from outside, so Resized can arrive twice with
    // the same size.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event = MakeEvent(WindowEventKind::Resized, sdlEvent.data1, sdlEvent.data2);
      return true;
    default:
      return false;
  }
}

}  // namespace platform
