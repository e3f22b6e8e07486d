/*
 * Turns session types, track keys and file paths into the names used for setup files. A track's
 * folder name is built in two steps: GetSettingsFolder maps the given key, or the current track's,
 * to a settings name, and TrackFolderName title-cases and translates that. SetupDisplayName works
 * the other way, from a path to text for the menus.
 */
#include "vehiclegfx/setupnames.h"

#include <cctype>

#include "foundation/files/filenames.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"

namespace {

constexpr std::size_t kMaxFolderName = 255;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::int32_t SessionSetupKind(std::int32_t sessionType) { return sessionType >= 3 && sessionType <= 8 ? 5 : 10; }

const char* SessionSetupSuffix(std::int32_t kind) { return kind == 5 ? ".qual" : ".race"; }

// Digits count as non-letters, so the letter after one is raised: "le mans 24h" becomes "Le Mans
// 24H".
std::string TitleCase(const std::string& text) {
  std::string out = text;
  bool afterLetter = false;
  for (char& c : out) {
    if (IsLetter(c)) {
      c = afterLetter ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                      : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      afterLetter = true;
    } else {
      afterLetter = false;
    }
  }
  return out;
}

std::string CurrentTrackKey() {
  const SceneEntry* scene = sceneList.Current();
  return scene != nullptr ? scene->raceKey : std::string{};
}

std::string GetSettingsFolder(const std::string& trackKey) {
  const std::string key = trackKey.empty() ? CurrentTrackKey() : trackKey;
  std::string folder;
  if (!key.empty() && GetSeasonRaceString(folder, kMaxFolderName + 1, "SettingsFolder", key.c_str()) == 0 &&
      !folder.empty()) {
    return folder;
  }
  // A failed lookup or an empty entry falls back to the key, which is itself empty when there is
  // no current track.
  return key;
}

std::string TrackFolderName(const std::string& settingsFolder) {
  const std::string titled = TitleCase(settingsFolder);
  return textTable.Translate(titled.c_str());
}

std::string SetupDisplayName(const std::string& path, const std::string& setupFolder) {
  std::string name;
  if (!setupFolder.empty() && path.size() > setupFolder.size() &&
      StrIEqual(path.substr(0, setupFolder.size()).c_str(), setupFolder.c_str())) {
    name = path.substr(setupFolder.size());
  } else {
    const std::size_t slash = path.find_last_of("\\/");
    name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  name = UnescapeFileName(name);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  // A name with nothing before its last dot also ends up here.
  if (name.empty()) return textTable.Translate("<Factory Defaults>");
  return name;
}
