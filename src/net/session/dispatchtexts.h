#pragma once
// The display text of a session event (class 5, types 5-37 and 45), built
// from its payload with every fixed part translated. Payload texts end at
// their terminator or the record's length and are cut to one line.
#include <functional>
#include <optional>
#include <string>

struct VehicleMessage;

// The current driver's name of a slot 0..103.
using DriverOfSlot = std::function<std::string(int slot)>;

// Null for any other type, or when the payload is too short for its type.
std::optional<std::string> EventText(const VehicleMessage& record, const DriverOfSlot& driverOfSlot);

// The text of a vote issue byte (1-11; "<no issue>" otherwise), translated.
std::string VoteIssueText(int issue);
