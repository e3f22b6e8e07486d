#pragma once
// Program entry: sets up the process, lets each module pick its switches
// off the command line, then runs the main game loop.
#include <cstdint>
#include <string>

// The exit status when a command-line value was refused.
constexpr int kRefusedCommandLine = 2;

// Returns the program's exit status: 0 after the menus quit, non-zero when
// start-up or a session step failed; kRefusedCommandLine, after telling the
// standard error and the trace why, when a switch's value was refused or a
// word is no switch of the program. "--help" or "-h" prints the switches and
// returns 0 before anything else is done.
int ProgramEntry(const std::string& commandLine);

// The command line as one text, the way the modules search it: the arguments
// after the program name joined by blanks, an argument holding a blank put in
// double quotes.
std::string JoinCommandLine(int argc, const char* const* argv);

// The processor the process is pinned to without "+fullproc": nothing (0)
// when the process already runs on processor 0 alone (mask 1) or the system
// mask is empty; otherwise the lowest of the system's first 32 processors.
std::uint64_t ChoosePinnedProcessor(std::uint64_t processMask, std::uint64_t systemMask);
