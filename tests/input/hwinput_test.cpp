/*
 * Runs the whole input module on the headless rig and checks what its parts do together: start-up,
 * key suppression, the pointer, and reading the keyboard without the focus. Settings go in before
 * Start, because Enter and Setup act on them; events and frames follow. The keyboard layout name
 * and the window mode are shared by the whole program, so the tests that change them put them
 * back.
 */
#include "input/hwinput.h"

#include <gtest/gtest.h>

#include <string>

#include "app/config.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "hwinputfixture.h"
#include "platform/keyboardlayout.h"
#include "tempfolder.h"
#include "testtrace.h"

namespace {

TEST(HWInputTest, EnterTracesTheLayoutAndMakesTheMutexOnlyForFixedRateInputs) {
  TempFolder logs;
  ScopedTestTrace traced(logs.folder());
  platform::SetKeyboardLayoutName("de");
  {
    // The inner scope ends this rig before the layout name is cleared, so the second rig starts on
    // the default.
    HWInputRig rig;
    rig.input->Controller().fixedRateInputs.Set(1);
    rig.Start();
    EXPECT_TRUE(rig.input->HasInputMutex());
    EXPECT_STREQ(rig.input->GetControlName(2), "Steer Left");
  }
  platform::SetKeyboardLayoutName("");
  bool traced_layout = false;
  // The German language id 0x0407 stands in both halves of the traced handle.
  for (const std::string& line : traced.Messages()) traced_layout |= line == "HKL=0x04070407";
  EXPECT_TRUE(traced_layout);

  HWInputRig rig;
  rig.Start();
  // The rig's constructor sets fixedRateInputs to 0, so this start makes no mutex.
  EXPECT_FALSE(rig.input->HasInputMutex());
  EXPECT_EQ(rig.input->GetInputMode(), 1) << "keys drive the controls once set up";
}

TEST(HWInputTest, SuppressionRunsOnTheVideoManagersRealTime) {
  VidManService vidMan;
  LinkRegistration<VidManService> registered(vidMan);
  HWInputRig rig;
  // Without the rig's own clock, the module has to take its real time from the registered video
  // manager.
  rig.input->realClock = nullptr;
  rig.Start();
  rig.input->Restart();
  rig.Key(57, true);
  rig.input->keyboard.SetKeyMode(57, 0);
  rig.input->UpdateDevices(0.1f);
  ASSERT_TRUE(rig.input->IsKeyDown(57));
  rig.input->SuppressKey(57, 0.5f);
  EXPECT_FALSE(rig.input->IsKeyDown(57));
  int firstPress = 0;
  for (int frame = 1; frame <= 8 && firstPress == 0; ++frame) {
    // Four steps of 0.125 make exactly the 0.5 s of suppression, so the press is due on frame 4.
    // Eighths are exact in binary, so no rounding can shift it by a frame.
    vidMan.realTime += 0.125;
    rig.input->UpdateDevices(0.125f);
    if (rig.input->keyboard.KeyPressed(57)) firstPress = frame;
  }
  EXPECT_EQ(firstPress, 4);
}

TEST(HWInputTest, PointerStateAndCursorSelection) {
  HWInputRig rig;
  rig.Start();
  rig.input->Restart();
  rig.input->OnMouseEvent(100, 50, -1, 0);
  // Button 2 fills the last of the five values, after x, y and the first two buttons; the move
  // before it, with button -1, leaves all three at 0.
  rig.input->OnMouseEvent(100, 50, 2, 1);
  EXPECT_EQ(rig.input->PointerState(), (std::array<std::int32_t, 5>{100, 50, 0, 0, 1}));
  EXPECT_EQ(rig.input->pointer.cursorCount, 4);
  EXPECT_TRUE(rig.input->SelectCursor(2));
  // Cursor 6 lies beyond the four that exist and is refused.
  EXPECT_FALSE(rig.input->SelectCursor(6));
}

// The keyboard flags' first bit against the window mode: read in the
// foreground, the keyboard goes quiet while another window has the focus;
// read in the background, it is read all the same.
TEST(HWInputKeyboardTest, ABackgroundKeyboardIsReadWithoutTheFocus) {
  struct Case {
    bool windowed;
    std::int32_t flags;
    bool readWithoutFocus;
  };
  constexpr int kKeyA = 30;
  const bool windowed = config.WindowedMode;
  // The flag's meaning turns round with the window mode: 1 asks for background reading in a
  // window, 0 does in full screen.
  for (const Case& c : {Case{true, 0, false}, Case{true, 1, true}, Case{false, 0, true}, Case{false, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << ", flags " << c.flags);
    config.WindowedMode = c.windowed;
    HWInputRig rig;
    rig.input->Controller().keyboardFlags.Set(c.flags);
    rig.Start();
    // Taken away after Start, since the rig's constructor gives the focus.
    osMan.hasFocus = false;
    rig.Key(kKeyA, true);
    rig.Frame();
    EXPECT_EQ(rig.input->keyboard.KeyDown(kKeyA), c.readWithoutFocus);
  }
  config.WindowedMode = windowed;
}

}  // namespace
