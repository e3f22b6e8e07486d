#pragma once
// The scoring message between machines: the host queues a car's scoring
// message; every machine obeys a received one when it comes from the host
// and every field is in range.
#include <cstdint>

#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/scoringrecord/scoringmessage.h"

class Steward;
class VehicleRules;
class VehicleRulesFactory;
struct VehicleMessage;

inline constexpr RaceMessageKind kScoringMessageKind{ScoringMessage::kClass, ScoringMessage::kType,
                                                     static_cast<std::int32_t>(ScoringMessage::kSize)};

// Queues the car's scoring message on the local events (class 5, type 4)
// with the Steward's session state.
void SendScoringMessage(const VehicleRules& rules, const Steward& steward);

// The received message (the dispatcher checked its sender and its length):
// nothing, with a trace line, for a slot byte of 104 or above, a phase,
// yellow, sector or light state out of range or a time that is no number.
// Otherwise the car's part goes to that slot's record (made ready for the
// session when the slot holds no car), and a client driving that slot
// takes the session state. True when obeyed.
bool ReceiveScoringMessage(const VehicleMessage& message, Steward& steward, const VehicleRulesFactory& records);
