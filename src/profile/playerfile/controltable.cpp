/*
 * Holds the fixed data behind control bindings: the table of game controls, the numbering and
 * naming of controller inputs and keys, and the bindings of the default layouts. A control is
 * known by its row in the table, and the layout lists refer to that row as a plain integer.
 * Controller input codes are worked out from per-controller block starts by three small functions,
 * and the name table is filled through the same functions, so codes and names stay in step. The
 * name tables and the shared layout list are built on first request and then kept; lookups hand
 * out pointers or references into them. The data doesn't change once built, so calls may come in
 * any order.
 */
#include "profile/playerfile/controltable.h"

#include <string>
#include <utility>

namespace {

// Row order matters: the row number is the control number in the layout lists below. Headlights is
// row 43, for example, and Key(43, 35) gives it H_KEY, so a row inserted above it would move that
// key to another control. The first text is null in the twelve Quick Chat rows, so code that reads
// it has to allow for null. The last number is a key code as in kKeyNames, where 89 reads
// "-EMPTY-". A layout may differ from it: Launch Control has 89 here but 53 in
// LayoutCommonBindings.
constexpr std::array<ControlInfo, kControlCount> kControls{{
    {"Throttle", "Accelerate", "Accelerate", kTriggerContinuous, 30},
    {"Brake", "Brake", "Brake", kTriggerContinuous, 44},
    {"Steer Left", "Steer Left", "SteerLeft", kTriggerContinuous, 51},
    {"Steer Right", "Steer Right", "SteerRight", kTriggerContinuous, 52},
    {"Shift Up", "Shift Up", "ShiftUp", kTriggerContinuous, 56},
    {"Shift Down", "Shift Down", "ShiftDown", kTriggerContinuous, 184},
    {"Neutral", "Neutral", "Neutral", kTriggerContinuous, 89},
    {"Clutch", "Clutch In", "ClutchIn", kTriggerContinuous, 16},
    {"Toggle AI Control", "Toggle AI Control", "ToggleAIControl", kTriggerOnce, 23},
    {"Driver Hot Swap", "Driver Hot Swap", "DriverHotSwap", kTriggerOnce, 17},
    {"Passenger Select", "Passenger Select", "PassengerSelect", kTriggerOnce, 25},
    {"LCD Mode", "Display Mode", "DisplayMode", kTriggerRepeat, 28},
    {"Request Pit", "Pit Request", "PitRequest", kTriggerOnce, 31},
    {"LCD Up", "Pit Menu Up", "PitMenuUp", kTriggerRepeat, 200},
    {"LCD Down", "Pit Menu Down", "PitMenuDown", kTriggerRepeat, 208},
    {"LCD Increase", "Pit Menu Inc", "PitMenuIncrementValue", kTriggerRepeat, 205},
    {"LCD Decrease", "Pit Menu Dec", "PitMenuDecrementValue", kTriggerRepeat, 203},
    {"TC Override", "TCOverride", "TCOverride", kTriggerContinuous, 24},
    {"Launch Control", "Launch Control", "LaunchControl", kTriggerContinuous, 89},
    {"Speed Limiter", "Speed Limiter", "SpeedLimiter", kTriggerOnce, 38},
    {"Brake Bias (F)", "Bias Forward", "BiasForward", kTriggerContinuous, 26},
    {"Brake Bias (R)", "Bias Rearward", "BiasRearward", kTriggerContinuous, 27},
    {"Temporary Boost", "Temporary Boost", "TemporaryBoost", kTriggerContinuous, 89},
    {"Look Left", "Look Left", "LookLeft", kTriggerContinuous, 47},
    {"Look Right", "Look Right", "LookRight", kTriggerContinuous, 49},
    {"Look Behind", "Rear Look", "RearLook", kTriggerContinuous, 48},
    {"Vehicle Labels", "Display Vehicle Labels", "DisplayVehicleLabels", kTriggerOnce, 15},
    {"Instant Replay", "Instant Replay", "InstantReplay", kTriggerOnce, 19},
    {"Pause", "Pause", "Pause", kTriggerOnce, 25},
    {"Restart Race", "Restart Race", "RestartRace", kTriggerOnce, 89},
    {"Reverse Gear", "Reverse Gear", "Gear_R", kTriggerByGearHold, 89},
    {"First Gear", "First Gear", "Gear_1", kTriggerByGearHold, 89},
    {"Second Gear", "Second Gear", "Gear_2", kTriggerByGearHold, 89},
    {"Third Gear", "Third Gear", "Gear_3", kTriggerByGearHold, 89},
    {"Fourth Gear", "Fourth Gear", "Gear_4", kTriggerByGearHold, 89},
    {"Fifth Gear", "Fifth Gear", "Gear_5", kTriggerByGearHold, 89},
    {"Sixth Gear", "Sixth Gear", "Gear_6", kTriggerByGearHold, 89},
    {"Seventh Gear", "Seventh Gear", "Gear_7", kTriggerByGearHold, 89},
    {"Toggle Free Move", "Toggle Free Move", "ToggleFreeLook", kTriggerOnce, 22},
    {"Zero Free Move", "Zero Free Move", "ZeroFreeLook", kTriggerContinuous, 89},
    {"Ignition", "Ignition", "Ignition", kTriggerOnce, 89},
    {"Starter", "Starter", "Starter", kTriggerOnce, 89},
    {"Horn", "Horn", "Horn", kTriggerContinuous, 89},
    {"Headlights", "Headlights", "Headlights", kTriggerOnce, 89},
    {"Handbrake", "Handbrake", "Handbrake", kTriggerContinuous, 89},
    {"Look Up", "Look Up", "LookUp", kTriggerContinuous, 89},
    {"Look Down", "Look Down", "LookDown", kTriggerContinuous, 89},
    {"Look Roll Left", "Look Roll Left", "LookRollLeft", kTriggerContinuous, 89},
    {"Look Roll Right", "Look Roll Right", "LookRollRight", kTriggerContinuous, 89},
    {"Adjust Seat Fore", "Adjust Seat Fore", "AdjustSeatFore", kTriggerContinuous, 89},
    {"Adjust Seat Aft", "Adjust Seat Aft", "AdjustSeatAft", kTriggerContinuous, 89},
    {"Adjust Seat Up", "Adjust Seat Up", "AdjustSeatUp", kTriggerContinuous, 89},
    {"Adjust Seat Down", "Adjust Seat Down", "AdjustSeatDown", kTriggerContinuous, 89},
    {"Toggle Mirror", "Toggle Mirror", "ToggleMirror", kTriggerOnce, 89},
    {"Toggle HUD Stats", "Toggle HUD Stats Bar", "ToggleHUDStats", kTriggerOnce, 89},
    {"Toggle HUD Tach", "Toggle HUD Tachometer", "ToggleHUDTach", kTriggerOnce, 89},
    {"Toggle HUD MFD", "Cycle HUD MFDs", "ToggleHUDMFD", kTriggerOnce, 89},
    {"Toggle Overlays", "Toggle Overlays", "ToggleOverlays", kTriggerOnce, 89},
    {"Realtime Chat", "Realtime Chat", "RealtimeChat", kTriggerOnce, 89},
    {nullptr, "Quick Chat #1", "QuickChat01", kTriggerOnce, 89},
    {nullptr, "Quick Chat #2", "QuickChat02", kTriggerOnce, 89},
    {nullptr, "Quick Chat #3", "QuickChat03", kTriggerOnce, 89},
    {nullptr, "Quick Chat #4", "QuickChat04", kTriggerOnce, 89},
    {nullptr, "Quick Chat #5", "QuickChat05", kTriggerOnce, 89},
    {nullptr, "Quick Chat #6", "QuickChat06", kTriggerOnce, 89},
    {nullptr, "Quick Chat #7", "QuickChat07", kTriggerOnce, 89},
    {nullptr, "Quick Chat #8", "QuickChat08", kTriggerOnce, 89},
    {nullptr, "Quick Chat #9", "QuickChat09", kTriggerOnce, 89},
    {nullptr, "Quick Chat #10", "QuickChat10", kTriggerOnce, 89},
    {nullptr, "Quick Chat #11", "QuickChat11", kTriggerOnce, 89},
    {nullptr, "Quick Chat #12", "QuickChat12", kTriggerOnce, 89},
    {"Screenshot", "Screenshot", "Screenshot", kTriggerOnce, 89},
    {"Time Acceleration", "Time Acceleration", "TimeAcceleration", kTriggerOnce, 89},
    {"Steering Help", "Steering Help", "SteeringHelp", kTriggerOnce, 89},
    {"Opposite Lock", "Opposite Lock", "OppositeLock", kTriggerOnce, 89},
    {"Braking Help", "Braking Help", "BrakingHelp", kTriggerOnce, 89},
    {"Stability Control", "Stability Control", "StabilityControl", kTriggerOnce, 89},
    {"Spin Recovery", "Spin Recovery", "SpinRecovery", kTriggerOnce, 89},
    {"Invulnerability", "Invulnerability", "Invulnerability", kTriggerOnce, 89},
    {"Auto Shifting", "Auto Shifting", "AutoShifting", kTriggerOnce, 89},
    {"Traction Control", "Traction Control", "TractionControl", kTriggerOnce, 89},
    {"Anti-lock Brakes", "Anti-lock Brakes", "AntiLockBrakes", kTriggerOnce, 89},
    {"Auto Pit Lane", "Auto Pit Lane", "AutoPit", kTriggerOnce, 89},
    {"Auto Clutch", "Auto Clutch", "AutoClutch", kTriggerOnce, 89},
    {"EXT Up", "External Signal Up", "SharedMemUp", kTriggerOnce, 89},
    {"EXT Down", "External Signal Down", "SharedMemDown", kTriggerOnce, 89},
    {"EXT Left", "External Signal Left", "SharedMemLeft", kTriggerOnce, 89},
    {"EXT Right", "External Signal Right", "SharedMemRight", kTriggerOnce, 89},
    {"EXT Select", "External Signal Select", "SharedMemSelect", kTriggerOnce, 89},
    {"EXT Cancel", "External Signal Cancel", "SharedMemCancel", kTriggerOnce, 89},
    {"View Next Vehicle", "View Next Vehicle", "ViewNextVehicle", kTriggerOnce, 89},
    {"View Previous Vehicle", "View Previous Vehicle", "ViewPrevVehicle", kTriggerOnce, 89},
    {"View Original Vehicle", "View Original Vehicle", "ViewMyVehicle", kTriggerOnce, 89},
    {"Driving Cameras", "Driving Cameras", "CycleDriving", kTriggerOnce, 89},
    {"Onboard Cameras", "Onboard Cameras", "CycleOnboard", kTriggerOnce, 89},
    {"Swingman Camera", "Swingman Camera", "CycleSwingman", kTriggerOnce, 89},
    {"Spectator Cameras", "Spectator Cameras", "CycleSpectator", kTriggerOnce, 89},
    {"Tracking Cameras", "Tracking Cameras", "CycleTracking", kTriggerOnce, 89},
    {"Swingman Up", "Swingman Up", "SwingmanPitchUp", kTriggerContinuous, 89},
    {"Swingman Down", "Swingman Down", "SwingmanPitchDown", kTriggerContinuous, 89},
    {"Swingman Left", "Swingman Left", "SwingmanYawLeft", kTriggerContinuous, 89},
    {"Swingman Right", "Swingman Right", "SwingmanYawRight", kTriggerContinuous, 89},
    {"Swingman Zoom In", "Swingman Zoom In", "SwingmanDecRadius", kTriggerContinuous, 89},
    {"Swingman Zoom Out", "Swingman Zoom Out", "SwingmanIncRadius", kTriggerContinuous, 89},
    {"Swingman Reset", "Swingman Reset", "SwingmanReset", kTriggerContinuous, 89},
    {"Cam Move Slowly", "Camera Slow Move", "Camera_CamEd_Slow", kTriggerContinuous, 89},
    {"Cam Move Forward", "Camera Move Forward", "Camera_MoveForward", kTriggerContinuous, 89},
    {"Cam Move Backward", "Camera Move Backward", "Camera_MoveBackward", kTriggerContinuous, 89},
    {"Cam Move Left", "Camera Move Left", "Camera_MoveLeft", kTriggerContinuous, 89},
    {"Cam Move Right", "Camera Move Right", "Camera_MoveRight", kTriggerContinuous, 89},
    {"Cam Move Up", "Camera Move Up", "Camera_MoveUp", kTriggerContinuous, 89},
    {"Cam Move Down", "Camera Move Down", "Camera_MoveDown", kTriggerContinuous, 89},
    {"Cam Tilt Up", "Camera Tilt Up", "Camera_PitchUp", kTriggerContinuous, 89},
    {"Cam Tilt Down", "Camera Tilt Down", "Camera_PitchDown", kTriggerContinuous, 89},
    {"Cam Tilt Left", "Camera Tilt Left", "Camera_RollLeft", kTriggerContinuous, 89},
    {"Cam Tilt Right", "Camera Tilt Right", "Camera_RollRight", kTriggerContinuous, 89},
    {"Cam Turn Left", "Camera Turn Left", "Camera_YawLeft", kTriggerContinuous, 89},
    {"Cam Turn Right", "Camera Turn Right", "Camera_YawRight", kTriggerContinuous, 89},
    {"Cam Zoom In", "Camera Zoom In", "Camera_ZoomIn", kTriggerContinuous, 89},
    {"Cam Zoom Out", "Camera Zoom Out", "Camera_ZoomOut", kTriggerContinuous, 89},
    {"Toggle HWPlugin", "Toggle use of hardware plugins", "Toggle_HWPlugin", kTriggerOnce, 34},
    {"Voice Chat PTT", "Push To Talk Control for Voice Chat", "VoiceChat_PTT", kTriggerContinuous, 89},
    {"Camera Change", "Push To change camera view", "CameraChange", kTriggerOnce, 89},
    {"Reset FFB", "Reset Force Feedback", "ResetFFB", kTriggerOnce, 89},
    {"Standard Display", "Standard Display", "ToggleMFDA", kTriggerOnce, 89},
    {"Pit Display", "Pit Display", "ToggleMFDB", kTriggerOnce, 89},
    {"Driving Aids", "Vehicle Status", "ToggleMFDC", kTriggerOnce, 89},
    {"Vehicle Status", "Driving Aids", "ToggleMFDD", kTriggerOnce, 89},
    {"Extra Info", "Extra Info", "ToggleMFDE", kTriggerOnce, 89},
    {"Race Info", "Race Info", "ToggleMFDF", kTriggerOnce, 89},
    {"Standings Display", "Standings Display", "ToggleMFDG", kTriggerOnce, 89},
}};

// One key code with its label. The label is a string literal, so the pointer can be copied into
// the lookup table and handed out without anyone owning it.
struct NamedKey {
  std::int32_t code;
  const char* name;
};

// Labels are not unique: 185 to 198 repeat those of 57 to 70, each 128 higher (SPACE is 57 and
// 185), so a label can't be turned back into one code. Codes may be skipped, as 202 is, because
// BuildKeyNames decides what a gap shows. Each code must stay within 0 to 255, since it is used
// there as an index without a check.
constexpr NamedKey kKeyNames[] = {
    {0, "PAUSE"},    {1, "ESC"},       {2, "NUM_1"},     {3, "NUM_2"},     {4, "NUM_3"},    {5, "NUM_4"},
    {6, "NUM_5"},    {7, "NUM_6"},     {8, "NUM_7"},     {9, "NUM_8"},     {10, "NUM_9"},   {11, "NUM_0"},
    {12, "MINUS"},   {13, "EQUAL"},    {14, "BACKSP"},   {15, "TAB"},      {16, "Q_KEY"},   {17, "W_KEY"},
    {18, "E_KEY"},   {19, "R_KEY"},    {20, "T_KEY"},    {21, "Y_KEY"},    {22, "U_KEY"},   {23, "I_KEY"},
    {24, "O_KEY"},   {25, "P_KEY"},    {26, "LF_BRKT"},  {27, "RT_BRKT"},  {28, "ENTER"},   {29, "CTRL"},
    {30, "A_KEY"},   {31, "S_KEY"},    {32, "D_KEY"},    {33, "F_KEY"},    {34, "G_KEY"},   {35, "H_KEY"},
    {36, "J_KEY"},   {37, "K_KEY"},    {38, "L_KEY"},    {39, "SEMI"},     {40, "SNGL_QT"}, {41, "TILDE"},
    {42, "LF_SHFT"}, {43, "BK_SLSH"},  {44, "Z_KEY"},    {45, "X_KEY"},    {46, "C_KEY"},   {47, "V_KEY"},
    {48, "B_KEY"},   {49, "N_KEY"},    {50, "M_KEY"},    {51, "COMMA"},    {52, "PERIOD"},  {53, "FR_SLSH"},
    {54, "RT_SHFT"}, {55, "KP_STAR"},  {56, "ALT"},      {57, "SPACE"},    {58, "CAPS"},    {59, "F1"},
    {60, "F2"},      {61, "F3"},       {62, "F4"},       {63, "F5"},       {64, "F6"},      {65, "F7"},
    {66, "F8"},      {67, "F9"},       {68, "F10"},      {69, "NUM_LK"},   {70, "SCR_LK"},  {71, "KP 7"},
    {72, "KP 8"},    {73, "KP 9"},     {74, "KP MNUS"},  {75, "KP 4"},     {76, "KP 5"},    {77, "KP 6"},
    {78, "KP PLUS"}, {79, "KP 1"},     {80, "KP 2"},     {81, "KP 3"},     {82, "KP 0"},    {83, "KP DOT"},
    {84, "-EMPTY-"}, {85, "-EMPTY-"},  {86, "OEM_102"},  {87, "F11"},      {88, "F12"},     {89, "-EMPTY-"},
    {156, "KP ENT"}, {157, "RT_CTRL"}, {181, "KP SLSH"}, {183, "PRT_SCR"}, {184, "RT ALT"}, {185, "SPACE"},
    {186, "CAPS"},   {187, "F1"},      {188, "F2"},      {189, "F3"},      {190, "F4"},     {191, "F5"},
    {192, "F6"},     {193, "F7"},      {194, "F8"},      {195, "F9"},      {196, "F10"},    {197, "NUM_LK"},
    {198, "SCR_LK"}, {199, "HOME"},    {200, "UP_ARR"},  {201, "PG_UP"},   {203, "LF_ARR"}, {205, "RT_ARR"},
    {207, "END"},    {208, "DN_ARR"},  {209, "PG_DN"},   {210, "INSERT"},  {211, "DELETE"}, {212, "LF WIN"},
    {213, "RT_WIN"}, {214, "APPS"},
};

// Each axis covers two consecutive half codes, so the name is found with half / 2. The order must
// match the halves: the first six names belong to halves 0 to 11, S0 and S1 to halves 12 to 15.
constexpr const char* kAxisNames[kAxisCount] = {"X", "Y", "Z", "RX", "RY", "RZ", "S0", "S1"};
// Indexed by the direction number that HatDirectionCode adds to the code, so reordering the
// letters would rename inputs without changing their codes.
constexpr const char* kDirectionLetters[4] = {"U", "R", "D", "L"};

// First codes of each block, per controller.
constexpr std::int32_t kAxisBase[kControllerCount] = {1, 30, 110};
// S0 and S1 sit apart from the other axes: controller 0 has its first twelve halves at 1 to 12,
// but its slider halves at 102 to 105. The next block starts right after, at 106.
constexpr std::int32_t kSliderBase[kControllerCount] = {102, 106, 154};
// Room for sixteen buttons per controller: 13 to 28 for the first, with 29 already taken by its
// button 17.
constexpr std::int32_t kButtonBase[kControllerCount] = {13, 42, 122};
// Button 17 has an entry of its own because only on the first controller does it follow button 16
// directly (28, then 29). On the second the codes jump from 57 to 161.
constexpr std::int32_t kButton17[kControllerCount] = {29, 161, 177};
// Twelve codes per controller, for buttons 18 to 29: 58 to 69 on the first, just below its hats at
// 70.
constexpr std::int32_t kButton18Base[kControllerCount] = {58, 162, 178};
// Buttons from 30 on. The first controller has room for three, 158 to 160, because 161 is the
// second controller's button 17.
constexpr std::int32_t kButton30Base[kControllerCount] = {158, 174, 190};
// Sixteen codes per controller, which is four hats of four directions: 70 to 85, 86 to 101 and 138
// to 153.
constexpr std::int32_t kHatBase[kControllerCount] = {70, 86, 138};

// Every controller input's name by code; built once.
std::array<std::string, kHighestInputCode + 1> BuildInputNames() {
  // One element more than the highest code, so that a code is its own index. The writes below
  // aren't range checked, so a block moved or enlarged must still end at or below
  // kHighestInputCode.
  std::array<std::string, kHighestInputCode + 1> names;
  // Code 0 stands for no input; the controller blocks start at 1, so the loops don't overwrite it.
  names[0] = "-EMPTY-";
  for (int c = 0; c < kControllerCount; ++c) {
    // Controllers count from 0 in the code but from 1 in the name, so controller 0 gives "JOY1 ".
    const std::string joy = "JOY" + std::to_string(c + 1) + " ";
    // Even halves are the positive direction, odd ones the negative. For controller 0, half 3 has
    // code 1 + 3 = 4 and the name "JOY1 Y-", as 3 / 2 picks Y.
    for (int half = 0; half < kAxisHalfCount; ++half)
      names[static_cast<std::size_t>(AxisHalfCode(c, half))] = joy + kAxisNames[half / 2] + (half % 2 == 0 ? "+" : "-");
    // Button names count from 1: button 16 of controller 0 has code 29 and is called "JOY1 B17".
    for (int b = 0; b < kButtonCount; ++b)
      names[static_cast<std::size_t>(ButtonCode(c, b))] = joy + "B" + std::to_string(b + 1);
    // Hat names count from 0, unlike those of controllers and buttons: hat 2, direction 3 of
    // controller 1 has code 86 + 8 + 3 = 97 and is called "JOY2 P2L".
    for (int h = 0; h < kHatCount; ++h)
      for (int d = 0; d < 4; ++d)
        names[static_cast<std::size_t>(HatDirectionCode(c, h, d))] =
            joy + "P" + std::to_string(h) + kDirectionLetters[d];
  }
  return names;
}

// Starts with every entry null, so codes that neither step below sets, 90 to 127 and 216 to 255,
// stay null.
std::array<const char*, 256> BuildKeyNames() {
  std::array<const char*, 256> names{};
  // Gaps in this range, such as 202, show as "-EMPTY-" rather than null. This has to come before
  // the named keys, or it would wipe out those from 156 to 214.
  for (std::size_t code = 128; code <= 215; ++code) names[code] = "-EMPTY-";
  for (const NamedKey& key : kKeyNames) names[static_cast<std::size_t>(key.code)] = key.name;
  return names;
}

// The two helpers take the same argument types, so swapping them compiles: Key(0, 30) is A_KEY,
// while Input(0, 30) is "JOY2 X+".
constexpr LayoutBinding Key(std::int32_t control, std::int32_t key) { return {control, KeyBinding(key)}; }
constexpr LayoutBinding Input(std::int32_t control, std::int32_t code) { return {control, InputBinding(code)}; }

}  // namespace

// The reference is to static data and stays valid for the whole run.
const std::array<ControlInfo, kControlCount>& ControlTable() { return kControls; }

// Expects a controller from 0 to 2 and a half from 0 to 15. Neither is checked, and the controller
// indexes the block starts directly.
std::int32_t AxisHalfCode(int controller, int half) {
  const auto c = static_cast<std::size_t>(controller);
  // Half 13 of controller 0 is 102 + 13 - 12 = 103, the negative half of S0.
  return half < 12 ? kAxisBase[c] + half : kSliderBase[c] + half - 12;
}

// Takes the button counted from 0, one less than the number in its name. The controller must be 0
// to 2. The codes of one controller lie in four separate runs, so they can't be stepped through by
// adding one.
std::int32_t ButtonCode(int controller, int button) {
  const auto c = static_cast<std::size_t>(controller);
  if (button < 16) return kButtonBase[c] + button;
  if (button == 16) return kButton17[c];
  // Buttons 17 to 28 counted from 0. Button 20 of controller 1 is 162 + 20 - 17 = 165, named "JOY2
  // B21".
  if (button < 29) return kButton18Base[c] + button - 17;
  // There is no upper limit here: on controller 0, button 32 would give 161, which is button 17 of
  // controller 1.
  return kButton30Base[c] + button - 29;
}

// The direction runs from 0 to 3 in the order up, right, down, left. A larger value runs on into
// the next hat, as neither argument is checked.
std::int32_t HatDirectionCode(int controller, int hat, int direction) {
  return kHatBase[static_cast<std::size_t>(controller)] + 4 * hat + direction;
}

const char* GetControllerInputName(std::int32_t code) {
  // Built on the first call and never changed, so the returned character pointer stays valid and
  // the caller must not free it. C++ makes sure that the first build happens only once, even with
  // several threads.
  static const std::array<std::string, kHighestInputCode + 1> names = BuildInputNames();
  // Null marks a code outside the table. A code inside it that no input uses would give an empty
  // string instead.
  if (code < 0 || code > kHighestInputCode) return nullptr;
  return names[static_cast<std::size_t>(code)].c_str();
}

// Null doesn't only mean a code outside 0 to 255: codes such as 100 are in range but have no
// entry. Callers have to check the result before using it as text.
const char* GetKeyName(std::int32_t code) {
  static const std::array<const char*, 256> names = BuildKeyNames();
  if (code < 0 || code > 255) return nullptr;
  return names[static_cast<std::size_t>(code)];
}

// Decides what a pressed key may become as a binding. ESC turns into the no-key value, the lock
// keys and PRT_SCR listed below give -1, and any other code comes back unchanged without a range
// check.
std::int32_t FilterBindableKey(std::int32_t code) {
  switch (code) {
    case 1:
      return ControlBinding::kNoKey;
    case 58:
    case 69:
    case 70:
    case 183:
    case 197:
      return -1;
    default:
      return code;
  }
}

// The six controls that differ between layouts: throttle, brake, steer left, steer right, shift up
// and shift down, always in that order. LayoutCommonBindings names none of these, so the two lists
// can be applied in either order.
const std::array<LayoutBinding, 6>& LayoutDrivingBindings(int layout) {
  // The same keys as in rows 0 to 5 of kControls; a change to one needs the same change in the
  // other to keep them equal.
  static constexpr std::array<LayoutBinding, 6> kKeyboard{
      {Key(0, 30), Key(1, 44), Key(2, 51), Key(3, 52), Key(4, 56), Key(5, 184)}};
  // Codes from the first controller's blocks: throttle 4 is "JOY1 Y-", brake 3 is "JOY1 Y+",
  // steering uses the two halves of X, and shifting uses 23 and 24, "JOY1 B11" and "JOY1 B12".
  static constexpr std::array<LayoutBinding, 6> kFirstController{
      {Input(0, 4), Input(1, 3), Input(2, 2), Input(3, 1), Input(4, 23), Input(5, 24)}};
  // The same inputs on the second controller, from its own blocks: 30 + 3 = 33 is "JOY2 Y-" and 42
  // + 10 = 52 is "JOY2 B11".
  static constexpr std::array<LayoutBinding, 6> kSecondController{
      {Input(0, 33), Input(1, 32), Input(2, 31), Input(3, 30), Input(4, 52), Input(5, 53)}};
  if (layout == 2) return kFirstController;
  if (layout == 3) return kSecondController;
  // Any other layout gets the keyboard, 0 included. A caller for which layout 0 means no change
  // must therefore test for it before asking.
  return kKeyboard;
}

// The keys that all layouts share. No key appears twice, nor does one clash with the six of the
// keyboard layout, which is worth keeping when adding entries. Not every control is listed:
// Neutral, the gears, Ignition and Quick Chat 1 to 9, among others, have no entry here.
const std::vector<LayoutBinding>& LayoutCommonBindings() {
  // The lambda runs once, on the first call; later calls return the same vector.
  static const std::vector<LayoutBinding> bindings = [] {
    std::vector<LayoutBinding> list = {Key(7, 16),
                                       Key(11, 28),
                                       Key(12, 31),
                                       Key(13, 200),
                                       Key(14, 208),
                                       Key(15, 205),
                                       Key(16, 203),
                                       Key(17, 24),
                                       Key(18, 53),
                                       Key(19, 38),
                                       Key(20, 26),
                                       Key(21, 27),
                                       Key(23, 47),
                                       Key(24, 49),
                                       Key(25, 48),
                                       Key(27, 19),
                                       Key(28, 25),
                                       Key(38, 22),
                                       Key(43, 35),
                                       Key(53, 4),
                                       Key(54, 5),
                                       Key(55, 6),
                                       Key(56, 7),
                                       Key(57, 8),
                                       Key(58, 20),
                                       Key(68, 2),
                                       Key(69, 11),
                                       Key(70, 3),
                                       Key(71, 88),
                                       Key(83, 87),
                                       Key(90, 78),
                                       Key(91, 74),
                                       Key(92, 156),
                                       Key(93, 210),
                                       Key(94, 199),
                                       Key(95, 201),
                                       Key(96, 207),
                                       Key(97, 209),
                                       Key(98, 72),
                                       Key(99, 80),
                                       Key(100, 75),
                                       Key(101, 77),
                                       Key(102, 73),
                                       Key(103, 71),
                                       Key(104, 76),
                                       Key(120, 34),
                                       Key(22, ControlBinding::kNoKey),
                                       Key(29, ControlBinding::kNoKey),
                                       Key(39, ControlBinding::kNoKey)};
    // F1 to F10 for the driving aids 73 to 82.
    for (std::int32_t control = 73; control <= 82; ++control) list.push_back(Key(control, 59 + control - 73));
    // The free camera moves, rows 105 to 119, get an explicit no-key binding, which is different
    // from being left out of the list.
    for (std::int32_t control = 105; control <= 119; ++control) list.push_back(Key(control, ControlBinding::kNoKey));
    // Starts at 121 because row 120, Toggle HWPlugin, has G_KEY above; a second entry for it here
    // would conflict with that one.
    for (std::int32_t control = 121; control <= 130; ++control) list.push_back(Key(control, ControlBinding::kNoKey));
    return list;
  }();
  return bindings;
}
