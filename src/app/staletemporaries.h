#pragma once
// Start-up clean-up of what the program's own safe saves left behind when
// they were stopped half-way (a crash, a kill): their temporary files, in the
// folders the program saves to and for the kinds of file it saves there only:
// profiles, careers, options, results, the configuration, height caches, the
// weather schedule, the archives our archive writer packs under GameData/ and
// the copies made into a user's own folders. A link at one of those
// temporary names goes too (it would block the save), never what it points to.
class Config;

// Removes those files (each named in the trace); called once the instance
// lock is held, so no save of another running copy can be under way.
void RemoveStaleSaveTemporaries(const Config& config);
