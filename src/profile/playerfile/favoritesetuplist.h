#pragma once
// FavoriteSetupList: the profile's favourite and fixed setups, kept in
// "FavoriteAndFixedSetups.gal" in the profile's folder.
//
// This is the list's smallest form: the file's lines are kept as they are,
// read with the profile and written back with it; the setup module, which
// gives the lines their meaning, extends it.
#include <string>
#include <vector>

class FavoriteSetupList {
 public:
  static constexpr const char* kFileName = "FavoriteAndFixedSetups.gal";

  FavoriteSetupList() = default;
  virtual ~FavoriteSetupList() = default;

  // Reads the file of the profile folder; the list is empty when there is
  // none.
  virtual void Load(const std::string& profileFolder);
  // Writes the file into the profile folder (made writable first), replacing
  // the old one only when every line was written; false otherwise.
  virtual bool Save(const std::string& profileFolder);
  // Empties the list.
  virtual void Clear();

  // The file's lines, without their line ends.
  std::vector<std::string> entries;
};
