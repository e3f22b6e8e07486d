/*
 * Checks the process-wide settings: processor affinity, priority, the path of the executable and
 * the working folder. These belong to the whole test program, so the affinity and working folder
 * tests save the old value first and restore it. A raised priority stays raised.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include "tempfolder.h"
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(Process, SystemMaskCountsTheOnlineProcessors) {
  const std::uint64_t system = platform::SystemAffinityMask();
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  ASSERT_NE(system, 0u);
  // The mask has 64 bits, so the counts can be compared only up to 64 processors.
  if (online > 0 && online <= 64) {
    EXPECT_EQ(std::popcount(system), online);
  }
  const std::uint64_t process = platform::ProcessAffinityMask();
  ASSERT_NE(process, 0u);
  EXPECT_EQ(process & ~system, 0u) << "the process may only run on online processors";
}

TEST(Process, AffinityAppliesToEveryThreadAndRestores) {
  const std::uint64_t original = platform::ProcessAffinityMask();
  ASSERT_NE(original, 0u);
  // Isolates the lowest set bit: for binary 1100 the negation ends in 0100, and the AND leaves
  // 0100. That processor is surely one the process may use.
  const std::uint64_t lowest = original & (~original + 1);

  // A thread already running when the mask changes must follow it too.
  std::mutex mutex;
  std::condition_variable changed;
  bool ready = false;
  std::uint64_t seenByThread = 0;
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers a notification sent before this thread begins to wait.
    changed.wait(lock, [&] { return ready; });
    seenByThread = platform::ProcessAffinityMask();
  });

  const bool set = platform::SetProcessAffinityMask(lowest);
  const std::uint64_t seen = platform::ProcessAffinityMask();
  {
    std::lock_guard<std::mutex> lock(mutex);
    ready = true;
  }
  changed.notify_one();
  other.join();

  // Restored before the checks on the result, because a failing ASSERT_TRUE leaves the test at
  // once and would keep the program on one processor.
  EXPECT_TRUE(platform::SetProcessAffinityMask(original));
  EXPECT_EQ(platform::ProcessAffinityMask(), original);
  ASSERT_TRUE(set);
  EXPECT_EQ(seen, lowest);
  EXPECT_EQ(seenByThread, lowest);

  EXPECT_FALSE(platform::SetProcessAffinityMask(0));
  EXPECT_EQ(platform::ProcessAffinityMask(), original);
}

TEST(Process, RaisedPriorityIsHighOrRefused) {
  const int before = getpriority(PRIO_PROCESS, 0);
  if (platform::RaiseProcessPriority()) {
    // A lower nice value means a higher priority. Raising it usually needs a privilege, so a
    // refusal is accepted as long as nothing changed.
    EXPECT_LE(getpriority(PRIO_PROCESS, 0), -10);
    // Raising again never lowers it.
    EXPECT_TRUE(platform::RaiseProcessPriority());
    EXPECT_LE(getpriority(PRIO_PROCESS, 0), -10);
  } else {
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
  }
}

TEST(Process, ExecutablePathIsThisTestProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(fs::path(path).filename(), "platform_tests");
  // Compares the file itself rather than the spelling of its path.
  EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

TEST(Process, ChangesTheWorkingFolderByProgramPath) {
  TempFolder folder;
  // The working folder is reported with links resolved, so the expected paths must start from the
  // resolved root.
  const fs::path root = fs::canonical(folder.path());
  fs::create_directories(root / "Sub" / "Inner");
  const std::string saved = platform::WorkingFolder();
  ASSERT_EQ(saved.back(), '/');

  EXPECT_TRUE(platform::ChangeWorkingFolder(root.string() + "\\SUB\\inner"));
  EXPECT_EQ(platform::WorkingFolder(), (root / "Sub" / "Inner").string() + "/");
  EXPECT_TRUE(platform::ChangeWorkingFolder(".."));
  EXPECT_EQ(platform::WorkingFolder(), (root / "Sub").string() + "/");
  EXPECT_FALSE(platform::ChangeWorkingFolder("missing"));
  EXPECT_FALSE(platform::ChangeWorkingFolder(""));
  // Neither failed change has moved the process.
  EXPECT_EQ(platform::WorkingFolder(), (root / "Sub").string() + "/");

  ASSERT_TRUE(platform::ChangeWorkingFolder(saved));
  EXPECT_EQ(platform::WorkingFolder(), saved);
}

}  // namespace
