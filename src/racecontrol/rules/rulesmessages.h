#pragma once
// The receivers of the per-car rules records: retire (class 3, type 16),
// un-retire (17) and disqualify (18). Each is obeyed only from the machine
// that drives the car's slot, the host or this machine, for a slot below 104,
// with the retire record's 5 bytes and a reason of 0..9; anything else is
// dropped with a trace line.
#include "racecontrol/rules/rulesmessagesender.h"

class VehicleRulesFactory;
struct VehicleMessage;

// True when the record was for these receivers and was obeyed.
bool HandleRulesMessage(const VehicleMessage& message, const RulesMessageSender& sender,
                        const VehicleRulesFactory& records);
