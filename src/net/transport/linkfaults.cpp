/*
 * Turns the text form of link faults into a LinkFaults and back. ParseLinkFaults cuts the text at
 * commas, looks each key up in the table and lets Store check the value and write the field. The
 * first problem ends the parse with a message, so a caller gets a complete set of faults or none.
 */
#include "net/transport/linkfaults.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Flitwire {
namespace {

// kCount sizes the array that detects repeated keys and must stay last. A new key also needs an
// entry in kKeys, handling in Store and a place in DescribeLinkFaults.
enum class Key { kLoss, kLatency, kJitter, kReorder, kDuplicate, kSeed, kMiss, kCount };

struct KeyName {
  std::string_view name;
  Key key;
};
constexpr KeyName kKeys[] = {{"loss", Key::kLoss},       {"latency", Key::kLatency}, {"jitter", Key::kJitter},
                             {"reorder", Key::kReorder}, {"dup", Key::kDuplicate},   {"seed", Key::kSeed},
                             {"miss", Key::kMiss}};

std::optional<Key> KeyNamed(std::string_view name) {
  for (const KeyName& entry : kKeys)
    if (entry.name == name) return entry.key;
  return std::nullopt;
}

// A plain decimal number using the whole text (no blanks, no hexadecimal, no
// infinity or NaN).
std::optional<double> Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  // The fixed format stops at an exponent, so "1e3" leaves text unread and is refused. A minus
  // sign is accepted here and left to the range check in Store, while "inf" and "nan" do parse and
  // need the isfinite test.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

constexpr std::uint32_t kMaxRecordType = 255;

std::optional<std::uint32_t> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  // For an unsigned type from_chars takes no minus sign, and it reports 4294967296 as out of range
  // instead of wrapping it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Stores one item's value; the problem with it otherwise.
std::string Store(Key key, std::string_view value, LinkFaults& faults) {
  // The two whole-number keys are settled before the general path, which would accept a fraction
  // such as 2.5.
  if (key == Key::kSeed) {
    const std::optional<std::uint32_t> seed = WholeNumber(value);
    if (!seed) return "the seed must be a whole number from 0 to 4294967295";
    faults.seed = *seed;
    return {};
  }
  if (key == Key::kMiss) {
    const std::optional<std::uint32_t> type = WholeNumber(value);
    if (!type || *type > kMaxRecordType) return "the missed type must be a whole number from 0 to 255";
    faults.missedRecordType = *type;
    return {};
  }
  const std::optional<double> number = Number(value);
  if (!number) return "the value is not a plain number";
  // Keys that are not shares are times at this point: 1.5 is refused for reorder but accepted for
  // latency.
  const bool share = key == Key::kLoss || key == Key::kReorder || key == Key::kDuplicate;
  if (share && (*number < 0.0 || *number > 1.0)) return "a share must be from 0 to 1";
  if (!share && (*number < 0.0 || *number > kMaxFaultDelayMs)) return "a time must be from 0 to 60000 ms";
  switch (key) {
    case Key::kLoss: faults.loss = *number; break;
    case Key::kLatency: faults.latencyMs = *number; break;
    case Key::kJitter: faults.jitterMs = *number; break;
    case Key::kReorder: faults.reorder = *number; break;
    case Key::kDuplicate: faults.duplicate = *number; break;
    default: break;
  }
  return {};
}

}  // namespace

std::optional<LinkFaults> ParseLinkFaults(std::string_view text, std::string* problem) {
  // Quotes the offending item before the reason, or gives the reason alone when there is no item
  // to show. The caller may pass a null problem.
  const auto refuse = [problem](std::string_view item, const std::string& why) -> std::optional<LinkFaults> {
    if (problem != nullptr) *problem = item.empty() ? why : "\"" + std::string(item) + "\": " + why;
    return std::nullopt;
  };
  if (text.empty()) return refuse({}, "no faults are named");
  LinkFaults faults;
  bool seen[static_cast<int>(Key::kCount)] = {};
  std::size_t start = 0;
  // Allowing start to equal the size catches a trailing comma: "loss=0.1," has 9 characters, so
  // start becomes 9 and the empty item found there is refused. After a proper last item start is
  // one past the size and the loop ends.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    if (item.empty()) return refuse({}, "an item is empty (a comma too many?)");
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) return refuse(item, "an item must be key=value");
    const std::optional<Key> key = KeyNamed(item.substr(0, equals));
    if (!key) return refuse(item, "unknown key (known: loss, latency, jitter, reorder, dup, seed, miss)");
    if (seen[static_cast<int>(*key)]) return refuse(item, "the key is given twice");
    seen[static_cast<int>(*key)] = true;
    // The value is everything after the first equals sign, so "loss=0.1=2" hands over "0.1=2",
    // which is no plain number.
    if (std::string why = Store(*key, item.substr(equals + 1), faults); !why.empty()) return refuse(item, why);
    start = comma + 1;
  }
  return faults;
}

// Writes out defaults as well: an untouched LinkFaults gives
// "loss=0,latency=0,jitter=0,reorder=0,dup=0,seed=1,miss=0".
std::string DescribeLinkFaults(const LinkFaults& faults) {
  char text[192];
  std::snprintf(text, sizeof text, "loss=%g,latency=%g,jitter=%g,reorder=%g,dup=%g,seed=%u,miss=%u", faults.loss,
                faults.latencyMs, faults.jitterMs, faults.reorder, faults.duplicate,
                static_cast<unsigned>(faults.seed), static_cast<unsigned>(faults.missedRecordType));
  return text;
}

}  // namespace Flitwire
