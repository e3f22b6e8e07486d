#pragma once
// The running process: processors, priority, its own file and working folder.
#include <cstdint>
#include <string>

namespace platform {

// Processors this process may run on, bit i for processor i (0 when unknown).
std::uint64_t ProcessAffinityMask();
// Processors the system has online, bit i for processor i (0 when unknown).
std::uint64_t SystemAffinityMask();
bool SetProcessAffinityMask(std::uint64_t mask);

// While one lives, the calling thread runs on the processors the process had
// before SetProcessAffinityMask first narrowed them, so that the threads it
// starts meanwhile (a software renderer's) run there too and count them;
// afterwards the thread is narrowed again. Nothing happens when the process
// was never narrowed.
class UnpinnedStart {
 public:
  UnpinnedStart();
  ~UnpinnedStart();
  UnpinnedStart(const UnpinnedStart&) = delete;
  UnpinnedStart& operator=(const UnpinnedStart&) = delete;

 private:
  std::uint64_t pinned_ = 0;
};

// Raises the process to high priority; false when the system refuses.
bool RaiseProcessPriority();

// Absolute path of the running program's own file, "" when unknown.
std::string ExecutablePath();

bool ChangeWorkingFolder(const std::string& folder);
std::string WorkingFolder();

}  // namespace platform
