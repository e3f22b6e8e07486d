/*
 * Reads and sets which processors the process runs on, raises its priority, and finds its own file
 * and working folder. Changes meant for the whole process go through ForEachThread, which walks
 * the thread ids under /proc and judges success by the calling thread. The first call that narrows
 * the process saves the earlier mask in freeMask; UnpinnedStart puts the calling thread back on
 * that mask while it lives, so it has no effect until SetProcessAffinityMask has run.
 */
#include "platform/process.h"

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/paths.h"

namespace platform {
namespace {

constexpr int kMaskBits = 64;

// Linux keeps affinity and nice values per thread; the process-wide calls of
// this file apply to every thread running now (new threads inherit them).
// True when the call succeeded for the calling thread.
bool ForEachThread(const std::function<bool(pid_t)>& apply) {
  const pid_t self = gettid();
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return apply(self);
  bool selfDone = false;
  while (const dirent* entry = readdir(tasks)) {
    char* end = nullptr;
    const long tid = std::strtol(entry->d_name, &end, 10);
    // Entries that are not whole positive numbers, such as "." and "..", are not threads.
    if (end == entry->d_name || *end != '\0' || tid <= 0) continue;
    const bool ok = apply(static_cast<pid_t>(tid));
    if (tid == self) {
      // A refusal for the calling thread ends the walk at once; for another thread it is ignored,
      // since that thread may have ended since it was listed.
      if (!ok) {
        closedir(tasks);
        return false;
      }
      selfDone = true;
    }
  }
  closedir(tasks);
  // If the listing did not show the calling thread, it is handled here, so the result still speaks
  // for it.
  return selfDone || apply(self);
}

// The processors the process ran on before it was first narrowed (0: never).
std::uint64_t freeMask = 0;

cpu_set_t SetOf(std::uint64_t mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < kMaskBits; ++cpu) {
    if (mask & (std::uint64_t{1} << cpu)) CPU_SET(cpu, &set);
  }
  return set;
}

// Parses a kernel processor list such as "0-3,8,10-11".
std::uint64_t ParseProcessorList(const std::string& text) {
  std::uint64_t mask = 0;
  const char* p = text.c_str();
  while (*p != '\0' && *p != '\n') {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    // Malformed text gives 0, which makes SystemAffinityMask fall back to the processor count.
    if (end == p || first < 0) return 0;
    long last = first;
    p = end;
    if (*p == '-') {
      last = std::strtol(p + 1, &end, 10);
      if (end == p + 1 || last < first) return 0;
      p = end;
    }
    // "0-3,8,10-11" sets bits 0 to 3, 8, 10 and 11, giving 0xD0F. Processors from 64 up do not fit
    // the mask and are left out.
    for (long cpu = first; cpu <= last && cpu < kMaskBits; ++cpu) mask |= std::uint64_t{1} << cpu;
    if (*p == ',') ++p;
    else if (*p != '\0' && *p != '\n') return 0;
  }
  return mask;
}

}  // namespace

std::uint64_t ProcessAffinityMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
  std::uint64_t mask = 0;
  for (int cpu = 0; cpu < kMaskBits; ++cpu) {
    if (CPU_ISSET(cpu, &set)) mask |= std::uint64_t{1} << cpu;
  }
  return mask;
}

std::uint64_t SystemAffinityMask() {
  std::ifstream online("/sys/devices/system/cpu/online");
  std::string line;
  if (online && std::getline(online, line)) {
    if (std::uint64_t mask = ParseProcessorList(line)) return mask;
  }
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  if (count <= 0) return 0;
  // Shifting a 64-bit value by 64 is undefined, so this case is answered apart; a count of 4 goes
  // on to give 16 - 1 = 0xF.
  if (count >= kMaskBits) return ~std::uint64_t{0};
  return (std::uint64_t{1} << count) - 1;
}

bool SetProcessAffinityMask(std::uint64_t mask) {
  if (mask == 0) return false;
  // Only a zero freeMask is filled, so a second narrowing does not replace the wide mask with the
  // already narrowed one.
  if (freeMask == 0) freeMask = ProcessAffinityMask();
  const cpu_set_t set = SetOf(mask);
  return ForEachThread([&set](pid_t tid) { return sched_setaffinity(tid, sizeof(set), &set) == 0; });
}

UnpinnedStart::UnpinnedStart() {
  const std::uint64_t now = ProcessAffinityMask();
  if (freeMask == 0 || now == 0 || now == freeMask) return;
  const cpu_set_t set = SetOf(freeMask);
  // pinned_ is set only when the move worked; left at 0, it tells the destructor there is nothing
  // to undo.
  if (sched_setaffinity(0, sizeof(set), &set) == 0) pinned_ = now;
}

UnpinnedStart::~UnpinnedStart() {
  if (pinned_ == 0) return;
  const cpu_set_t set = SetOf(pinned_);
  sched_setaffinity(0, sizeof(set), &set);
}

bool RaiseProcessPriority() {
  constexpr int kHighPriority = -10;
  return ForEachThread([](pid_t tid) {
    // getpriority may return -1 as a real nice value, so only errno, cleared first, tells a
    // failure apart.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno == 0 && current <= kHighPriority) return true;  // never lower it
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kHighPriority) == 0;
  });
}

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink cuts a long path without saying so. A result that fills the buffer, 256 bytes of
    // 256, may be cut, so the read is repeated with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

bool ChangeWorkingFolder(const std::string& folder) {
  if (folder.empty()) return false;
  return chdir(ResolvePath(folder).c_str()) == 0;
}

std::string WorkingFolder() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE alone means the buffer was too small; any other error gives an empty string.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  std::string folder(buffer.data());
  // The closing '/' lets ResolvePath append a relative path directly when it builds a cache key.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace platform
