/*
 * Tests event delivery, key state, window placement, the splash and the choice of back end, on the
 * headless implementation and on SDL's offscreen driver. Events enter through Inject, raise or
 * SDL_PushEvent and come out through PollEvent, mostly by way of DrainEvents; key state changes
 * only as events are taken out, so key checks need a poll first. One table of generated BMP files
 * serves both back ends. Environment variables are set before a window system is created, because
 * the back end is chosen at that moment.
 */
#include "platform/windowsystem.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headlesswindowsystem.h"
#include "platform/sdlscancodes.h"
#include "platform/sdlwindowsystem.h"
#include "support/tempfolder.h"

using platform::WindowEvent;
using platform::WindowEventKind;
using platform::WindowSystem;

namespace {

WindowEvent Event(WindowEventKind kind, std::int32_t scanCode = 0) {
  WindowEvent event;
  event.kind = kind;
  event.scanCode = scanCode;
  return event;
}

// Polls until nothing is left, so a call also clears events made during setup. Key events taken
// here change what IsKeyDown reports.
std::vector<WindowEvent> DrainEvents(WindowSystem& system) {
  std::vector<WindowEvent> events;
  WindowEvent event;
  while (system.PollEvent(event)) events.push_back(event);
  return events;
}

// Reduces events to their kinds so that a whole sequence can be compared at once; tests check the
// other fields separately where they matter.
std::vector<WindowEventKind> Kinds(const std::vector<WindowEvent>& events) {
  std::vector<WindowEventKind> kinds;
  for (const WindowEvent& event : events) kinds.push_back(event.kind);
  return kinds;
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied, because the pointer from getenv may no longer be valid once setenv or
    // unsetenv has changed the variable.
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      // Null asks for the variable to be absent, which is not the same as set to an empty string.
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  // A copy would restore the variable a second time, possibly over a value set in between.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  // Has no value when the variable did not exist before; the destructor then removes it instead of
  // setting it to an empty string.
  std::optional<std::string> old_;
};

// Writes the low byte first, as BMP fields are stored: 0x1234 becomes 0x34, 0x12. The string must
// already be at least at + 2 bytes long.
void PutU16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
// Low half first as well, so 54 becomes 36 00 00 00 in hexadecimal.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, value & 0xFFFF);
  PutU16(bytes, at + 2, value >> 16);
}

// A 24-bit uncompressed BMP: 14-byte file header, 40-byte info header, rows
// padded to four bytes.
std::string MakeBmp(int width, int height) {
  // Rounds a row up to a multiple of four bytes: width 16 gives 48 with no padding, width 5 gives
  // (15 + 3) / 4 * 4 = 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  const std::uint32_t pixelOffset = 54;
  // A 16 by 12 picture takes 54 + 48 * 12 = 630 bytes. They all start as 0x80, the grey of the
  // pixels, so a header field that has to be zero is written explicitly below.
  std::string bytes(pixelOffset + rowBytes * static_cast<std::uint32_t>(height), '\x80');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutU32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
  PutU32(bytes, 6, 0);
  PutU32(bytes, 10, pixelOffset);
  PutU32(bytes, 14, 40);
  PutU32(bytes, 18, static_cast<std::uint32_t>(width));
  PutU32(bytes, 22, static_cast<std::uint32_t>(height));
  PutU16(bytes, 26, 1);
  PutU16(bytes, 28, 24);
  PutU32(bytes, 30, 0);
  PutU32(bytes, 34, rowBytes * static_cast<std::uint32_t>(height));
  return bytes;
}

// The file is described by a function and not made in advance, because the table is built without
// knowing the temporary folder it will be used in.
struct SplashCase {
  const char* name;
  // Makes the file under the folder and gives its path.
  std::function<std::string(const TempFolder&)> make;
  bool accepted;
};

std::vector<SplashCase> SplashCases() {
  // Returns a make function that builds a valid 16 by 12 BMP, lets change alter its bytes and
  // writes it. Both captures are by value because the returned function outlives this call; file
  // points to a string literal, which stays valid.
  auto mutated = [](const char* file, std::function<void(std::string&)> change) {
    return [file, change](const TempFolder& folder) {
      std::string bytes = MakeBmp(16, 12);
      change(bytes);
      WriteWholeFile(folder / file, bytes);
      return folder / file;
    };
  };
  // The changes address header fields by offset: 2 file size, 10 start of the pixels, 14 info
  // header size, 18 width, 22 height, 28 bits per pixel. A wrong file size alone is tolerated. A
  // negative height is legal and means that the rows are stored from the top down. A pixel start
  // of 4000 lies beyond the 630 bytes of the file.
  return {
      {"a small picture", mutated("ok.bmp", [](auto&) {}), true},
      {"stored top-down", mutated("topdown.bmp", [](auto& b) { PutU32(b, 22, static_cast<std::uint32_t>(-12)); }),
       true},
      {"missing file", [](const TempFolder& f) { return f / "none.bmp"; }, false},
      {"a text file", mutated("text.bmp", [](auto& b) { b = "hello\n"; }), false},
      {"wrong signature", mutated("sig.bmp", [](auto& b) { b[1] = 'N'; }), false},
      {"file size field wrong", mutated("size.bmp", [](auto& b) { PutU32(b, 2, 99999); }), true},
      {"pixels cut short", mutated("short.bmp",
                                   [](auto& b) {
                                     // Leaves 610 bytes, of which 556 follow the headers where 576
                                     // are needed.
                                     b.resize(b.size() - 20);
                                     // The size field is made to agree with the shorter file, so
                                     // the refusal has to come from the missing pixels.
                                     PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
                                   }),
       false},
      {"headers cut short", mutated("header.bmp", [](auto& b) { b.resize(30); }), false},
      {"unknown info header", mutated("info.bmp", [](auto& b) { PutU32(b, 14, 20); }), false},
      {"no width", mutated("width.bmp", [](auto& b) { PutU32(b, 18, 0); }), false},
      {"odd depth", mutated("depth.bmp", [](auto& b) { PutU16(b, 28, 7); }), false},
      {"largest width and height",
       mutated("huge.bmp",
               [](auto& b) {
                 // At four bytes per pixel this picture needs almost 2^64 bytes, more than a
                 // signed 64-bit number holds. A size check whose product wraps round could take
                 // the file for a small one.
                 PutU32(b, 18, 0x7FFFFFFFu);
                 PutU32(b, 22, 0x7FFFFFFFu);
                 PutU16(b, 28, 32);
               }),
       false},
      {"largest width, tallest top-down",
       mutated("hugedown.bmp",
               [](auto& b) {
                 PutU32(b, 18, 0x7FFFFFFFu);
                 // As a signed number this is -2147483647, the lowest height that can still be
                 // negated in 32 bits.
                 PutU32(b, 22, 0x80000001u);
               }),
       false},
      {"pixels past the end", mutated("offset.bmp", [](auto& b) { PutU32(b, 10, 4000); }), false},
  };
}

// The splash accepts exactly the readable pictures, and a refused one leaves
// no splash behind (not even an earlier one).
void CheckSplashCases(WindowSystem& system) {
  TempFolder folder;
  const std::string good = folder / "first.bmp";
  WriteWholeFile(good, MakeBmp(4, 4));
  for (const SplashCase& c : SplashCases()) {
    SCOPED_TRACE(c.name);
    // Puts a splash up before each case. Without it, the check after a refused file would pass
    // simply because nothing had been shown.
    ASSERT_TRUE(system.ShowSplash(good));
    EXPECT_EQ(system.ShowSplash(c.make(folder)), c.accepted);
    EXPECT_EQ(system.IsSplashShown(), c.accepted);
    // Runs after refused files too, so hiding must also work when no splash is up.
    system.HideSplash();
    EXPECT_FALSE(system.IsSplashShown());
  }
}

// SDL lists the drivers built into it without video being initialised, so this may be called
// before any window system exists. The comparison ignores case.
bool SdlHasVideoDriver(const char* name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (SDL_strcasecmp(SDL_GetVideoDriver(i), name) == 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The shared event queue, through the headless back end.

TEST(WindowSystemTest, InjectedEventsComeFirstAndInOrder) {
  // Has to come before raise, because the default action of SIGTERM would end the test process.
  platform::InstallTerminationHandler();
  std::unique_ptr<WindowSystem> system = platform::CreateHeadlessWindowSystem();
  system->Inject(Event(WindowEventKind::Activated));
  system->Inject(Event(WindowEventKind::KeyDown, 0x1E));
  // Raised before the last Inject, yet its close request is expected after it: injected events go
  // ahead of signals whatever the order of arrival.
  ASSERT_EQ(raise(SIGTERM), 0);
  system->Inject(Event(WindowEventKind::Moved));

  const std::vector<WindowEvent> events = DrainEvents(*system);
  const std::vector<WindowEventKind> expected = {WindowEventKind::Activated, WindowEventKind::KeyDown,
                                                 WindowEventKind::Moved, WindowEventKind::CloseRequested};
  EXPECT_EQ(Kinds(events), expected);
  // Stops the test on a wrong count, so that events[1] below is not read out of range.
  ASSERT_EQ(events.size(), expected.size());
  EXPECT_EQ(events[1].scanCode, 0x1E);
}

TEST(WindowSystemTest, EachTerminationSignalBecomesOneCloseRequest) {
  platform::InstallTerminationHandler();
  platform::InstallTerminationHandler();  // installing twice changes nothing
  std::unique_ptr<WindowSystem> system = platform::CreateHeadlessWindowSystem();
  // Takes out any request still pending from an earlier test, as signals belong to the whole
  // process and not to one window system.
  DrainEvents(*system);

  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(Kinds(DrainEvents(*system)), std::vector<WindowEventKind>{WindowEventKind::CloseRequested});

  // Two signals before a single poll must give two events, so the handler has to count them; a
  // plain flag would merge them.
  ASSERT_EQ(raise(SIGINT), 0);
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(Kinds(DrainEvents(*system)),
            (std::vector<WindowEventKind>{WindowEventKind::CloseRequested, WindowEventKind::CloseRequested}));
}

TEST(WindowSystemTest, KeyStateFollowsPolledKeyEvents) {
  std::unique_ptr<WindowSystem> system = platform::CreateHeadlessWindowSystem();
  WindowEvent event;

  system->Inject(Event(WindowEventKind::KeyDown, 0x1E));
  EXPECT_FALSE(system->IsKeyDown(0x1E)) << "the state changes as the event is taken, not as it is queued";
  ASSERT_TRUE(system->PollEvent(event));
  EXPECT_TRUE(system->IsKeyDown(0x1E));

  system->Inject(Event(WindowEventKind::KeyDown, 0xC8));
  system->Inject(Event(WindowEventKind::KeyUp, 0x1E));
  // 0xFF is the highest code that has a state, so this covers the upper edge of the range.
  system->Inject(Event(WindowEventKind::KeyDown, 0xFF));
  DrainEvents(*system);
  EXPECT_FALSE(system->IsKeyDown(0x1E));
  EXPECT_TRUE(system->IsKeyDown(0xC8));
  EXPECT_TRUE(system->IsKeyDown(0xFF));
  // 0xC8 is 0x48 with the 0x80 bit set. Up and keypad 8 differ only in that bit, so dropping it
  // would mix the two keys.
  EXPECT_FALSE(system->IsKeyDown(0x48)) << "an extended key is not its plain twin";

  // Codes outside 0..255 still arrive as events but leave the state alone.
  for (int scanCode : {-1, 256, 0x7FFFFFFF}) {
    system->Inject(Event(WindowEventKind::KeyDown, scanCode));
    ASSERT_TRUE(system->PollEvent(event));
    EXPECT_EQ(event.scanCode, scanCode);
    EXPECT_FALSE(system->IsKeyDown(scanCode));
  }
  // Code 0 would be set if an outside code were forced into the range, as 256 & 0xFF or -1 raised
  // to the lower bound would be.
  EXPECT_FALSE(system->IsKeyDown(0));
}

// ---------------------------------------------------------------------------
// The headless back end.

TEST(HeadlessWindowSystemTest, DestroyingTheWindowQueuesQuit) {
  std::unique_ptr<WindowSystem> system = platform::CreateHeadlessWindowSystem();
  ASSERT_TRUE(system->IsHeadless());
  ASSERT_TRUE(system->CreateGameWindow("Velora", 800, 600, true));
  EXPECT_TRUE(system->HasGameWindow());
  EXPECT_FALSE(system->CreateGameWindow("Velora", 800, 600, true)) << "there is one game window";
  // Neither creating the window nor the refused second attempt may queue an event.
  EXPECT_TRUE(DrainEvents(*system).empty());

  system->DestroyGameWindow();
  EXPECT_FALSE(system->HasGameWindow());
  EXPECT_EQ(Kinds(DrainEvents(*system)), std::vector<WindowEventKind>{WindowEventKind::Quit});

  system->DestroyGameWindow();
  EXPECT_TRUE(DrainEvents(*system).empty()) << "no window, nothing destroyed";
  // The limit is one window at a time, so a new one is allowed once the old one is gone.
  EXPECT_TRUE(system->CreateGameWindow("Velora", 640, 480, false));
}

TEST(HeadlessWindowSystemTest, WindowIsCentredOrAtTheOrigin) {
  struct Case {
    int width, height;
    bool windowed;
    platform::ScreenRect expected;
  };
  // The numbers fit a 1920 by 1080 desktop. A windowed edge is half the desktop less half the
  // window less 1: 960 - 400 - 1 = 559 and 540 - 300 - 1 = 239. Width 801 halves to 400, so left
  // stays 559 and right becomes 1360. For 2560 the sum is -321, which is raised to -1. Full screen
  // starts at 0, 0.
  const Case cases[] = {
      {800, 600, true, {559, 239, 1359, 839}},
      {801, 601, true, {559, 239, 1360, 840}},
      {1920, 1080, true, {-1, -1, 1919, 1079}},
      {2560, 1600, true, {-1, -1, 2559, 1599}},
      {1024, 768, false, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.windowed ? " windowed" : " full screen"));
    // Each case needs its own system, since a second window on the same one is refused.
    platform::HeadlessWindowSystem system;
    ASSERT_TRUE(system.CreateGameWindow("Velora", c.width, c.height, c.windowed));
    const platform::ScreenRect rect = system.ClientRect();
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    // The cursor is held inside the window in full screen only.
    EXPECT_EQ(system.IsCursorConfined(), !c.windowed);
  }
}

TEST(HeadlessWindowSystemTest, SplashNeedsAReadableBmp) {
  platform::HeadlessWindowSystem system;
  CheckSplashCases(system);

  TempFolder folder;
  const std::string path = folder / "splash.bmp";
  WriteWholeFile(path, MakeBmp(8, 8));
  ASSERT_TRUE(system.ShowSplash(path));
  EXPECT_EQ(system.SplashPath(), path);
}

TEST(HeadlessWindowSystemTest, MessageBoxGoesToStandardError) {
  platform::HeadlessWindowSystem system;
  // Capturing has to start before the call; GetCapturedStderr below ends it and puts the stream
  // back.
  testing::internal::CaptureStderr();
  system.ShowMessageBox("Velora Circuit", "No track found");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Velora Circuit: No track found\n");
}

// ---------------------------------------------------------------------------
// Choosing the back end.

TEST(CreateWindowSystemTest, ChoosesHeadlessUnlessADisplayOrDriverIsThere) {
  const bool offscreen = SdlHasVideoDriver("offscreen");
  struct Case {
    const char* name;
    bool forceHeadless;
    // Null in this field and the next two means the variable is unset. A "0" here does not ask for
    // headless, as the last case shows.
    const char* velHeadless;
    const char* videoDriver;
    const char* display;
    bool expectHeadless;
    // Marks a case that expects SDL to start its offscreen driver; it is passed over when the SDL
    // build does not have one.
    bool needsOffscreen;
  };
  // The first two cases also name a driver, so the request for headless has to win over it. A
  // driver that SDL does not know leads to the headless back end and not to a null result.
  const Case cases[] = {
      {"asked for in code", true, nullptr, "offscreen", nullptr, true, false},
      {"asked for by environment", false, "1", "offscreen", nullptr, true, false},
      {"no display, no driver", false, nullptr, nullptr, nullptr, true, false},
      {"driver that does not exist", false, nullptr, "no-such-driver", nullptr, true, false},
      {"dummy driver by name", false, nullptr, "dummy", nullptr, false, false},
      {"offscreen driver by name", false, "0", "offscreen", nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsOffscreen && !offscreen) continue;
    // These objects are declared before system, so the window system is destroyed first and the
    // old values return afterwards.
    ScopedEnv headless("VELORA_HEADLESS", c.velHeadless);
    ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
    ScopedEnv display("DISPLAY", c.display);
    // Cleared for every case; otherwise a Wayland session on the test machine could count as a
    // display and change the outcome.
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::unique_ptr<WindowSystem> system = platform::CreateWindowSystem(c.forceHeadless);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->IsHeadless(), c.expectHeadless);
    if (!c.expectHeadless) {
      // The cast gives null for any other class, so it also shows that a system which is not
      // headless is the SDL one.
      auto* sdl = dynamic_cast<platform::SdlWindowSystem*>(system.get());
      ASSERT_NE(sdl, nullptr);
      EXPECT_EQ(sdl->VideoDriver(), c.videoDriver);
    }
  }
}

// ---------------------------------------------------------------------------
// The SDL back end on the offscreen video driver (no display needed).

class SdlWindowSystemTest : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp runs, so the two variables are already in place
  // when the back end is chosen here. Without the offscreen driver the tests are skipped, not
  // failed.
  void SetUp() override {
    if (!SdlHasVideoDriver("offscreen")) GTEST_SKIP() << "this SDL build has no offscreen video driver";
    system_ = platform::CreateWindowSystem(false);
    ASSERT_NE(system_, nullptr);
    ASSERT_FALSE(system_->IsHeadless()) << "SDL_VIDEODRIVER=offscreen must give the SDL back end";
    sdl_ = dynamic_cast<platform::SdlWindowSystem*>(system_.get());
    ASSERT_NE(sdl_, nullptr);
  }

  // Creates the game window and takes the events its creation made.
  void OpenWindow() {
    ASSERT_TRUE(system_->CreateGameWindow("Velora", 640, 480, true));
    // Events caused by opening the window would otherwise mix with those a test pushes and
    // compares.
    DrainEvents(*system_);
    // SDL returns 0 when there is no such window. Pushed events need the real id, as mouse motion
    // for another window is dropped.
    windowId_ = SDL_GetWindowID(sdl_->Window());
    ASSERT_NE(windowId_, 0u);
  }

  // Both variables stand before system_, so they are set before it is created and restored only
  // after it has been destroyed.
  ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
  ScopedEnv headless_{"VELORA_HEADLESS", nullptr};
  std::unique_ptr<WindowSystem> system_;
  // The same object as system_, which owns it, seen as its SDL class to reach Window().
  platform::SdlWindowSystem* sdl_ = nullptr;
  Uint32 windowId_ = 0;
};

TEST_F(SdlWindowSystemTest, WindowedIsCentredFullScreenAtOriginAndConfined) {
  int desktopWidth = 0;
  int desktopHeight = 0;
  system_->DesktopSize(desktopWidth, desktopHeight);
  ASSERT_GT(desktopWidth, 0);
  ASSERT_GT(desktopHeight, 0);

  OpenWindow();
  platform::ScreenRect rect = system_->ClientRect();
  // The headless rule applied to the real desktop size: 1920 by 1080 would give 960 - 320 - 1 =
  // 639 and 540 - 240 - 1 = 299.
  EXPECT_EQ(rect.left, desktopWidth / 2 - 320 - 1);
  EXPECT_EQ(rect.top, desktopHeight / 2 - 240 - 1);
  EXPECT_EQ(rect.right - rect.left, 640);
  EXPECT_EQ(rect.bottom - rect.top, 480);
  // The cursor is confined through SDL's mouse grab, so the window flag shows whether it is on.
  EXPECT_EQ(SDL_GetWindowFlags(sdl_->Window()) & SDL_WINDOW_MOUSE_GRABBED, 0u);

  system_->DestroyGameWindow();
  EXPECT_EQ(sdl_->Window(), nullptr);
  // The whole queue is compared, so SDL's own events about the closing window must not appear
  // beside Quit.
  EXPECT_EQ(Kinds(DrainEvents(*system_)), std::vector<WindowEventKind>{WindowEventKind::Quit});

  ASSERT_TRUE(system_->CreateGameWindow("Velora", 640, 480, false));
  rect = system_->ClientRect();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_NE(SDL_GetWindowFlags(sdl_->Window()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
  system_->ConfineCursor(false);
  EXPECT_EQ(SDL_GetWindowFlags(sdl_->Window()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
}

TEST_F(SdlWindowSystemTest, TranslatesSdlEvents) {
  OpenWindow();
  const Uint32 id = windowId_;
  auto windowEvent = [id](Uint8 kind, Sint32 data1 = 0, Sint32 data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
  };
  auto button = [id](Uint32 type, Uint8 which) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = which;
    e.button.x = 12;
    e.button.y = 34;
    return e;
  };
  auto wheel = [id](Sint32 y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = y;
    e.wheel.direction = direction;
    e.wheel.mouseX = 7;
    e.wheel.mouseY = 8;
    return e;
  };
  // Only the scancode is filled in, so the translation must go by the key's position and not by
  // its symbol.
  auto key = [id](Uint32 type, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.keysym.scancode = scancode;
    return e;
  };
  // Takes the window id as an argument, unlike the helpers above, so that one case can name a
  // window other than the game's.
  auto motion = [](Uint32 windowId) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = 100;
    e.motion.y = 200;
    return e;
  };
  // Buttons are 0 left, 1 middle and 2 right. The action is 1 for a press and 0 for a release; for
  // the wheel it is the direction, 1 or -1.
  auto make = [](WindowEventKind kind, int x = 0, int y = 0, int buttonIndex = 0, int action = 0, int scanCode = 0) {
    WindowEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = buttonIndex;
    e.action = action;
    e.scanCode = scanCode;
    return e;
  };
  using K = WindowEventKind;

  struct Case {
    const char* name;
    SDL_Event sdl;
    std::vector<WindowEvent> expected;
  };
  // A focus change gives two events in a fixed order. The wheel passes on only its direction, so 2
  // becomes 1, and a flipped wheel has its sign turned. An empty list means the event must vanish,
  // leaving nothing to poll.
  const Case cases[] = {
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {make(K::Deactivated), make(K::FocusLost)}},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {make(K::Activated), make(K::FocusGained)}},
      {"close", windowEvent(SDL_WINDOWEVENT_CLOSE), {make(K::CloseRequested)}},
      {"quit", [] { SDL_Event e{}; e.type = SDL_QUIT; return e; }(), {make(K::CloseRequested)}},
      {"moved", windowEvent(SDL_WINDOWEVENT_MOVED, 10, 20), {make(K::Moved, 10, 20)}},
      {"resized", windowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600), {make(K::Resized, 800, 600)}},
      {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), {}},
      {"motion", motion(id), {make(K::MouseMove, 100, 200)}},
      {"motion in another window", motion(id + 100), {}},
      {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {make(K::MouseButton, 12, 34, 0, 1)}},
      {"middle up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), {make(K::MouseButton, 12, 34, 1, 0)}},
      {"right down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), {make(K::MouseButton, 12, 34, 2, 1)}},
      {"side button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), {}},
      {"wheel away", wheel(2, SDL_MOUSEWHEEL_NORMAL), {make(K::MouseWheel, 7, 8, 0, 1)}},
      {"wheel towards", wheel(-1, SDL_MOUSEWHEEL_NORMAL), {make(K::MouseWheel, 7, 8, 0, -1)}},
      {"wheel flipped", wheel(1, SDL_MOUSEWHEEL_FLIPPED), {make(K::MouseWheel, 7, 8, 0, -1)}},
      {"key down", key(SDL_KEYDOWN, SDL_SCANCODE_UP), {make(K::KeyDown, 0, 0, 0, 0, 0xC8)}},
      {"key up", key(SDL_KEYUP, SDL_SCANCODE_A), {make(K::KeyUp, 0, 0, 0, 0, 0x1E)}},
      {"key without a code", key(SDL_KEYDOWN, SDL_SCANCODE_AUDIONEXT), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SDL_PushEvent takes a non-const pointer, hence the copy. It returns 1 when the event was
    // queued, 0 when a filter dropped it and a negative number on an error.
    SDL_Event sdl = c.sdl;
    ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();
    const std::vector<WindowEvent> events = DrainEvents(*system_);
    // The loop below uses one index for both lists, so the test must stop here if their lengths
    // differ.
    ASSERT_EQ(Kinds(events), Kinds(c.expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].x, c.expected[i].x);
      EXPECT_EQ(events[i].y, c.expected[i].y);
      EXPECT_EQ(events[i].button, c.expected[i].button);
      EXPECT_EQ(events[i].action, c.expected[i].action);
      EXPECT_EQ(events[i].scanCode, c.expected[i].scanCode);
    }
  }
}

TEST_F(SdlWindowSystemTest, InjectedEventsComeBeforeSdlOnesAndKeysUpdateState) {
  OpenWindow();
  SDL_Event sdl{};
  sdl.type = SDL_KEYDOWN;
  sdl.key.windowID = windowId_;
  sdl.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
  ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();
  system_->Inject(Event(WindowEventKind::Moved));

  const std::vector<WindowEvent> events = DrainEvents(*system_);
  EXPECT_EQ(Kinds(events), (std::vector<WindowEventKind>{WindowEventKind::Moved, WindowEventKind::KeyDown}));
  // Keypad Enter is Return's 0x1C with 0x80 added. Events that come from SDL update the key state
  // just as injected ones do.
  EXPECT_TRUE(system_->IsKeyDown(0x9C));
}

TEST_F(SdlWindowSystemTest, SplashNeedsAReadableBmp) {
  CheckSplashCases(*system_);
  EXPECT_FALSE(system_->HasGameWindow()) << "the splash is not the game window";
}

TEST_F(SdlWindowSystemTest, ScreensaverFollowsTheProgram) {
  // Starts from whatever state it finds and returns to it, so both directions are tested without
  // relying on a default.
  const bool before = system_->IsScreensaverEnabled();
  system_->SetScreensaverEnabled(!before);
  EXPECT_EQ(system_->IsScreensaverEnabled(), !before);
  system_->SetScreensaverEnabled(before);
  EXPECT_EQ(system_->IsScreensaverEnabled(), before);
}

// ---------------------------------------------------------------------------

TEST(SdlScanCodesTest, MapsToSet1) {
  struct Case {
    int sdl;
    int set1;
  };
  // Keys that a keyboard sends with an E0 prefix have 0x80 added to their base code: right Ctrl is
  // 0x1D + 0x80 = 0x9D. The result 0 means no code, and numbers outside SDL's range, such as -1
  // and SDL_NUM_SCANCODES, get it too.
  const Case cases[] = {
      {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RETURN, 0x1C},   {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_RCTRL, 0x9D},    {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_DELETE, 0xD3},
      {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {SDL_SCANCODE_UNKNOWN, 0},     {SDL_SCANCODE_AUDIONEXT, 0},   {-1, 0},
      {SDL_NUM_SCANCODES, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Set1ScanCodeFromSdl(c.sdl), c.set1) << "SDL scancode " << c.sdl;
  }
}

// Walks through the SDL scancodes and notes in owner which one gave each code, with -1 for none
// yet. Two keys with one code could not be told apart in the key state.
TEST(SdlScanCodesTest, NoTwoKeysShareACode) {
  // Only the two keys in the same place on different layouts may share one.
  std::vector<int> owner(256, -1);
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int set1 = platform::Set1ScanCodeFromSdl(sdl);
    // The range is asserted first because the code is used below as an index into owner's 256
    // entries.
    ASSERT_GE(set1, 0);
    ASSERT_LT(set1, 256);
    // Unmapped keys all give 0, so sharing it is no clash.
    if (set1 == 0) continue;
    if (owner[set1] != -1) {
      // The order is fixed by the loop: backslash has the lower SDL number, so it already owns the
      // code when the other key comes up.
      EXPECT_TRUE(owner[set1] == SDL_SCANCODE_BACKSLASH && sdl == SDL_SCANCODE_NONUSHASH)
          << "SDL scancodes " << owner[set1] << " and " << sdl << " both give " << set1;
    }
    owner[set1] = sdl;
  }
}

}  // namespace
