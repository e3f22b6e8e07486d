/*
 * Pairs each successful open in a constructor with one close in the destructor; a failed open
 * leaves nothing to undo.
 */
#include "racecontrol/pitarea/scopedpitarchive.h"

#include "foundation/archives/masfile.h"
#include "foundation/files/searchpaths.h"

ScopedSearchPath::ScopedSearchPath(std::string folder) : folder_(std::move(folder)) {
  // An empty folder is not added, and a result of 0 counts as success.
  added_ = !folder_.empty() && AddSearchPath(folder_.c_str(), false) == 0;
}

ScopedSearchPath::~ScopedSearchPath() {
  if (added_) RemoveSearchPath(folder_.c_str(), false);
}

ScopedPitArchive::ScopedPitArchive(const std::string& path) {
  if (OpenMASFile(&archive_, path.c_str(), true) != 0) archive_ = nullptr;
}

ScopedPitArchive::~ScopedPitArchive() {
  if (archive_ != nullptr) CloseMASFile(archive_, true);
}
