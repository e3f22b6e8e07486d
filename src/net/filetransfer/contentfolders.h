#pragma once
// The part of an installation that file transfer may read from and write to:
// the locations (tracks) folder and the vehicles folder, named as the
// configuration names them ("GameData\Locations\"), below the installation's
// root folder. Names exchanged with a peer are relative to the root and must
// lie inside one of the two folders.
#include <optional>
#include <string>
#include <string_view>

struct TransferFolders {
  std::string root;  // the installation folder; "" for the working folder
  std::string locations = "GameData\\Locations\\";
  std::string vehicles = "GameData\\Vehicles\\";

  // The configured folders (relative ones only; an absolute folder is not a
  // name a peer can share) below the working folder.
  static TransferFolders FromConfig();

  // The program path of a peer's name when it lies inside one of the two
  // folders and stays there (no absolute path, "..", drive or device name,
  // nor a link leading out); none otherwise.
  std::optional<std::string> Inside(std::string_view name) const;
  // A name without a folder, looked for in both folders and their
  // sub-folders: the first match as a shared name (folder, sub-folders,
  // name); none when not found.
  std::optional<std::string> FindBareName(std::string_view name) const;
};

// True when the name holds no folder separator.
bool IsBareName(std::string_view name);
// The two names are the same file, case and separator kind ignored.
bool SameFileName(std::string_view a, std::string_view b);
