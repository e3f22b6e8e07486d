/*
 * Starts other programs without waiting for them and remembers their process ids, so that each
 * later start can reap those that have ended. The mutex is held for the whole of StartProcess
 * because reaping and adding both change the list.
 */
#include "platform/processstart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/paths.h"

extern char** environ;

namespace platform {

namespace {

std::mutex startedMutex;
std::vector<pid_t> started;

void ReapEnded() {
  // With WNOHANG, 0 means still running. An ended child gives its id and an error gives -1; both
  // leave the list.
  std::erase_if(started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool StartProcess(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return false;
  std::lock_guard lock(startedMutex);
  ReapEnded();
  // A program named with a folder is a program path like any other file.
  const bool hasFolder = arguments[0].find_first_of("/\\") != std::string::npos;
  const std::string program = hasFolder ? ResolvePath(arguments[0]) : arguments[0];
  // argv needs writable, null-terminated strings; these copies own them and must stay unchanged
  // until the spawn returns.
  std::vector<std::string> copies = arguments;
  copies[0] = program;
  std::vector<char*> argv;
  for (std::string& text : copies) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = hasFolder ? posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                               : posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) return false;
  started.push_back(pid);
  return true;
}

}  // namespace platform
