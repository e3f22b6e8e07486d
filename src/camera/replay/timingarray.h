#pragma once
// TimingArray: one car's lap and sector times of a session, in the order
// they were taken, for the timing display during a session and a replay.
// Each entry is the lap-and-scoring record's code (kind in bits 14-15, lap
// index in bits 0-13), its time A (a lap or sector time) and its time B (the
// session time it was taken at).
#include <cstdint>
#include <vector>

struct VehicleMessage;

struct TimingValues {
  float sectorKind = -1.0f;
  float lapNumber = -1.0f;
  float sectorElapsed = -1.0f;
  float sectorTime = -1.0f;
  float lapElapsed = -1.0f;
  float lapTime = -1.0f;
};

class TimingArray {
 public:
  struct Entry {
    std::uint16_t code = 0;
    float a = 0.0f;
    float b = 0.0f;
    std::int32_t Kind() const { return code >> 14; }
    std::int32_t Lap() const { return code & 0x3FFF; }
  };

  // Appends the record's entry after removing every entry taken at or after
  // its time (a session replayed from an earlier point writes over them).
  void Add(const VehicleMessage& record);
  // The values shown at session time c; each -1 when not known.
  TimingValues At(float c) const;
  // The fastest whole lap: its time and the session time it began; false
  // without a lap of positive time.
  bool BestLap(float& time, float& began) const;
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
