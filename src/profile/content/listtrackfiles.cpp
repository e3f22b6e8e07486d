/*
 * Works in stages, so that a session name reaches the file finder only after it has passed the
 * plain-name test. The fixed companions of the track and the mod file are looked up first, then
 * the scene file is located and read line by line for the archives it names. One shared step
 * records each file not found, and a counting one makes the final answer false while the search
 * goes on.
 */
#include "profile/content/listtrackfiles.h"

#include <string>
#include <string_view>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"
#include "profile/content/contentfolders.h"
#include "profile/content/contentservices.h"

namespace {

// A name that stays one file name when joined to a folder or used as a
// search pattern.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // The cast matters where char is signed: bytes from 0x80 up would turn negative and be refused
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// The full path of the first file fitting the pattern in the folder or below
// it; "" when there is none.
std::string FindBelow(const std::string& pattern, const std::string& folder) {
  FileFinder finder;
  finder.Search(pattern.c_str(), true, folder.c_str(), false);
  const char* name = finder.GetName();
  return name != nullptr ? std::string(name) : std::string();
}

}  // namespace

bool ListTrackFiles() {
  ContentServices& services = Linked<ContentServices>();
  SessionContentInfo info;
  if (services.NetworkState() == 0 || !services.QuerySessionInfo(info)) return true;

  bool complete = true;
  auto missing = [&](const std::string& name, bool counts) {
    TRACE(1, "Missing track file: %s", name.c_str());
    services.MarkTrackFilesMissing();
    if (counts) complete = false;
  };
  // This must come before the lookups, since a "*" in a name would fit some other file and count
  // as found.
  if (!IsPlainFileName(info.trackName) || !IsPlainFileName(info.modFileName)) {
    missing(info.trackName + " / " + info.modFileName, true);
    return false;
  }

  const std::string tracks = TracksFolder();
  for (const char* extension : {".AIW", ".CAM", ".GDB"}) {
    if (FindBelow(info.trackName + extension, tracks).empty()) missing(info.trackName + extension, true);
  }
  // Passing false still marks the transfer, but leaves the result alone.
  for (const char* image : {"Track.bmp", "Thmb.bmp", "INFO.jpg", "_LOD.jpg"}) {
    if (FindBelow(info.trackName + image, tracks).empty()) missing(info.trackName + image, false);
  }
  if (FindBelow(info.modFileName, GamesFolder()).empty()) missing(info.modFileName, true);

  const std::string scene = FindBelow(info.trackName + ".SCN", tracks);
  if (scene.empty()) {
    missing(info.trackName + ".SCN", true);
    return false;
  }

  FileStream file;
  if (!file.OpenRead(scene, 1)) return false;
  ConfigLine line;
  while (file.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    char archive[ConfigLine::kSize];
    if (!line.GetString("MASFile", archive)) continue;
    // These two archives are passed over without a lookup.
    if (StrIEqual(archive, "cmaps.mas") || StrIEqual(archive, "commonmaps.mas")) continue;
    // Archives sit one level up from the track's own folder.
    if (!IsPlainFileName(archive) || FindBelow(info.trackName + "\\..\\" + archive, tracks).empty()) {
      missing(archive, true);
    }
  }
  return complete;
}
