/*
 * Checks a named lock that lets one holder at a time run, both within this process and across
 * processes. The fixture points the lock folder at a temporary one, and AcquireInChild forks to
 * see the lock as another process does. The tests follow the lock through release, death of its
 * holder, the choice of folder by environment variables, and failures with their messages.
 */
#include "platform/instancelock.h"

#include <gtest/gtest.h>

#include "tempfolder.h"
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using Result = platform::InstanceLock::Result;

namespace {

// Each test gets its own lock folder; the variables that choose the folder are
// restored afterwards.
class InstanceLockTest : public ::testing::Test {
 protected:
  // saved_ runs parallel to this list, so SetUp and TearDown must walk it in the same order.
  static constexpr const char* kVariables[] = {"VELORA_INSTANCE_LOCK_DIR", "XDG_RUNTIME_DIR", "TMPDIR"};

  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("VELORA_INSTANCE_LOCK_DIR", root_.c_str(), 1);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
      else unsetenv(kVariables[i]);
    }
  }

  // What another process gets when it tries the lock.
  static Result AcquireInChild(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
      platform::InstanceLock lock;
      // The result travels as the exit code. _exit skips the exit handlers and stream flushing
      // that the child inherited from the test program.
      _exit(static_cast<int>(lock.Acquire(name)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no result to hand back and counts as Failed.
    return WIFEXITED(status) ? static_cast<Result>(WEXITSTATUS(status)) : Result::Failed;
  }

  TempFolder folder_;
  // Refers into folder_, so it must be declared after it: members are initialized in the order of
  // declaration.
  const std::string& root_ = folder_.path();
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilRelease) {
  platform::InstanceLock first;
  ASSERT_EQ(first.Acquire("velora"), Result::Acquired);
  EXPECT_TRUE(first.IsHeld());

  platform::InstanceLock second;
  // Being in the same process gives no right to the lock; each object competes for itself.
  EXPECT_EQ(second.Acquire("velora"), Result::HeldElsewhere);
  EXPECT_FALSE(second.IsHeld());
  EXPECT_EQ(AcquireInChild("velora"), Result::HeldElsewhere);
  platform::InstanceLock other;
  EXPECT_EQ(other.Acquire("velora-server"), Result::Acquired) << "another name is another lock";

  first.Release();
  EXPECT_FALSE(first.IsHeld());
  EXPECT_TRUE(fs::exists(root_ + "/velora.lock")) << "release keeps the file";
  // The child's lock is gone when it exits, which leaves the name free for second.
  EXPECT_EQ(AcquireInChild("velora"), Result::Acquired);
  EXPECT_EQ(second.Acquire("velora"), Result::Acquired);
}

TEST_F(InstanceLockTest, LockEndsWithTheProcessHoldingIt) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    platform::InstanceLock lock;
    const char held = lock.Acquire("velora") == Result::Acquired ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // Keeps the lock held until the parent kills the child, so no destructor or Release gets to
    // run.
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking forever.
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');

  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire("velora"), Result::HeldElsewhere);
  kill(child, SIGKILL);
  // Waits until the child is really gone; right after kill it could still hold the lock.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(lock.Acquire("velora"), Result::Acquired);
}

TEST_F(InstanceLockTest, LockFileFolderFollowsTheEnvironment) {
  const std::string runtime = root_ + "/runtime";
  const std::string temporary = root_ + "/tmp";
  fs::create_directories(runtime);
  fs::create_directories(temporary);
  // The name in the temporary folder carries the user id, so that users sharing that folder do not
  // meet on one file.
  const std::string perUser = "velora-" + std::to_string(getuid()) + ".lock";

  struct Case {
    bool lockDir;
    bool runtimeDir;
    std::string expected;
  };
  // In order of preference: the lock folder wins over the runtime folder, and TMPDIR serves when
  // neither is set.
  const Case cases[] = {
      {true, true, root_ + "/velora.lock"},
      {false, true, runtime + "/velora.lock"},
      {false, false, temporary + "/" + perUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.lockDir) setenv("VELORA_INSTANCE_LOCK_DIR", root_.c_str(), 1);
    else unsetenv("VELORA_INSTANCE_LOCK_DIR");
    if (c.runtimeDir) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temporary.c_str(), 1);

    platform::InstanceLock lock;
    ASSERT_EQ(lock.Acquire("velora"), Result::Acquired);
    struct stat info {};
    ASSERT_EQ(stat(c.expected.c_str(), &info), 0);
    // Only the owner may read or write the lock file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(AcquireInChild("velora"), Result::HeldElsewhere);
    lock.Release();
    fs::remove(c.expected);
  }
}

TEST_F(InstanceLockTest, RefusesNamesThatAreNotPlainAndMissingFolders) {
  platform::InstanceLock lock;
  for (const char* name : {"", "../velora", "sub/velora", "sub\\velora"}) {
    EXPECT_EQ(lock.Acquire(name), Result::Failed) << name;
    EXPECT_FALSE(lock.IsHeld());
  }
  EXPECT_TRUE(fs::is_empty(root_)) << "a refused name creates nothing";

  setenv("VELORA_INSTANCE_LOCK_DIR", (root_ + "/missing").c_str(), 1);
  EXPECT_EQ(lock.Acquire("velora"), Result::Failed);
  // The message holds the full path that was tried, followed by the system's error text.
  EXPECT_EQ(lock.Failure(), "\"" + root_ + "/missing/velora.lock\": No such file or directory");
}

TEST_F(InstanceLockTest, FailureNamesWhatWentWrongAndClearsOnSuccess) {
  platform::InstanceLock lock;
  EXPECT_EQ(lock.Acquire("sub/velora"), Result::Failed);
  EXPECT_EQ(lock.Failure(), "\"sub/velora\" is not a plain lock name");
  ASSERT_EQ(lock.Acquire("velora"), Result::Acquired);
  EXPECT_EQ(lock.Failure(), "");
  platform::InstanceLock second;
  EXPECT_EQ(second.Acquire("velora"), Result::HeldElsewhere);
  EXPECT_EQ(second.Failure(), "") << "a lock held elsewhere is no failure";
}

}  // namespace
