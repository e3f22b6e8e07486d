#pragma once
// The arguments of an administration command: " number name", a signed
// decimal number and the name of a driver of the session's active cars.
#include <cstddef>
#include <cstdint>
#include <string_view>

class SessionSlots;
struct SessionCar;

struct CommandArgs {
  bool numberRead = false;  // the number was there, whether a car was found or not
  std::int32_t number = 0;
  SessionCar* car = nullptr;  // the car whose current driver the name matches
};

// Reads the text after the command word: one blank, an optional sign, the
// digits up to the next blank, then the name. The name is matched against
// the current driver of each active car in order, letters compared without
// regard to case: a name typed in full takes its car outright, otherwise
// the car sharing the longest start (at least `minimum` letters, the earlier
// on equal counts). True when a car of slot 0-103 was taken.
bool ParseCommandArgs(std::string_view text, std::size_t minimum, SessionSlots& slots, CommandArgs& out);

// The count of letters the typed name and the driver's name share from
// their starts, without regard to case; a typed name equal to the driver's
// counts one more (the end of both).
std::size_t DriverNameMatch(std::string_view typed, std::string_view driver);
