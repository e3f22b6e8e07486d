#pragma once
// The received scoring-settings record (class 5, type 3): the slot id is
// its third payload byte. Obeyed only on a machine that neither runs the
// rules nor plays a replay, from the host, for a slot below 104; a slot
// without a vehicle gets its rules record set up for the session first.
#include "racecontrol/rules/rulesmessagesender.h"

class VehicleRulesFactory;
struct VehicleMessage;

constexpr int kScoringSettingsClass = 5;
constexpr int kScoringSettingsType = 3;

// True when the record was obeyed.
bool ApplyScoringMessage(const VehicleMessage& message, const RulesMessageSender& sender,
                         const VehicleRulesFactory& records);
