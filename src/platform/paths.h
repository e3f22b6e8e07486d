#pragma once
// Program paths on the real file system.
//
// Content and data files name paths the Windows way: either separator, names
// compared without regard to case. ResolvePath turns such a name into a real
// path, resolving each component case-insensitively (ASCII folding): a
// component spelt as on disk is taken as it is, any other spelling is looked up
// in the folder's listing. Listings are cached per folder and revalidated by
// the folder's modification time, so an open costs one stat per component,
// never a scan per open. A folder changed within a tick of the file system's
// clock before its listing was read is listed again at every lookup until that
// tick is past; start-up therefore writes nothing into the folders it reads.
// Components that do not exist are kept as written (so a path for a file about
// to be created resolves to the spelling the caller gave).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether two names are the same when ASCII letters are folded to lower case
// (the way every name of the content compares, whatever the locale).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Real path for a program path; relative paths stay relative to the working folder.
std::string ResolvePath(std::string_view name);

// Forgets every cached folder listing (after a folder was removed or renamed).
void ForgetCachedFolders();

// How many folder listings the cache has read since the program started: a
// measure of its work for tests and benchmarks.
std::uint64_t FolderListingsRead();

// Joins an outside-input relative path (content files, peers, the command line,
// the keyboard) to a base folder, keeping it inside: refuses absolute paths,
// ".." components, drive letters ("C:") and device names (CON, NUL, COM1, ...).
// Either separator is accepted; the result uses '/' between base and relative.
std::optional<std::string> JoinInside(std::string_view base, std::string_view relative);

// Creates the folder and all its parents (program-path rules apply). True when
// the folder exists afterwards.
bool CreateFolders(std::string_view folder);

bool FileExists(std::string_view name);
bool FolderExists(std::string_view name);
// FileExists for a path ResolvePath has given already: it is not resolved a
// second time.
bool ResolvedFileExists(const std::string& real);

// True when the process may create files in the folder, asked with its
// effective user and groups; the folder is not touched.
bool FolderIsWritable(std::string_view folder);

}  // namespace platform
