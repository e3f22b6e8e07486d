/*
 * Compares the first word of a chat line with the command, ignoring case, and turns the rest into
 * a yellow request to the steward; the peer entry point adds the authority and administrator
 * checks, then takes the same path.
 */
#include "racecontrol/caution/throwyellow.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/textutil.h"
#include "racecontrol/caution/cautionfield.h"
#include "racecontrol/steward.h"
#include "world/events/messagesource.h"

namespace {

constexpr const char kCommand[] = "/throwyellow";

}  // namespace

bool ThrowYellowCommand(Steward& steward, const char* line, bool administrator) {
  if (line == nullptr) return false;
  const char* rest = line;
  while (*rest != '\0' && std::isspace(static_cast<unsigned char>(*rest)) == 0) ++rest;
  if (!StrIEqual(std::string(line, rest).c_str(), kCommand)) return false;
  if (!administrator) {
    TRACE(1, "\"%s\" is for administrators only; ignored", kCommand);
    return true;
  }
  char* end = nullptr;
  const long asked = std::strtol(rest, &end, 10);
  // Without a number this asks for 0 laps; "-5" also gives 0 and "500" gives 99. strtol saturates
  // on overflow, so clamping before the narrowing cast keeps huge values at 99.
  const std::int32_t laps = end == rest ? 0 : static_cast<std::int32_t>(std::clamp(asked, 0L, long{kMostThrownYellowLaps}));
  steward.RequestYellow(nullptr, laps);
  return true;
}

bool PeerThrowYellowCommand(Steward& steward, const char* line, std::int32_t node) {
  if (!cautionfield::Authority()) return false;
  return ThrowYellowCommand(steward, line, Linked<MessageSource>().IsAdministrator(node));
}
