#pragma once
// The engine's system information object: what the engine start-up learns
// about the machine. Here it holds the processor time stamp's rate, which
// timers of source 2 use to turn time-stamp ticks into seconds.
#include <cstdint>
#include <optional>

class SystemInfo {
 public:
  // Called by the engine start-up; forgets an earlier rate. The rate itself is
  // measured only when first asked, as measuring takes about 10 ms.
  void Identify();

  // The time stamp's rate in MHz. The first call measures it against the
  // performance counter over about 10 ms; later calls give the same value.
  // 0 when the measurement shows no progress.
  std::uint64_t ClockRate();
  // Sets the rate without measuring it.
  void SetClockRate(std::uint64_t megahertz) { clockRate_ = megahertz; }

 private:
  std::optional<std::uint64_t> clockRate_;
};

// The engine's one system information object; null before the engine start-up
// and with start flag 0x08.
SystemInfo* CurrentSystemInfo();
void SetCurrentSystemInfo(SystemInfo* info);
