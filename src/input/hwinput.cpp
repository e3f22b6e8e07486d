/*
 * Polls the keyboard and the controller slots, turns controller readings into per-slot input
 * records, and binds the controls to keys or to those records by the controller file's bindings.
 * Update runs the frame: devices first, then the controls that depend on them. Setup opens the
 * devices, Post releases the force-feedback effects and then the devices, and Exit stops the
 * sampling thread before the rest. Slots, records and effects are shared with that optional
 * thread, so the code that polls, binds or releases them takes the input mutex. The remaining
 * methods answer queries for names, held controls, newly moved inputs and the steering axis.
 */
#include "input/hwinput.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/config.h"
#include "app/osman.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "input/quickchatname.h"
#include "platform/keyboardlayout.h"
#include "profile/playerfile/playerfile.h"

namespace {

// The order in which the controls receive their trigger modes.
constexpr std::pair<int, int> kModeOrder[] = {
    {3, 3},    {2, 2},     {0, 0},     {1, 1},     {4, 4},     {5, 5},     {6, 6},    {30, 37}, {7, 7},   {8, 8},
    {9, 9},    {10, 10},   {25, 25},   {23, 23},   {24, 24},   {20, 20},   {21, 21},  {22, 22}, {19, 19}, {27, 27},
    {11, 11},  {12, 12},   {13, 13},   {14, 14},   {15, 15},   {16, 16},   {29, 29},  {38, 38}, {39, 39}, {28, 28},
    {17, 17},  {18, 18},   {26, 26},   {40, 40},   {41, 41},   {42, 42},   {43, 43},  {44, 52}, {53, 78}, {79, 97},
    {98, 101}, {103, 103}, {102, 102}, {104, 119}, {120, 120}, {121, 121}, {122, 130}};

// Keys whose trigger mode play sets, whatever the control bindings.
constexpr int kContinuousKeys[] = {29, 157, 56, 42, 54, 181, 55, 26,  27,  79,  80, 81,
                                   75, 76,  77, 71, 72, 73,  14, 200, 208, 203, 205};
// Set to mode 0 by ClearControlStates, as the continuous keys are to mode 2 and the repeat keys to
// mode 1. A control bound to one of these keys can then put its own mode back.
constexpr int kOnceKeys[] = {210, 199, 201, 211, 207, 209, 197, 57, 74, 78, 2,  3,  4,  5,  6, 7,
                             8,   9,   10,  11,  59,  60,  61,  62, 63, 64, 65, 66, 67, 68, 87};
constexpr int kRepeatKeys[] = {13, 12};

// How far an axis must move from its reference position before detection counts it, in the scale
// of (raw - rangeMin) * invRange. A move of exactly this amount does not count.
constexpr float kAxisMoved = 0.35f;

}  // namespace

// The override callback captures this and reads the setting at the time of the call, so a later
// change of the controller file takes effect without setting the translator up again.
HWInput::HWInput() : controllerFile_(*this) {
  translator.toggled = [](int scanCode) { return osMan.Windows().IsKeyToggled(scanCode); };
  translator.layoutOverride = [this] { return static_cast<std::int32_t>(controllerFile_.keyboardLayoutOverride.value); };
}

HWInput::~HWInput() = default;

bool HWInput::AnyKeyDown() const {
  for (int code = 0; code < KeyboardDevice::kKeyCount; ++code) {
    if (keyboard.KeyDown(code)) return true;
  }
  return false;
}

// An index outside the control table reads as not pressed, so callers may pass a control number
// unchecked.
bool HWInput::IsControlPressed(std::int32_t control) const {
  return control >= 0 && control < kControlCount && controls[static_cast<std::size_t>(control)].pressed;
}

float HWInput::ControlValue(std::int32_t control) const {
  return control >= 0 && control < kControlCount ? controls[static_cast<std::size_t>(control)].value : 0.0f;
}

// A realClock function, when set, replaces the video manager's time. Key suppression and device
// polling both take their time from here, so they stay on one clock.
double HWInput::RealTime() const { return realClock ? realClock() : Linked<VidManService>().realTime; }

// The record tables are built before the sampling thread can start, because SampleDevices may run
// as soon as Start is called. With fixedRateInputs at 0 no sampling is started and the devices are
// read by the frame alone.
int HWInput::Enter() {
  Entered("Enter");
  TRACE(1, "HKL=0x%08x", platform::KeyboardLayoutHandle());
  const VidManService& vidMan = Linked<VidManService>();
  pointer.LoadCursors(vidMan.screenWidth, vidMan.screenHeight, config.OptionsDir);
  HideCursor();
  BuildInputRecordTables(records);
  SetControlNames();
  if (controllerFile_.fixedRateInputs.value != 0) sampler.Start([this] { SampleDevices(); }, runSamplingThread);
  return 0;
}

int HWInput::Setup() {
  Entered("Setup");
  {
    // This lock covers the keyboard set-up only. Its scope ends before the slots are handled, as
    // SetupSlot, ReleaseSlots and ApplyControlModes each take the mutex themselves.
    auto lock = LockInput();
    // Of the keyboard flags only the foreground bit has a meaning here: in
    // the foreground the keyboard is read while the window has the focus, in
    // the background whether it has it or not.
    const bool foreground = (controllerFile_.keyboardFlags.value & 1) != (config.WindowedMode != 0 ? 1 : 0);
    // A window reverses the sense of the bit: bit 1 in full screen gives 1 != 0, foreground; bit 1
    // in a window gives 1 != 1, background; bit 0 in a window gives 0 != 1, foreground again.
    TRACE(2, "Keyboard read in the %s", foreground ? "foreground" : "background");
    std::function<bool()> focus;
    if (foreground) focus = [] { return osMan.hasFocus; };
    keyboard.Setup({&osMan.Windows(), std::move(focus)});
  }
  // The slots are set up, released and set up again. While this flag is true, EnumerateControllers
  // keeps its device list, so both passes work from one listing; afterwards the list is dropped so
  // that a later set-up looks for devices afresh.
  keepListing_ = true;
  for (int slot = 0; slot < kControllerCount; ++slot) SetupSlot(slot);
  ReleaseSlots();
  for (int slot = 0; slot < kControllerCount; ++slot) SetupSlot(slot);
  keepListing_ = false;
  listing_.reset();
  for (int slot = 0; slot < kControllerCount; ++slot)
    if (slots[static_cast<std::size_t>(slot)].HasDevice())
      TRACE(1, "Controller %d: %s", slot + 1, slots[static_cast<std::size_t>(slot)].instance.name.c_str());
  ApplyControlModes();
  return 0;
}

// Fills the slots from index 0 in the order of the listing and recounts controllerCount, whichever
// slot asked for it. Callers hold the input mutex.
void HWInput::EnumerateControllers() {
  controllerCount = 0;
  // Listing the devices starts and stops the controller layer: once per set-up.
  if (!listing_) listing_ = platform::JoystickDevice::Enumerate();
  // Moving the vector out leaves the optional engaged but its content unspecified. Both branches
  // below must therefore deal with it: one stores the list again, the other resets it, or the next
  // call would take the leftover for a valid listing.
  const std::vector<platform::JoystickInfo> devices = std::move(*listing_);
  if (keepListing_) {
    listing_ = devices;
  } else {
    listing_.reset();
  }
  for (const platform::JoystickInfo& info : devices) {
    // A fourth and later controller is not used.
    if (controllerCount >= kControllerCount) break;
    slots[static_cast<std::size_t>(controllerCount++)].SetInstance(info);
  }
}

// A slot that does not yet hold a controller triggers an enumeration, which assigns instances to
// the other slots too, not just to this one.
void HWInput::SetupSlot(int slot) {
  auto lock = LockInput();
  ControllerSlot& controller = slots[static_cast<std::size_t>(slot)];
  if (controller.deviceType != ControllerSlot::kControllerType) EnumerateControllers();
  controller.Setup(controllerFile_.minimumControllerButtons.value);
}

// Goes from the last slot to the first: the test decrements before the body runs, so with three
// slots it visits 2, 1, 0.
void HWInput::ReleaseSlots() {
  auto lock = LockInput();
  for (int slot = kControllerCount; slot-- > 0;) slots[static_cast<std::size_t>(slot)].Release();
}

// ClearControlStates comes after ApplyControlModes because it overwrites key modes with the fixed
// lists and then has each control reapply its own.
int HWInput::Init() {
  Entered("Init");
  ApplyAxisSettings();
  ApplyControlModes();
  ClearControlStates();
  return 0;
}

// The pointer's limits are inclusive, hence the -1: a width of 800 lets x run from 0 to 799.
int HWInput::Restart() {
  Entered("Restart");
  const VidManService& vidMan = Linked<VidManService>();
  pointer.SetArea(0, 0, vidMan.screenWidth - 1, vidMan.screenHeight - 1);
  keyboard.ClearKeys();
  SetupForceFeedback();
  return 0;
}

void HWInput::SetupForceFeedback() {
  auto lock = LockInput();
  forceFeedback.Setup();
}

void HWInput::UpdateForceFeedback(const FeedbackReadings& car, const ForceFeedback::Frame& frame) {
  auto lock = LockInput();
  forceFeedback.Update(car, frame);
}

// The devices are read first so that ProcessControls works on this frame's input and not on the
// last one's.
void HWInput::Update() {
  UpdateDevices(static_cast<float>(Linked<VidManService>().FrameTime()));
  ProcessControls();
}

// The effects are released while the slots still hold their devices. The first lock is confined to
// a block because ReleaseSlots locks for itself; the second guards the keyboard's release.
void HWInput::Post() {
  Entered("Post");
  {
    auto lock = LockInput();
    forceFeedback.ReleaseEffects();
  }
  keyboard.SetAllKeyStates(1);
  ReleaseSlots();
  auto lock = LockInput();
  keyboard.Release();
}

void HWInput::Exit() {
  Entered("Exit");
  // The thread stops and is joined before the mutex goes.
  sampler.Stop();
  ReleaseSlots();
  pointer.DestroyCursors();
  keyboard.Release();
}

void HWInput::OnMouseEvent(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t action) {
  pointer.OnMouseEvent(x, y, button, action);
}

std::array<std::int32_t, 5> HWInput::PointerState() const {
  return {pointer.x, pointer.y, pointer.leftButton, pointer.middleButton, pointer.rightButton};
}

void HWInput::SuppressKey(std::int32_t scanCode, float seconds) { keyboard.SuppressKey(scanCode, seconds, RealTime()); }

// The time is stored in realNow_ under the mutex, since the sampling thread uses it for its own
// polls. Keyboard and slots are locked separately, which lets that thread in between the two.
void HWInput::UpdateDevices(float frameSeconds) {
  const double now = RealTime();
  {
    auto lock = LockInput();
    realNow_ = now;
    keyboard.Poll(frameSeconds, now);
  }
  auto lock = LockInput();
  for (int slot = 0; slot < kControllerCount; ++slot) UpdateSlotInputs(slot, false);
}

// Polls one slot and copies its values into the slot's records; the caller holds the mutex. A slot
// not in use returns early and its records keep their last values.
void HWInput::UpdateSlotInputs(int slot, bool sampled) {
  ControllerSlot& controller = slots[static_cast<std::size_t>(slot)];
  if (!controller.InUse()) return;
  // The sampling thread goes by the time of the frame's last reading.
  controller.Poll({sampled ? realNow_ : RealTime(), &lastReacquire_});
  ControllerRecords& table = records[static_cast<std::size_t>(slot)];
  // Each axis is split into two records, the even one for the upper half and the odd one for the
  // lower, which keeps its negative sign. Axis 1 at -0.4 gives record 2 the value 0 and record 3
  // the value -0.4.
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const float v = controller.value[static_cast<std::size_t>(axis)];
    table.axes[static_cast<std::size_t>(2 * axis)].value = v >= 0.0f ? v : 0.0f;
    table.axes[static_cast<std::size_t>(2 * axis + 1)].value = v < 0.0f ? v : 0.0f;
  }
  // A sampled reading only notes the level in the record; the record's Update, which advances its
  // state, is left to the frame's own call.
  const auto apply = [sampled](DigitalInput& record, bool pressed) {
    if (sampled) {
      record.sampled = pressed ? 1 : 0;
    } else {
      record.Update(pressed);
    }
  };
  for (int b = 0; b < controller.buttonCount; ++b)
    apply(table.buttons[static_cast<std::size_t>(b)], controller.buttons[static_cast<std::size_t>(b)] != 0);
  for (int hat = 0; hat < kHatCount; ++hat) {
    // Hats are taken as numbered without gaps: the first missing flag ends the loop, and the
    // records of the remaining hats stay untouched.
    if ((controller.flags & ControllerSlot::kHatFlags[hat]) == 0) break;
    const std::uint32_t angle = controller.pov[static_cast<std::size_t>(hat)];
    for (int d = 0; d < 4; ++d) {
      DigitalInput& record = table.hats[static_cast<std::size_t>(hat * 4 + d)];
      // Only an angle exactly equal to the record's direction presses it, so a hat held between
      // two directions presses neither.
      apply(record, angle == static_cast<std::uint32_t>(record.direction));
    }
  }
}

// Copies the controller file's axis settings into the slots. The sensitivity is doubled on the
// way, so a setting of 0.5 reaches the slot as 1.0. Changed settings need another call to get
// there.
void HWInput::ApplyAxisSettings() {
  auto lock = LockInput();
  for (int c = 0; c < controllerCount; ++c) {
    ControllerSlot& controller = slots[static_cast<std::size_t>(c)];
    for (int a = 0; a < kAxisCount; ++a) {
      const AxisSettings& settings = controllerFile_.axes[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)];
      controller.SetAxisSettings(a, 2.0f * settings.sensitivity.value, settings.deadZone.value, settings.center.value);
    }
  }
}

// Returns 0 when the binding was applied. -1 stands both for an index out of range and for a
// control left unbound; other values mean that the control kept its previous input. Callers hold
// the mutex, as the records are shared.
int HWInput::SetControlMode(int index, std::int32_t mode) {
  if (index < 0 || index >= kControlCount) return -1;
  const auto i = static_cast<std::size_t>(index);
  const ControlBinding& binding = controllerFile_.bindings[i].value;
  const int result = controls[i].SetBinding(binding, mode, keyboard, records);
  if (result != 0)
    TRACE(1, "Control %d: the binding (%d, %d) names no input; %s", index, binding.kind, binding.code,
          result == -1 ? "the control is unbound" : "the control keeps its input");
  return result;
}

// Walks the ranges of kModeOrder, inclusive at both ends, which together name controls 0 to 130
// once each. A control added to the table needs a place there too, or it gets no binding from
// here. Controls marked kTriggerByGearHold take mode 2 or 0 from the gear hold setting.
void HWInput::ApplyControlModes() {
  {
    auto lock = LockInput();
    const std::int32_t gearMode = controllerFile_.gearSelectButtonHold.value != 0 ? 2 : 0;
    for (const auto& [first, last] : kModeOrder) {
      for (int index = first; index <= last; ++index) {
        const TriggerMode mode = ControlTable()[static_cast<std::size_t>(index)].mode;
        SetControlMode(index, mode == kTriggerByGearHold ? gearMode : mode);
      }
    }
  }
  // True if at least one control in the gear range has a binding; recomputed from the file, so it
  // follows changed bindings only after this method has run.
  gearsBound = false;
  for (int index = kFirstGearControl; index <= kLastGearControl; ++index)
    if (controllerFile_.bindings[static_cast<std::size_t>(index)].value.IsBound()) gearsBound = true;
}

// The fixed modes come first and the controls' own modes second, so for a key on both sides the
// bound control decides.
void HWInput::ClearControlStates() {
  for (int code : kContinuousKeys) keyboard.SetKeyMode(code, 2);
  for (int code : kOnceKeys) keyboard.SetKeyMode(code, 0);
  for (int code : kRepeatKeys) keyboard.SetKeyMode(code, 1);
  for (const ControlState& control : controls) control.ReapplyKeyMode(keyboard);
}

void HWInput::SetControlNames() {
  const PlayerFile& playerFile = Linked<PlayerFile>();
  for (int index = 0; index < kControlCount; ++index) {
    const ControlInfo& info = ControlTable()[static_cast<std::size_t>(index)];
    std::string& name = controlNames[static_cast<std::size_t>(index)];
    if (info.displayName != nullptr) {
      name = info.displayName;
    } else {
      // Quick chat numbers count from 1 while the player file's array counts from 0: the first
      // such control gives n = 1 and reads entry 0. A control without a display name must lie in
      // the quick chat range, or the index is wrong.
      const int n = index - kFirstQuickChatControl + 1;
      name = GetQuickChatName(playerFile.quickChat[static_cast<std::size_t>(n - 1)].value.Text(), n);
    }
  }
}

// The pointer refers to the stored string and stays valid only until SetControlNames changes that
// name.
const char* HWInput::GetControlName(int index) const {
  if (index < 0 || index >= kControlCount) return nullptr;
  return controlNames[static_cast<std::size_t>(index)].c_str();
}

// Returns null for an unbound key and for a kind other than key or controller input;
// ControlBindingName turns that null into an empty string.
const char* HWInput::GetBindingName(const ControlBinding& binding) {
  if (binding.kind == ControlBinding::kKey)
    return binding.code == ControlBinding::kNoKey ? nullptr : GetKeyName(binding.code);
  if (binding.kind == ControlBinding::kControllerInput) return GetControllerInputName(binding.code);
  return nullptr;
}

std::string HWInput::ControlBindingName(std::int32_t control) const {
  if (control < 0 || control >= kControlCount) return {};
  const char* name = GetBindingName(controllerFile_.bindings[static_cast<std::size_t>(control)].value);
  return name != nullptr ? name : "";
}

// Looks only at the first pressed key and needs bit 0 of the keyboard's input mode.
bool HWInput::GetPressedKeyName(std::string& outName, std::int32_t& outCode) const {
  if ((keyboard.inputMode & 1) == 0 || keyboard.pressedCount == 0) return false;
  const std::int32_t code = keyboard.pressed[0] & 0xFF;
  // The code is written even when the range test below refuses it. Code 100, for instance, is
  // stored but returns false, so callers must go by the result.
  outCode = code;
  if (!((code >= 0 && code <= 89) || (code >= 129 && code <= 215))) return false;
  const char* name = GetKeyName(code);
  outName = name != nullptr ? name : "";
  return true;
}

std::string HWInput::GetControllerName(int slot) {
  if (slot < 0 || slot >= kControllerCount) return {};
  auto lock = LockInput();
  const ControllerSlot& controller = slots[static_cast<std::size_t>(slot)];
  if (!controller.HasDevice()) return {};
  // A copy cut to 127 characters, made while the lock is still held.
  return controller.instance.name.substr(0, 127);
}

// The keyboard has priority: controllers are looked at only when no acceptable key is down. The
// binding is written only on success.
bool HWInput::DetectInput(std::string& nameOut, ControlBinding& bindingOut, bool snapshot) {
  std::int32_t code = 0;
  if (GetPressedKeyName(nameOut, code)) {
    bindingOut = KeyBinding(code);
    return true;
  }
  if (DetectControllerInput(nameOut, code, snapshot)) {
    bindingOut = InputBinding(code);
    return true;
  }
  return false;
}

// Call it once with snapshot set to record where the axes rest, then without it to find what has
// moved since. In the snapshot call itself the axes show no movement, but buttons and hats already
// count.
bool HWInput::DetectControllerInput(std::string& nameOut, std::int32_t& codeOut, bool snapshot) {
  bool found = false;
  for (int c = 0; c < kControllerCount; ++c) {
    const ControllerSlot& controller = slots[static_cast<std::size_t>(c)];
    if (!controller.InUse()) continue;
    if (snapshot)
      for (int a = 0; a < kAxisCount; ++a) {
        const auto i = static_cast<std::size_t>(a);
        detectReference_[static_cast<std::size_t>(c)][i] =
            (controller.raw[i] - controller.rangeMin[i]) * controller.invRange[i];
      }
    // Later finds overwrite earlier ones. With several inputs active, a hat wins over a button and
    // a button over an axis on one controller, and a higher slot wins over a lower one.
    const auto take = [&](std::int32_t code) {
      codeOut = code;
      found = true;
    };
    for (int a = 0; a < kAxisCount; ++a) {
      if (AxisPassedUp(a, c)) take(AxisHalfCode(c, 2 * a));
      if (AxisPassedDown(a, c)) take(AxisHalfCode(c, 2 * a + 1));
    }
    for (int b = 0; b < kButtonCount; ++b)
      if (controller.buttons[static_cast<std::size_t>(b)] != 0) take(ButtonCode(c, b));
    for (int hat = 0; hat < kHatCount; ++hat) {
      if ((controller.flags & ControllerSlot::kHatFlags[hat]) == 0) break;
      for (int d = 0; d < 4; ++d)
        if (controller.pov[static_cast<std::size_t>(hat)] == static_cast<std::uint32_t>(d * 9000))
          take(HatDirectionCode(c, hat, d));
    }
  }
  if (found) {
    const char* name = GetControllerInputName(codeOut);
    nameOut = name != nullptr ? name : "";
  }
  return found;
}

// Besides testing the movement, a hit writes the axis's centre setting from its resting place.
// From 0.02 to 0.40 is a move of 0.38, above 0.35, and a rest below 0.075 sets the centre to 0, as
// for a pedal; a rest at 0.5 sets 0.5.
bool HWInput::AxisPassedUp(int axis, int controller) {
  const ControllerSlot& slot = slots[static_cast<std::size_t>(controller)];
  const auto a = static_cast<std::size_t>(axis);
  const float reference = detectReference_[static_cast<std::size_t>(controller)][a];
  if ((slot.raw[a] - slot.rangeMin[a]) * slot.invRange[a] - reference <= kAxisMoved) return false;
  controllerFile_.axes[static_cast<std::size_t>(controller)][a].center.Set(reference < 0.075f ? 0.0f : 0.5f);
  return true;
}

// The mirror case: from 0.98 to 0.60 is a move of -0.38, and a rest above 0.925 sets the centre to
// 1.
bool HWInput::AxisPassedDown(int axis, int controller) {
  const ControllerSlot& slot = slots[static_cast<std::size_t>(controller)];
  const auto a = static_cast<std::size_t>(axis);
  const float reference = detectReference_[static_cast<std::size_t>(controller)][a];
  if ((slot.raw[a] - slot.rangeMin[a]) * slot.invRange[a] - reference >= -kAxisMoved) return false;
  controllerFile_.axes[static_cast<std::size_t>(controller)][a].center.Set(reference > 0.925f ? 1.0f : 0.5f);
  return true;
}

// Wider than IsControlPressed: a key or digital input that is down counts even if the control's
// own pressed flag is not set. For a digital input, hold selects the current state and its absence
// the latched one. Other kinds go by the flag alone.
bool HWInput::IsControlHeld(int control) const {
  if (control < 0 || control >= kControlCount) return false;
  const ControlState& state = controls[static_cast<std::size_t>(control)];
  switch (state.kind) {
    case ControlState::kKeyBound:
      return state.pressed || (state.keyCode != ControlBinding::kNoKey && (keyboard.inputMode & 1) != 0 &&
                               keyboard.KeyDown(state.keyCode));
    case ControlState::kDigitalBound:
      return state.pressed ||
             (state.digital != nullptr && (state.digital->hold != 0 ? state.digital->state : state.digital->latched) != 0);
    default:
      return state.pressed;
  }
}

// Finds the slot by checking which table's address range contains the record; the offset in that
// table is the half's index. The outputs stay unchanged if none contains it.
bool HWInput::FindAxisHalf(const AxisInput* record, int& slot, int& half) const {
  for (int c = 0; c < kControllerCount; ++c) {
    const auto& axes = records[static_cast<std::size_t>(c)].axes;
    if (record >= axes.data() && record < axes.data() + axes.size()) {
      slot = c;
      half = static_cast<int>(record - axes.data());
      return true;
    }
  }
  return false;
}

bool HWInput::FindSteeringAxis(SteeringAxisPlace& place) const {
  constexpr int kSteerLeft = 2;
  const ControlState& left = controls[kSteerLeft];
  int half = 0;
  if (left.kind != ControlState::kAxisBound || !FindAxisHalf(left.axis, place.slot, half)) return false;
  // Undoes the two-records-per-axis layout: half 5 is axis 2, lower half, sign 1; half 4 is axis
  // 2, upper half, sign -1.
  place.axis = half / 2;
  // Steering left on the lower half: steering right moves the axis up.
  place.sign = half % 2 == 1 ? 1.0 : -1.0;
  // The place is already filled in when this returns false for a slot not in use, so callers must
  // check the result.
  return slots[static_cast<std::size_t>(place.slot)].InUse();
}

// Maps a position from -1..1 to the 0..1 fraction that the slot shapes, so 0.5 becomes 0.75.
// Without a usable steering axis the position comes back unchanged.
double HWInput::SteeringAxisCurve(double position) const {
  SteeringAxisPlace place;
  if (!FindSteeringAxis(place)) return position;
  const float fraction = static_cast<float>((position + 1.0) * 0.5);
  return static_cast<double>(slots[static_cast<std::size_t>(place.slot)].ShapeFraction(fraction, place.axis));
}

std::vector<std::int32_t> HWInput::TypedKeys() const {
  std::vector<std::int32_t> keys;
  // The clamp keeps the loop inside the pressed array whatever the count says. Codes are passed on
  // whole, without the 0xFF mask of GetPressedKeyName.
  const int count = std::clamp(keyboard.pressedCount, 0, KeyboardDevice::kMaxPressed);
  for (int n = 0; n < count; ++n) keys.push_back(keyboard.pressed[static_cast<std::size_t>(n)]);
  return keys;
}

void HWInput::ReleaseAllKeys() { keyboard.SetAllKeyStates(1); }
