/*
 * Browses the player's setup folders and fills them for the tracks. The place shown is
 * setupFolder_ plus subFolder_, and Scan turns it into the two sorted lists. Setup runs the whole
 * sequence: find the player's folder, create and fill the track folders, list again, then step
 * into the current track's folder. Setups copied for the current track can also become its
 * favourite through the setup manager.
 */
#include "vehiclegfx/setuplist.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/config.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/files/filenames.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehiclegfx/setupmanager.h"
#include "vehiclegfx/setupnames.h"

namespace {

// The casts matter because tolower is undefined for negative char values, which accented letters
// can be. Names that differ only in case count as equal, so their mutual order is unspecified.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The name a copied setup takes: the name up to ".svm", translated, with
// ".svm" again.
std::string TranslatedSetupName(const std::string& name) {
  // The extension is cut so that the table sees the bare name: "Fast.svm" is looked up as "Fast".
  // A name without it is looked up whole.
  std::string stem = name;
  if (StrIEndsWith(stem.c_str(), ".svm")) stem.resize(stem.size() - 4);
  return std::string(textTable.Translate(stem.c_str())) + ".svm";
}

// True only when the folder was created by this call; an existing folder and a failure both give
// false. Parents are not created, so the setup folder must be made before the track folders.
bool MakeFolder(const std::string& folder) {
  std::error_code error;
  return std::filesystem::create_directory(platform::ResolvePath(folder), error);
}

}  // namespace

SetupList& TheSetupList() {
  static SetupList list;
  return list;
}

bool SetupList::Scan(const std::string& folder) {
  std::string path = folder.empty() ? CurrentPath() : folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  folders_.clear();
  files_.clear();
  // Counted before the listing is tried, because a failed scan empties the lists too and a reader
  // comparing counts must notice.
  ++scanCount_;
  const auto entries = platform::ListFolder(path);
  if (!entries) return false;
  for (const platform::FolderEntry& entry : *entries) {
    if (entry.isFolder) {
      // Lists hold unescaped names, so a name taken from them has to be escaped again before it
      // goes into a path, as EnterFolder does.
      folders_.push_back(UnescapeFileName(entry.name));
    } else if (entry.isFile && StrIEndsWith(entry.name.c_str(), ".svm")) {
      files_.push_back(UnescapeFileName(entry.name));
    }
  }
  std::sort(folders_.begin(), folders_.end(), LessIgnoringCase);
  std::sort(files_.begin(), files_.end(), LessIgnoringCase);
  return true;
}

void SetupList::ScanPlayerSettings() {
  // Both parts of the path must be set before Scan, which builds its folder from them.
  setupFolder_ = SetupManager::SetupFolder();
  subFolder_.clear();
  Scan();
}

void SetupList::EnterFolder(const std::string& name) {
  // Takes an unescaped name and keeps the trailing backslash that LeaveFolder relies on. The name
  // may refer to an element of folders_, so it has to be used before Scan clears that list.
  subFolder_ += EscapeFileName(name) + "\\";
  Scan();
}

void SetupList::LeaveFolder() {
  if (subFolder_.empty()) return;
  // Drops the last backslash, then cuts after the one before it: "A\B\" becomes "A\", and "A\"
  // becomes empty. Unlike EnterFolder this does not scan, so the lists stay those of the folder
  // left until Rescan.
  subFolder_.pop_back();
  const std::size_t slash = subFolder_.find_last_of('\\');
  subFolder_.resize(slash == std::string::npos ? 0 : slash + 1);
}

// The index refers to folders_ as last scanned and loses its meaning with the next scan. The setup
// folder itself must be the one listed.
std::int32_t SetupList::FindCurrentTrackFolder() const {
  const std::string name = TrackFolderName(GetSettingsFolder());
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (StrIEqual(folders_[i].c_str(), name.c_str())) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool SetupList::CopyTranslated(const std::string& source, const std::string& name, const std::string& trackFolder) {
  // The check is made on the translated name, since the translation is what ends up in the path.
  const std::optional<std::string> target = JoinFileNameInside(trackFolder, TranslatedSetupName(name));
  if (!target) {
    TRACE(1, "Setup \"%s\" would leave the setup folder; it is not copied", name.c_str());
    return false;
  }
  return CopyFileBlocks(source, *target);
}

void SetupList::PrepareTrackFolders() {
  // A setup folder created just now means first-time provisioning: each track then receives its
  // "SettingsCopy" files. Later runs do that only for the current track, and only with
  // findDefaultSetup on.
  const bool setupFolderNew = MakeFolder(setupFolder_);
  const bool findDefault = Linked<PlayerFileItems>().findDefaultSetup.value;
  const SceneEntry* current = sceneList.Current();
  for (const SceneEntry& entry : sceneList.entries) {
    // Keeps hold of the scene, because the folder loop below reuses the name entry. The pointer is
    // also what identifies the current track.
    const SceneEntry* scene = &entry;
    const std::optional<std::string> trackFolder =
        JoinFileNameInside(setupFolder_, TrackFolderName(GetSettingsFolder(scene->raceKey)));
    if (!trackFolder) {
      TRACE(1, "The setup folder of track \"%s\" would leave the player's setups; it is not made",
            scene->raceKey.c_str());
      continue;
    }
    const std::string folder = *trackFolder + "\\";
    // Existing track folders are skipped, so files the player has changed there are not
    // overwritten by the track's own.
    if (MakeFolder(folder)) {
      // A new folder: the track's own setups.
      const std::size_t slash = scene->scenePath.find_last_of("\\/");
      const std::string trackFiles = slash == std::string::npos ? std::string{} : scene->scenePath.substr(0, slash + 1);
      if (const auto entries = platform::ListFolder(trackFiles)) {
        for (const platform::FolderEntry& entry : *entries) {
          if (entry.isFile && StrIEndsWith(entry.name.c_str(), ".svm")) {
            CopyTranslated(trackFiles + entry.name, UnescapeFileName(entry.name), folder);
          }
        }
      }
    }
    const bool isCurrent = scene == current;
    if (!setupFolderNew && !(findDefault && isCurrent)) continue;
    const DataNode* race = FindSeasonRace(scene->raceKey.c_str());
    if (race == nullptr) continue;
    bool first = true;
    for (const DataNode* child = race->firstChild; child != nullptr; child = child->nextSibling) {
      if (!StrIEqual(child->name.Text(), "SettingsCopy")) continue;
      const std::string value = child->value.Text();
      const std::optional<std::string> source = JoinFileNameInside(config.SaveDir, value);
      if (!source) {
        TRACE(1, "\"SettingsCopy\" %s leaves the user-data folder; it is not copied", value.c_str());
        continue;
      }
      const std::size_t slash = value.find_last_of("\\/");
      const std::string name = slash == std::string::npos ? value : value.substr(slash + 1);
      if (isCurrent && findDefault && first) {
        first = false;
        const std::optional<std::string> target = JoinFileNameInside(folder, TranslatedSetupName(name));
        // With replace false, SetFavorite returns 1 if the track and class already have a
        // favourite, and the file is then not copied. The favourite is recorded before the copy,
        // under the translated target path.
        if (target && TheSetupManager().SetFavorite(*target, {}, false) == 0) CopyTranslated(*source, name, folder);
        // In an existing setup folder only the first usable "SettingsCopy" is considered, even
        // when it was not copied. A path refused above does not use up that first place.
        if (!setupFolderNew) break;
        continue;
      }
      CopyTranslated(*source, name, folder);
    }
  }
}

void SetupList::Setup() {
  ScanPlayerSettings();
  PrepareTrackFolders();
  // Lists again so that folders just created can be found.
  Rescan();
  const std::int32_t track = FindCurrentTrackFolder();
  if (track >= 0) {
    EnterFolder(folders_[static_cast<std::size_t>(track)]);
    Rescan();
  }
}
