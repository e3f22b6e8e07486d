#pragma once
// Start-up clean-up of what the program's own safe saves left behind when
// they were stopped half-way (a crash, a kill): their temporary files, in the
// folders the program saves to and for the kinds of file it saves there only.
class Config;

// Removes those files (each named in the trace); called once the instance
// lock is held, so no save of another running copy can be under way.
void RemoveStaleSaveTemporaries(const Config& config);
