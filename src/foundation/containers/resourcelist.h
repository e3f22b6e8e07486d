#pragma once
// ResourceList: a set of search paths and MAS archives opened together from
// one text file and closed together again.
//
// File: lines of the program's text format. "SearchPath=<folder>" appends to
// the engine's primary search paths; "MASFile=<archive>" opens an archive
// into the primary archive list. Example:
//   SearchPath=Tracks
//   MASFile=Tracks\common.mas
// Other lines are skipped, and so is an archive that does not open. The
// names come from content files: an absolute one or one with ".." is refused
// with a trace line.
//
// The list remembers exactly what it added (a search path the engine already
// held is not taken over), so that Release leaves the engine's lists as they
// were before Load.
#include <string>
#include <vector>

class MASFile;

// Adds the folder to the chosen search-path list; the text the list keeps for
// it (to remove exactly that entry again), "" when it added nothing (the
// folder is missing, or the list held it already).
std::string AddOwnSearchPath(const char* path, bool second);

class ResourceList {
 public:
  static constexpr int kLineLength = 768;

  ResourceList() = default;
  ResourceList(const ResourceList&) = delete;
  ResourceList& operator=(const ResourceList&) = delete;
  ~ResourceList() { Release(); }

  // Reads the file and adds its search paths and archives. If dataFolder is
  // given, relative search paths are resolved against it as well for the
  // duration of the call (the engine's data folder is restored afterwards).
  // A file that will not open is ignored.
  void Load(const char* fileName, const char* dataFolder);
  // Removes the search paths and closes the archives that Load added.
  void Release();

  // The search paths as the engine's list holds them.
  std::vector<std::string> searchPaths;
  // The archives it opened; the engine's first archive list owns them.
  std::vector<MASFile*> archives;
};
