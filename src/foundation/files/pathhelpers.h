#pragma once
// Cutting program paths into folder, name and extension, and the file and
// folder operations outside the file streams. Paths are program paths (either
// separator, names matched without regard to case; see platform::ResolvePath).
// Paths built from outside input must come from JoinFileNameInside (filenames.h).
#include <string>
#include <string_view>

// The text after the last separator; a separator in the first position does
// not count, and a path without one is returned whole.
const char* PathFileName(const char* path);
std::string_view PathFileName(std::string_view path);

// In place: cuts everything after the last separator, keeping the separator;
// a path without one becomes "".
void PathCutFileName(char* path);
void PathCutFileName(std::string& path);

// In place: ends the text at its last '.' (which may lie in a folder name; the
// first character does not count); a text without one is unchanged.
void PathCutExtension(char* path);
void PathCutExtension(std::string& path);

// Creates every folder along the path, and the whole path as a folder.
// Existing folders and failures are ignored.
void MakePathFolders(std::string_view path);

// Makes a file writable and deletes it; true when it was deleted. Folders are
// not deleted.
bool DeleteFileForced(std::string_view path);

// Deletes the folder's files and empty sub-folders, then the folder itself;
// true when the folder is gone. Stops with false at the first entry that
// cannot be removed (a sub-folder that is not empty, in listing order), keeping
// the rest. False for an empty name or a folder that cannot be listed.
bool RemoveFolderAndFiles(std::string_view folder);

// Copies source to destination in blocks. The copy is written under a
// temporary name and put in place when complete, so a failed copy keeps the old
// destination. False when the source cannot be read or the destination cannot
// be written (an existing read-only destination included).
bool CopyFileBlocks(std::string_view source, std::string_view destination);
