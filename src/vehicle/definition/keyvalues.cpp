/*
 * Turns the text of one key into typed values by way of scratch storage, so that targets change
 * only after everything has read. The number readers share one template that adapts a span to the
 * line's fixed list of pointers. ReadUnitValues builds on ReadDoubles and adds units, modifier
 * keys and a check for finite results; ReadModifiedDoubles is that call with plain units.
 */
#include "vehicle/definition/keyvalues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"

namespace {

constexpr std::size_t kMaxDoubles = 8;
constexpr std::size_t kMaxInts = 4;

// The getter of ConfigLine for up to eight targets, into scratch values.
template <typename T, typename Getter>
bool ReadInto(std::span<T> out, std::size_t limit, Getter get) {
  // This check keeps the fixed arrays in bounds, as each caller's limit is at most kMaxDoubles.
  if (out.empty() || out.size() > limit) return false;
  std::array<T, kMaxDoubles> scratch{};
  // The getters take a fixed number of pointers, so entries past out.size() stay null and only the
  // wanted ones point at scratch.
  std::array<T*, kMaxDoubles> targets{};
  for (std::size_t i = 0; i < out.size(); ++i) targets[i] = &scratch[i];
  if (!get(targets)) return false;
  std::copy_n(scratch.begin(), out.size(), out.begin());
  return true;
}

}  // namespace

int ReadNormalisedLine(FileStream& stream, ConfigLine& line) {
  if (stream.ReadLine(line.line, ConfigLine::kSize) == nullptr) return -1;
  return line.Normalise();
}

bool IsContentLine(int kind) { return kind == ConfigLine::kContent || kind == ConfigLine::kBlockEnd; }

bool ReadDoubles(ConfigLine& line, const char* key, std::span<double> out) {
  return ReadInto(out, kMaxDoubles, [&](const std::array<double*, kMaxDoubles>& t) {
    return line.GetDoublesLong(key, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
  });
}

bool ReadFloats(ConfigLine& line, const char* key, std::span<float> out) {
  return ReadInto(out, kMaxDoubles, [&](const std::array<float*, kMaxDoubles>& t) {
    return line.GetFloatsLong(key, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
  });
}

bool ReadInts(ConfigLine& line, const char* key, std::span<std::int32_t> out) {
  return ReadInto(out, kMaxInts, [&](const std::array<std::int32_t*, kMaxDoubles>& t) {
    return line.GetInts(key, t[0], t[1], t[2], t[3]);
  });
}

bool ReadBool(ConfigLine& line, const char* key, bool& out) {
  std::int32_t value = 0;
  if (!ReadInts(line, key, std::span<std::int32_t>(&value, 1))) return false;
  // A negative number counts as true as well.
  out = value != 0;
  return true;
}

bool ReadText(ConfigLine& line, const char* key, std::string& out, std::size_t maxLength) {
  std::array<char, ConfigLine::kSize> text{};
  if (!line.GetString(key, std::span<char>(text))) return false;
  // The cut counts bytes, and a text that is too long still reads successfully.
  out.assign(text.data(), std::min(std::strlen(text.data()), maxLength));
  return true;
}

bool ReadModifiedDoubles(ConfigLine& line, const char* key, std::span<double> inout) {
  return ReadUnitValues(line, key, inout, {}, true);
}

bool ReadUnitValues(ConfigLine& line, const char* key, std::span<double> held, std::span<const ValueUnit> units,
                    bool modifiers) {
  const std::size_t count = held.size();
  if (count == 0 || count > kMaxDoubles) return false;
  auto unitOf = [&](std::size_t i) { return i < units.size() ? units[i] : ValueUnit{}; };

  std::array<double, kMaxDoubles> file{};
  std::string used = key;
  // The plain key wins: if it is on the line but does not read, the call ends without trying the
  // modifier forms.
  if (line.FindKey(key)) {
    if (!ReadDoubles(line, key, std::span<double>(file.data(), count))) return false;
  } else {
    if (!modifiers) return false;
    char found = '\0';
    std::array<double, kMaxDoubles> read{};
    // The first form found in this order is applied, and further ones on the same line are
    // ignored.
    for (const char operation : {'+', '*', '-', '/'}) {
      used = std::string(key) + operation;
      if (!line.FindKey(used.c_str())) continue;
      if (!ReadDoubles(line, used.c_str(), std::span<double>(read.data(), count))) return false;
      found = operation;
      break;
    }
    if (found == '\0') return false;
    for (std::size_t i = 0; i < count; ++i) {
      // Undoes the unit so that the modifier works on file numbers. In rpm, a held 104.72 rad/s
      // becomes 1000, "+" with 500 makes 1500, and about 157.08 is held.
      const double current = (held[i] - unitOf(i).offset) / unitOf(i).scale;
      file[i] = CombineModified(found, current, read[i]);
    }
  }

  std::array<double, kMaxDoubles> result{};
  for (std::size_t i = 0; i < count; ++i) {
    result[i] = file[i] * unitOf(i).scale + unitOf(i).offset;
    // Results wait in their own array until all have passed, so an overflow in the third value
    // cannot leave the first two changed.
    if (!std::isfinite(result[i])) {
      TRACE(1, "%s=%s gives no finite value; %s left unchanged", used.c_str(), line.value != nullptr ? line.value : "",
            key);
      return false;
    }
  }
  std::copy_n(result.begin(), count, held.begin());
  return true;
}

void ReadModifiedKeys(ConfigLine& line, std::initializer_list<ModifiedKey> keys) {
  // The result is ignored on purpose of the loop: a key that is missing or does not read leaves
  // the others to be tried.
  for (const ModifiedKey& entry : keys) ReadModifiedDoubles(line, entry.key, entry.values);
}

std::int32_t RoundClamped(double value, std::int32_t low, std::int32_t high) {
  if (std::isnan(value)) return low;
  // Clamping comes before the cast because converting a double outside the integer's range is
  // undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
  return static_cast<std::int32_t>(rounded);
}
