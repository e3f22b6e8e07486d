#pragma once
// The one-byte codes of the published node and session records: a link rate
// in kilobits per second (finer steps for slow links) and a session length in
// minutes (1-10 by 1, 15-90 by 5, 105-165 by 15).
#include <cstdint>

// The base rate: the smaller of the upstream rating and 10 kbps.
std::uint8_t EncodeRateByte(int rateKbps, int baseKbps = 10);
int DecodeRateByte(std::uint8_t code, int baseKbps = 10);
// The session description's rate: the slower of the host's two rates.
std::uint8_t SessionRateByte(int upstreamKbps, int downstreamKbps);

// Five bits; lengths beyond 165 minutes give the largest code, negative ones 0.
std::uint8_t EncodeMinutes(int minutes);
int DecodeMinutes(int code);
