#pragma once
// Starts the real program headless in a folder of its own and waits for it.
// The script and the program's standard and error output live in a folder of the run's
// own, so the working folder holds only what the program itself writes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tempfolder.h"

class ProgramRun {
 public:
  // folder: the working folder; lockFolder: where the single-instance lock
  // lives; an empty script runs the program without one (its own default).
  // environment: variables set for the program after the defaults (so
  // VELORA_HEADLESS can be overridden).
  ProgramRun(const std::string& folder, const std::string& lockFolder, const std::string& script,
             std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> environment = {})
      : folder_(folder) {
    const std::string scriptPath = files_ / "script.txt";
    const std::string errors = files_ / "stderr.txt";
    const std::string output = files_ / "stdout.txt";
    WriteWholeFile(scriptPath, script);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      if (!freopen(errors.c_str(), "w", stderr)) _exit(126);
      if (!freopen(output.c_str(), "w", stdout)) _exit(126);
      setenv("VELORA_HEADLESS", "1", 1);
      setenv("VELORA_INSTANCE_LOCK_DIR", lockFolder.c_str(), 1);
      if (script.empty()) {
        unsetenv("VELORA_FRONTEND_SCRIPT");
      } else {
        setenv("VELORA_FRONTEND_SCRIPT", scriptPath.c_str(), 1);
      }
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(VELORA_BINARY));
      // Unpinned: left to itself every instance takes the lowest processor,
      // and the runs that the tests start side by side would queue there.
      argv.push_back(const_cast<char*>("+fullproc"));
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(VELORA_BINARY, argv.data());
      _exit(127);
    }
  }
  ~ProgramRun() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }

  // The exit status, or -1 when it did not exit normally.
  int Wait() {
    if (!finished_) {
      int status = 0;
      waitpid(pid_, &status, 0);
      finished_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return status_;
  }

  bool IsRunning() {
    if (finished_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    finished_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }

  void Signal(int signal) { kill(pid_, signal); }

  // Waits (at most about a minute) until the trace log holds the text.
  bool WaitForTrace(const std::string& text) {
    for (int i = 0; i < 6000 && IsRunning(); ++i) {
      if (TraceText().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TraceText().find(text) != std::string::npos;
  }

  std::string TraceText() const { return ReadWholeFile(folder_ + "/UserData/Log/trace.txt"); }
  std::string FrameText() const { return ReadWholeFile(folder_ + "/UserData/Log/tracedyn.txt"); }
  std::string Errors() const { return ReadWholeFile(files_ / "stderr.txt"); }
  std::string Output() const { return ReadWholeFile(files_ / "stdout.txt"); }

 private:
  TempFolder files_;
  std::string folder_;
  pid_t pid_ = -1;
  bool finished_ = false;
  int status_ = -1;
};
