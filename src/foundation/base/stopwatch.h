#pragma once
// The application layer's simple timer on the performance counter: seconds
// since the start and lap times. It does nothing useful before Init(1).
#include <cstdint>

class StopWatch {
 public:
  // Mode 1 (the only one) with a readable frequency: starts now.
  void Init(std::int32_t mode);
  // A new start (and lap) from now; nothing before Init.
  void Restart();
  // The performance counter, when initialised with mode bit 0; otherwise the
  // outputs are left as they are.
  void Read(std::uint32_t* high, std::uint32_t* low);
  // Seconds since the start; 0 before Init.
  double Elapsed();
  // Seconds since the last lap (or the start); the lap then begins anew.
  double Lap();

  std::uint32_t frequency = 0;  // ticks per second; 0 until initialised
  double secondsPerHighTick = 0.0;
  std::uint64_t startStamp = 0;
  std::uint64_t lapStamp = 0;
  std::int32_t mode = 0;

 private:
  bool Reads() const { return frequency != 0 && (mode & 1) != 0; }
  double Seconds(std::uint64_t ticks) const;
};
