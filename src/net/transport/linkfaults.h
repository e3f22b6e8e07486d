#pragma once
// The faults a datagram path can put on a session's traffic, and their text
// form "loss=0.05,latency=60,jitter=30,reorder=0,dup=0,seed=1" (shares as
// fractions, times in milliseconds), as a run names them in VELORA_NET_FAULTS.
// "miss=44" makes the program miss every session record of that type it
// receives, whichever way it came (the stream's records cannot be lost on
// the datagram path).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Flitwire {

struct LinkFaults {
  double loss = 0.0;       // share of datagrams dropped
  double latencyMs = 0.0;  // mean delay
  double jitterMs = 0.0;   // delay spread either side of the mean
  double reorder = 0.0;    // share held back by one more latency
  double duplicate = 0.0;  // share sent twice
  std::uint32_t seed = 1;  // of the generator that picks the faults
  std::uint32_t missedRecordType = 0;  // session record type missed on receipt, 0 none
};

// The largest delay or spread the text form takes (one minute).
constexpr double kMaxFaultDelayMs = 60000.0;

// Reads the text form: comma-separated key=value items, each key at most
// once, any left out keeping its default. Nothing and a problem in *problem
// (what is wrong and with which item) when the text is malformed: an unknown
// or repeated key, a value that is no plain number, a share outside 0-1, a
// time below 0 or above kMaxFaultDelayMs, a seed that is no 32-bit whole
// number, a missed type that is no whole number from 0 to 255, or an empty
// text.
std::optional<LinkFaults> ParseLinkFaults(std::string_view text, std::string* problem);

// The text form of faults, as ParseLinkFaults reads it.
std::string DescribeLinkFaults(const LinkFaults& faults);

}  // namespace Flitwire
