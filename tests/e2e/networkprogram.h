#pragma once
// A real program for the network e2e runs: a copy of the sample content in
// a folder of its own, racing Port Halloran over one lap from a standing
// start, started by the automatic start (Config.ini [AUTOLAUNCH]) as a host
// (MultiServer, a spectator: a dedicated host) or a client (MultiClient
// with the host's address).
#include <csignal>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits (at most `seconds`, looking every 0.1 s) until the condition holds.
inline bool WaitUntil(const std::function<bool()>& condition, int seconds = 120) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

struct NetworkProgram {
  // serverOptions: lines for the multiplayer file's server options block.
  NetworkProgram(const char* mode, bool spectator, const std::string& address, const std::string& serverOptions = "") {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Racer");
    WriteWholeFile(folder / "UserData/Racer/Racer.PLR",
                   "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"PortHalloran\"\n"
                   "[ Game Options ]\nMULTI Race Finish Criteria=\"1\"\nMULTI Race Laps=\"1\"\n"
                   "MULTI Formation Lap=\"0\"\n");
    WriteWholeFile(folder / "UserData/Racer/Multiplayer.ini",
                   std::string("[MULTIPLAYER]\n[ Multiplayer General Options ]\nSpectator Mode=\"") +
                       (spectator ? "1" : "0") +
                       "\"\nAuto Exit=\"1\"\n[ Multiplayer Server Options ]\n" + serverOptions);
    Launch(mode, address);
  }
  // The automatic start's mode and the host's address ("a.b.c.d:port").
  void Launch(const std::string& mode, const std::string& address) {
    WriteWholeFile(folder / "Config.ini", "[AUTOLAUNCH]\nMode=" + mode + "\nLaunchTime=0\nIPADDRESS=" + address + "\n");
  }
  // An empty script runs the automatic start's own.
  void Start(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> environment = {},
             const std::string& script = "") {
    started = std::filesystem::file_time_type::clock::now();
    run = std::make_unique<ProgramRun>(folder.path(), locks.path(), script, std::move(args), std::move(environment));
  }
  std::string Trace() const { return run->TraceText(); }
  // Waits at most `seconds` for the exit; a program still running then is
  // killed and -2 returned.
  int WaitForExit(int seconds) {
    if (!WaitUntil([this] { return !run->IsRunning(); }, seconds)) {
      run->Signal(SIGKILL);
      run->Wait();
      return -2;
    }
    return run->Wait();
  }
  std::string Everything() const { return Trace() + "--- errors:\n" + run->Errors(); }
  TempFolder folder;
  TempFolder locks;
  std::unique_ptr<ProgramRun> run;
  // When the program was started: the files written since are its own.
  std::filesystem::file_time_type started;
};

// The port a host's trace says it took, or 0.
inline int HostedPort(const std::string& trace) {
  std::smatch match;
  static const std::regex hosted("hosting \"[^\"]*\" for [0-9]+ players on port ([0-9]+)");
  return std::regex_search(trace, match, hosted) ? std::stoi(match[1]) : 0;
}
