#pragma once
// SetupList: the browser over the player's setup folders ("Settings" in the
// profile's folder, one sub-folder per track), and the provisioning of a
// new track folder with the track's own setups and the season race's
// "SettingsCopy" files.
#include <cstdint>
#include <string>
#include <vector>

class SetupList {
 public:
  // Lists the folder (the current one when empty): its ".svm" files and its
  // sub-folders, each sorted, names unescaped; false when it cannot be
  // listed (both lists then empty).
  bool Scan(const std::string& folder = {});
  // The player's setup folder, no sub-folder, scanned.
  void ScanPlayerSettings();
  bool Rescan() { return Scan(); }
  void EnterFolder(const std::string& name);
  void LeaveFolder();
  // The index of the current track's folder among the sub-folders; -1 when
  // there is none.
  std::int32_t FindCurrentTrackFolder() const;
  // Creates the setup folder and a folder for every track of the mod that
  // lacks one, filling new ones with the track's own setups; copies the
  // season race's "SettingsCopy" files, as the session's set-up does.
  void PrepareTrackFolders();
  // The session's set-up: scan, provision, and enter the current track's folder.
  void Setup();

  const std::string& SetupFolder() const { return setupFolder_; }
  const std::string& SubFolder() const { return subFolder_; }
  std::string CurrentPath() const { return setupFolder_ + subFolder_; }
  bool SubFolderEmpty() const { return subFolder_.empty(); }
  const std::vector<std::string>& Folders() const { return folders_; }
  const std::vector<std::string>& Files() const { return files_; }
  std::int32_t ScanCount() const { return scanCount_; }

 private:
  // Copies a setup file into the track folder under its translated name;
  // the name must stay inside the folders it is read from and written to.
  static bool CopyTranslated(const std::string& source, const std::string& name, const std::string& trackFolder);

  std::string setupFolder_;
  std::string subFolder_;
  std::vector<std::string> folders_;
  std::vector<std::string> files_;
  std::int32_t scanCount_ = 0;
};

// The program's one setup list.
SetupList& TheSetupList();
