#pragma once
// Cutting program paths into folder, name and extension, and the file and
// folder operations outside the file streams. Paths are program paths (either
// separator, names matched without regard to case; see platform::ResolvePath).
// Paths built from outside input must come from JoinFileNameInside (filenames.h).
#include <string>
#include <string_view>

// File-name part of the path (after the final separator). A leading
// separator is not treated as one; with none, the whole path comes back.
const char* PathFileName(const char* path);
std::string_view PathFileName(std::string_view path);

// In place: cuts everything after the last separator, keeping the separator;
// a path without one becomes "".
void PathCutFileName(char* path);
void PathCutFileName(std::string& path);

// Truncates at the final '.', even one inside a folder name; a '.' at index 0
// is ignored. Paths without a dot stay as they are.
void PathCutExtension(char* path);
void PathCutExtension(std::string& path);

// mkdir -p: makes each folder along the path, the last part included.
// Folders that exist already and errors are silently skipped.
void MakePathFolders(std::string_view path);

// Makes a file writable and deletes it; true when it was deleted. Folders are
// not deleted.
bool DeleteFileForced(std::string_view path);

// Deletes the folder's files and empty sub-folders, then the folder itself;
// true when the folder is gone. Stops with false at the first entry that
// cannot be removed (a sub-folder that is not empty, in listing order), keeping
// the rest. False for an empty name or a folder that cannot be listed.
bool RemoveFolderAndFiles(std::string_view folder);

// The suffix of a copy's temporary file: "<destination>.copying~".
inline constexpr std::string_view kCopySuffix = ".copying~";

// Copies source to destination in blocks. The copy is written under a
// temporary name and put in place when complete, so a failed copy keeps the old
// destination. False when the source cannot be read or the destination cannot
// be written (an existing read-only destination included).
bool CopyFileBlocks(std::string_view source, std::string_view destination);
