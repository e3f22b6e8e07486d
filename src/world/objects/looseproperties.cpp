/*
 * Matches a race node's keys against the beginnings of an instance name and applies the numbers
 * they hold to the body. ApplyLooseProperties walks from short prefixes to the full name, and
 * ReadLooseProperties parses each matching value.
 */
#include "world/objects/looseproperties.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "world/objects/loosebody.h"

namespace {

constexpr std::size_t kNameLimit = 63;
constexpr std::size_t kShortestKey = 3;

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (AsciiToUpper(a[k]) != AsciiToUpper(b[k])) return false;
  }
  return true;
}

}  // namespace

std::int32_t ReadLooseProperties(std::string_view text, std::array<double, 7>& values) {
  values = {};
  std::size_t at = 0;
  if (text.empty() || text[0] != '(') return 0;
  ++at;
  std::int32_t read = 0;
  for (std::size_t n = 0; n < values.size(); ++n) {
    SkipBlanks(text, at);
    if (n > 0) {
      if (at >= text.size() || text[at] != ',') break;
      ++at;
      SkipBlanks(text, at);
    }
    // std::from_chars does not accept a leading plus sign.
    if (at < text.size() && text[at] == '+') ++at;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", hence the second check. "(5, -2, x" returns 2
    // and leaves the other five values at 0, which changes nothing on the body.
    if (error != std::errc() || !std::isfinite(value)) break;
    values[n] = value;
    at = static_cast<std::size_t>(end - text.data());
    ++read;
  }
  return read;
}

void ApplyLooseProperties(const DataNode* race, const char* instanceName, LooseBody& body) {
  if (race == nullptr || instanceName == nullptr) return;
  const std::string_view name(instanceName, std::min(std::strlen(instanceName), kNameLimit));
  for (std::size_t length = std::min(kShortestKey, name.size()); length <= name.size(); ++length) {
    // Only an empty name gets here with length 0; names shorter than three letters start at their
    // full length.
    if (length == 0) continue;
    const std::string_view prefix = name.substr(0, length);
    for (const DataNode* key = race->firstChild; key != nullptr; key = key->nextSibling) {
      if (!SameIgnoringCase(key->Name(), prefix)) continue;
      std::array<double, 7> values{};
      if (ReadLooseProperties(key->value.Text(), values) > 0) {
        // Matching keys add up: where a longer key holds 0, the shorter key's value stays, and
        // multipliers compound, so -2 and then -3 make six times the mass.
        body.ApplyProperties(values);
        continue;
      }
      TRACE(1, "Found loose object key \"%s\" but no properties were found (forget the opening paranthesis?)",
            key->Name());
      TRACE(1, "Correct format: %s = ( <mass>, <inertia x>, <inertia y>, <inertia z>, <spring>, <damper>, <friction>",
            key->Name());
      TRACE(1, "Value 0.0 will leave defaults, negative numbers act as negative multipliers of defaults");
    }
  }
}
