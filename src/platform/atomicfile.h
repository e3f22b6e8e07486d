#pragma once
// Safe replacement of files on disk and the writability checks of the file
// streams. Paths are program paths (see paths.h); each is resolved here.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when the file does not exist, or exists, is not read-only (its owner
// has write permission, whoever runs the program) and can be opened for
// reading and writing.
bool FileIsWritable(std::string_view name);

// As FileIsWritable, after giving an existing file that is not writable read
// and write permission for its owner. False when it still cannot be written.
bool MakeFileWritable(std::string_view name);

// Puts a completely written temporary file in place of `final`: the temporary
// file's data is flushed to the disk, it takes the permissions of the file it
// replaces, it is renamed over `final` in one step and the folder is flushed.
// On failure the temporary file is removed and any old `final` stays as it was.
bool ReplaceFileAtomically(std::string_view temporary, std::string_view final);

// Writes the bytes to "<path>.tmp" and puts that file in place of `path` as
// ReplaceFileAtomically does; false (the old file kept) on failure.
bool WriteFileAtomically(std::string_view path, std::span<const std::uint8_t> bytes);

// Creates the temporary file of a safe save for reading and writing, and only
// a new one: a symbolic link (or anything else that is not a plain file) at
// that name is refused and never followed, so nothing planted there can
// redirect the data. A plain file left by an earlier save that stopped
// half-way is removed first. The descriptor (closed in started programs), or
// -1 with nothing created.
int CreateTemporaryFile(std::string_view temporary);
// CreateTemporaryFile as a stream opened for update; null, with nothing
// left behind, on failure.
std::FILE* CreateTemporaryStream(std::string_view temporary);
// A file written anew from its start (a log), never through a link: a plain
// file of that name that has no other name is emptied in place (its folder
// stays as it was); anything else is made anew as CreateTemporaryStream
// does. Null on failure.
std::FILE* OpenEmptiedStream(std::string_view name);
// Closes a descriptor from CreateTemporaryFile that no stream took over.
void CloseTemporaryFile(int descriptor);

// Why the last failing call above on this thread failed, in the system's
// words where the system gave a reason ("Permission denied", "Not a
// directory", "No space left on device").
const std::string& LastSaveError();
// Notes a failure of the save's own writes (an errno value) as the reason.
void NoteSaveError(int error);
// The suffix of a safe save's temporary file: "<final>.tmp" beside the file
// it replaces.
inline constexpr std::string_view kTemporarySuffix = ".tmp";

// Removes the temporary files that safe saves left in `folder` (not in its
// sub-folders) when they stopped half-way: plain files named
// "<name><suffix>" whose <name> ends in one of `endings`, case ignored; an
// ending that does not start with "." must be the whole name, an empty one
// takes any name. A link at such
// a name is removed as well (as it would block the next save), never what it
// points to; folders and anything else are left alone. The real paths removed.
std::vector<std::string> RemoveStaleTemporaryFiles(std::string_view folder, std::span<const std::string_view> endings,
                                                   std::string_view suffix = kTemporarySuffix);

// Removes a file; true when it is gone afterwards.
bool RemoveFile(std::string_view name);

}  // namespace platform
