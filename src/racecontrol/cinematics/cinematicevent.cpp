/*
 * Turns one event node of outside text into typed values the presentation can act on. Parse first
 * puts defaults in place, then overwrites them with what the node holds, and Resolve turns the
 * type's own argument into a number, asking the owner for cameras and cars. The outcome lies in
 * status: kReady for an event to run, kDone for one to pass over, kInvalid without a node. The
 * node is kept by pointer, so its tree must outlive the event's use of it.
 */
#include "racecontrol/cinematics/cinematicevent.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "racecontrol/cinematics/cinematics.h"

namespace {

struct TypeName {
  const char* text;
  CinematicEventType type;
};
constexpr std::array<TypeName, 11> kTypeNames = {{
    {"CAMERA_ACQUIRE_CONTROL", CinematicEventType::kCameraAcquireControl},
    {"CAMERA_RELEASE_CONTROL", CinematicEventType::kCameraReleaseControl},
    {"CAMERA_SELECT", CinematicEventType::kCameraSelect},
    {"CAMERA_TARGET_SELECT", CinematicEventType::kCameraTargetSelect},
    {"CAMERA_SET_LAST", CinematicEventType::kCameraSetLast},
    {"COMMENTARY_START", CinematicEventType::kCommentaryStart},
    {"COMMENTARY_STOP", CinematicEventType::kCommentaryStop},
    {"FLY_OVER", CinematicEventType::kFlyOver},
    {"GRIDWALK", CinematicEventType::kGridWalk},
    {"WAIT", CinematicEventType::kWait},
    {"SCRIPT_END", CinematicEventType::kScriptEnd},
}};

// The commentary kinds an event may start, by their value.
constexpr std::array<const char*, 5> kCommentaryKinds = {"GREETING", "WELCOME_TO_COUNTRY", "TRACK_INFO", "WEATHER",
                                                         "CROWD"};

bool SameText(const char* a, const char* b) { return a != nullptr && b != nullptr && StrIEqual(a, b); }

// The key's value read as a whole number; false when absent or not one.
bool ReadInt(const DataNode& node, const char* key, std::int32_t& out) {
  const char* text = node.GetValue(key);
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // Trailing text spoils the whole value: "3x" leaves out untouched, so the caller's default
  // stands. A number too big for long fails through errno; one that fits long but not 32 bits is
  // clamped below.
  if (errno != 0 || end == text || *end != '\0') return false;
  out = static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
  return true;
}

// The key's value read as a finite number; false when absent or not one.
bool ReadFloat(const DataNode& node, const char* key, float& out) {
  const char* text = node.GetValue(key);
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // strtof also accepts "inf" and "nan", and a NaN would pass unchanged through the clamp in
  // Parse, so both are refused here.
  if (end == text || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

CinematicEventType CinematicEventTypeFromText(const char* text) {
  for (const TypeName& entry : kTypeNames)
    if (SameText(text, entry.text)) return entry.type;
  return CinematicEventType::kUnknown;
}

bool CinematicEvent::Parse(const DataNode* eventNode) {
  node = eventNode;
  probability = 1.0f;
  time = 0.0f;
  iterations = 1;
  wait = true;
  type = CinematicEventType::kUnknown;
  target = 0;
  if (node == nullptr) {
    status = kInvalid;
    return false;
  }
  type = CinematicEventTypeFromText(node->GetValue("Type"));
  if (ReadFloat(*node, "Probability", probability)) probability = std::clamp(probability, 0.0f, 1.0f);
  ReadFloat(*node, "Time", time);
  if (ReadInt(*node, "Iterations", iterations)) iterations = std::clamp(iterations, 1, kMaxIterations);
  // Just "no", in any case, clears this; an absent key or other text leaves the clock restart on.
  wait = !SameText(node->GetValue("Wait"), "no");
  Resolve();
  // With no iterations left, Complete goes on to the next event instead of making this one ready
  // again.
  if (status == kDone) iterations = 0;
  return true;
}

void CinematicEvent::Resolve() {
  status = kReady;
  switch (type) {
    case CinematicEventType::kUnknown:
      status = kDone;
      break;
    case CinematicEventType::kCameraSelect:
    case CinematicEventType::kCameraSetLast:
      // The next event is parsed only once the one before is done, so "<last>" here sees what an
      // earlier CAMERA_SET_LAST stored.
      target = owner_.ResolveCamera(node->GetValue("Camera"));
      if (target == 0) status = kDone;
      break;
    case CinematicEventType::kCameraTargetSelect: {
      std::int32_t place = 0;
      if (node->FindChild("Position") != nullptr) {
        // A Position node decides alone: if its text is no number the event is done, without a try
        // at Driver. Slot 0 is a usable target, so -1 stands for none, unlike the 0 of cameras.
        target = ReadInt(*node, "Position", place) ? owner_.SlotInPlace(place) : -1;
      } else {
        target = SameText(node->GetValue("Driver"), "<PLAYER>") ? owner_.PlayerSlot() : -1;
      }
      if (target < 0) status = kDone;
      break;
    }
    case CinematicEventType::kCommentaryStart: {
      const char* kind = node->GetValue("Commentary");
      const auto found = std::find_if(kCommentaryKinds.begin(), kCommentaryKinds.end(),
                                      [kind](const char* name) { return SameText(kind, name); });
      if (found == kCommentaryKinds.end()) {
        status = kDone;
      } else {
        // The index is the stored value: "weather" gives 3.
        target = static_cast<std::int32_t>(found - kCommentaryKinds.begin());
      }
      break;
    }
    default:
      break;
  }
}
