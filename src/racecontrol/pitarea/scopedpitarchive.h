#pragma once
// A search path and an archive (in the second list, so that material
// textures are found in it too) the pit area keeps open while it loads its
// objects; both go when the object goes. A failed open is quietly skipped.
#include <string>

class MASFile;

class ScopedSearchPath {
 public:
  explicit ScopedSearchPath(std::string folder);
  ~ScopedSearchPath();
  ScopedSearchPath(const ScopedSearchPath&) = delete;
  ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

 private:
  std::string folder_;
  bool added_ = false;
};

class ScopedPitArchive {
 public:
  explicit ScopedPitArchive(const std::string& path);
  ~ScopedPitArchive();
  ScopedPitArchive(const ScopedPitArchive&) = delete;
  ScopedPitArchive& operator=(const ScopedPitArchive&) = delete;
  bool IsOpen() const { return archive_ != nullptr; }

 private:
  MASFile* archive_ = nullptr;
};
