#pragma once
// The user's data folder (the configuration's base folder, where the results
// and other user files go) is a fresh temporary folder for as long as the
// object lives; the previous folder comes back after.
#include <string>

#include "app/config.h"
#include "tempfolder.h"

class ScopedUserFolder {
 public:
  ScopedUserFolder() : saved_(config.baseFolder) { config.baseFolder = folder_.folder(); }
  ~ScopedUserFolder() { config.baseFolder = saved_; }
  ScopedUserFolder(const ScopedUserFolder&) = delete;
  ScopedUserFolder& operator=(const ScopedUserFolder&) = delete;

  // The folder with a trailing separator.
  std::string folder() const { return folder_.folder(); }

 private:
  TempFolder folder_;
  std::string saved_;
};
