#pragma once
// The engine's system information object: what the engine start-up learns
// about the machine. Here it holds the processor time stamp's measured rate,
// which timers of source 2 use to turn time-stamp ticks into seconds.
#include <cstdint>

class SystemInfo {
 public:
  // Measures the time stamp's rate against the performance counter over about
  // 10 ms; clockRate stays 0 when the measurement shows no progress.
  void Identify();

  std::uint64_t clockRate = 0;  // MHz
};

// The engine's one system information object; null before the engine start-up
// and with start flag 0x08.
SystemInfo* CurrentSystemInfo();
void SetCurrentSystemInfo(SystemInfo* info);
