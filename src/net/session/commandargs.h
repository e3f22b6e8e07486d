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

// Parses what follows a command word: a single blank, a number with an
// optional sign ending at the next blank, then a driver's name. The name picks
// a car among the active ones, case ignored: an exact full name wins at once;
// failing that, the driver whose name begins with the most typed letters
// (no fewer than `minimum`, the first found on a tie). Returns true when it
// settled on a car in slots 0-103.
bool ParseCommandArgs(std::string_view text, std::size_t minimum, SessionSlots& slots, CommandArgs& out);

// The count of letters the typed name and the driver's name share from
// their starts, without regard to case; a typed name equal to the driver's
// counts one more (the end of both).
std::size_t DriverNameMatch(std::string_view typed, std::string_view driver);
