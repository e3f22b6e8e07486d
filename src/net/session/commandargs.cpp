/*
 * Splits the text after a command word into a signed number and a driver's name, then scores the
 * name against each active car to pick one.
 */
#include "net/session/commandargs.h"

#include <string>

#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

constexpr std::int32_t kSlotCount = 104;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t DriverNameMatch(std::string_view typed, std::string_view driver) {
  std::size_t count = 0;
  while (count < typed.size() && count < driver.size() && Folded(typed[count]) == Folded(driver[count])) ++count;
  // The extra point ranks a full match above a longer name with the same start: typed "Ann" scores
  // 4 against "Ann" but 3 against "Anna".
  if (count == typed.size() && count == driver.size()) ++count;
  return count;
}

bool ParseCommandArgs(std::string_view text, std::size_t minimum, SessionSlots& slots, CommandArgs& out) {
  out = CommandArgs{};
  if (text.empty()) return false;
  std::size_t at = 1;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t blank = text.find(' ', at);
  if (blank == std::string_view::npos) return false;
  std::int64_t value = 0;
  for (std::size_t i = at; i < blank; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Further digits are checked but no longer added, so the value stays at or below 9999999 and
    // fits 32 bits.
    if (value < 1000000) value = value * 10 + (text[i] - '0');
  }
  out.numberRead = true;
  out.number = static_cast<std::int32_t>(negative ? -value : value);
  const std::string_view name = text.substr(blank + 1);
  std::size_t best = 0;
  for (std::int32_t i = 0; i < slots.ActiveCount(); ++i) {
    SessionCar* car = slots.Active(i);
    if (car == nullptr) continue;
    const std::string& driver = car->CurrentDriverName();
    const std::size_t count = DriverNameMatch(name, driver);
    // Only a full match can score the driver's length plus one, and it is taken even when shorter
    // than the minimum.
    if (count == driver.size() + 1 || (count >= minimum && count > best)) {
      best = count;
      out.car = car;
    }
  }
  // The car can be set although the result is false, when its slot lies outside the range.
  return out.car != nullptr && out.car->slotId >= 0 && out.car->slotId < kSlotCount;
}
