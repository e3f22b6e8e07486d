#pragma once
// The bandwidth rules shared by host and clients: connection rates (kbit/s)
// turned into usable bytes per second, and how often a client sends its
// own car's location.
#include <cstdint>

// round(rate x 128 x factor) with the rate cut to its low 22 bits (sign
// kept); the factor grows with the rate: upload 0.65-0.8, download 0.7-0.85.
std::int32_t UploadBytesPerSecond(std::int32_t rateKbps);
std::int32_t RateToBytesPerSecond(std::int32_t rateKbps);

// The interval (s) at which a client sends its car's location: 0.01 on the
// host; on a client from its upload rate and the host's download rate
// shared among the nodes, between 1/35 s and 0.25 s.
float VehicleUpdateIntervalFor(bool host, std::int32_t uploadKbps, std::int32_t hostDownloadKbps,
                               std::int32_t nodeCount);
