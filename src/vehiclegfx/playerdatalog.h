#pragma once
// PlayerDataLog: the telemetry log of the local player's car, behind the
// vehicles' data-log calls: when a log is kept, what its header says of the
// car, the track and their files, and the records of each interval.
#include <cstdint>
#include <string>

#include "vehiclegfx/datalog.h"

class Slot;

class PlayerDataLog {
 public:
  // The log's file name ("Data Acquisition File" until set).
  std::string FileName() const;
  void SetFileName(const std::string& name);

  // Closes any log; opens one for the first active slot the local player
  // drives when the options and the session want one.
  void Open();
  void Close() { log_.Close(); }
  bool IsOpen() const { return log_.IsOpen(); }
  std::int32_t Interval() const { return log_.Interval(); }
  void WriteSample();
  void WriteStatus();
  void WriteEvent(const Slot& slot, std::int32_t line, float time);
  // Starts "Data Acquisition EXE" with the log file.
  bool LaunchViewer() const;

  DataLog& Log() { return log_; }

 private:
  // The slot logged: the first active one under the local player's control.
  static Slot* LoggedSlot();
  DataLogHeader Header(Slot& slot) const;

  DataLog log_;
  Slot* slot_ = nullptr;
  std::string fileName_;
  bool named_ = false;
};
