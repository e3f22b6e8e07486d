#pragma once
// One event of a pre-race presentation, read from a "CinematicEvent" node of
// the track's event file: its type, the chance that it runs each time it
// comes up, when it fires on the event clock, how often it comes up, whether
// the clock restarts after it, and what it acts on (a camera, a car or a
// commentary kind).
//
// Every value is outside text: a value that is not a number takes the
// default, "Probability" is kept within 0..1 and "Iterations" within
// 1..kMaxIterations, so no event can come up without end.
#include <cstdint>

class Cinematics;
class DataNode;

enum class CinematicEventType : std::int32_t {
  kUnknown = 0,
  kCameraAcquireControl = 2,
  kCameraReleaseControl = 3,
  kCameraSelect = 4,
  kCameraTargetSelect = 5,
  kCameraSetLast = 6,
  kCommentaryStart = 7,
  kCommentaryStop = 8,
  kFlyOver = 9,
  kGridWalk = 10,
  kWait = 11,
  kScriptEnd = 12,
};

// The type a "Type" text names (case ignored); kUnknown for any other text.
CinematicEventType CinematicEventTypeFromText(const char* text);

class CinematicEvent {
 public:
  enum Status : std::int32_t { kInvalid = -1, kReady = 2, kScheduled = 3, kDone = 4 };
  static constexpr std::int32_t kMaxIterations = 100;

  explicit CinematicEvent(Cinematics& owner) : owner_(owner) {}

  // Clears the event and reads it from the node, resolving its camera, car
  // or commentary kind through the owner; an event it cannot resolve, or of
  // an unknown type, is done at once. False (status kInvalid) without a node.
  bool Parse(const DataNode* eventNode);

  const DataNode* node = nullptr;
  float probability = 1.0f;
  float time = 0.0f;
  std::int32_t iterations = 1;
  bool wait = true;
  CinematicEventType type = CinematicEventType::kUnknown;
  std::int32_t status = kInvalid;
  // A camera id, a slot id or a commentary kind, as the type needs.
  std::int32_t target = 0;

 private:
  void Resolve();
  Cinematics& owner_;
};
