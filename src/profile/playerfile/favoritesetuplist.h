#pragma once
// FavoriteSetupList: the profile's favourite and fixed setups, kept in
// "FavoriteAndFixedSetups.gal" in the profile's folder: one AutoLoadEntry
// block per setup, each naming a track's settings folder, the class words
// of the car it was saved for (empty: any car), the session kind it was
// saved in and the setup file.
#include <cstdint>
#include <string>
#include <vector>

struct AutoLoadEntry {
  std::string Track;
  std::string Classes;
  std::int32_t Session = 10;
  std::string File;
};

class FavoriteSetupList {
 public:
  static constexpr const char* kFileName = "FavoriteAndFixedSetups.gal";
  // Outside input: longer lines are refused, longer values cut, and reading
  // stops at this many entries (traced).
  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr std::size_t kMaxValue = 259;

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

  // The entries of a file's text (the engine header line, when there, is
  // no entry line), and the text Save writes after that header.
  static std::vector<AutoLoadEntry> Parse(const std::string& text);
  static std::string Text(const std::vector<AutoLoadEntry>& entries);

  std::vector<AutoLoadEntry> entries;
};
