#pragma once
// The vehicle messages of race control that its receipts read: (class, type)
// and payload length of each, and the one way race control raises them.
#include <cstdint>

struct VehicleMessage;

struct RaceMessageKind {
  std::int32_t messageClass;
  std::int32_t type;
  std::int32_t length;
};

namespace racemessages {
// Lights: start and pit-in state, pit-out and caution state (a nibble each).
inline constexpr RaceMessageKind kLights{1, 10, 2};
// Start times: lights on, green (floats).
inline constexpr RaceMessageKind kStartTimes{3, 10, 8};
// Phase: the phase (int32) and its deadline (float).
inline constexpr RaceMessageKind kPhase{3, 11, 8};
// Skip time of the formation lap (float).
inline constexpr RaceMessageKind kSkipTime{3, 12, 4};
// Cars come by the pit exit, and no longer do.
inline constexpr RaceMessageKind kPitExitTraffic{3, 20, 0};
inline constexpr RaceMessageKind kPitExitClear{3, 21, 0};
// The caution: a lapped car gets its lap back (its slot id); the yellow
// state and its argument (a byte each, the argument signed); a lap behind
// the safety car has been counted.
inline constexpr RaceMessageKind kLuckyDog{2, 4, 1};
inline constexpr RaceMessageKind kYellowState{3, 13, 2};
inline constexpr RaceMessageKind kCautionLapCounted{3, 27, 0};
// Track segment flags: 16-bit entries (segment x 64 + flag), a whole list
// or the rest of one; at most kSegmentEntries to a record.
inline constexpr RaceMessageKind kSegmentFlags{3, 8, 0};
inline constexpr RaceMessageKind kSegmentFlagsMore{3, 9, 0};
inline constexpr std::int32_t kSegmentEntries = 16;
inline constexpr std::int32_t kSegmentDelivery = 2;
// Delivery of race control's messages: forced, the lights local only.
inline constexpr std::int32_t kDelivery = 3;
inline constexpr std::int32_t kLightsDelivery = 1;
}  // namespace racemessages

// Takes a record from the local events and gives it the kind's header (slot
// 255, this session's type, the delivery) and the session time; the caller
// fills the payload.
VehicleMessage& RaiseRaceMessage(const RaceMessageKind& kind, std::int32_t delivery);
