#pragma once
// SIGINT and SIGTERM: instead of ending the process at once they are counted,
// and the window system turns each into a CloseRequested event, so that the
// program leaves the way a window close does.
namespace platform {

// Installs the handler for both signals (installing it again changes nothing).
void InstallTerminationHandler();

// Takes one received and not yet taken termination signal; false when none
// is waiting.
bool TakePendingTermination();

// The first termination signal received (SIGINT or SIGTERM), 0 while none came.
int TerminationSignal();
// "SIGINT" or "SIGTERM" for the first one received, "" while none came.
const char* TerminationSignalName();
// The exit status that tells the caller the process ended on that signal
// (128 + its number: 130 for SIGINT, 143 for SIGTERM); 0 while none came.
int TerminationExitStatus();

}  // namespace platform
