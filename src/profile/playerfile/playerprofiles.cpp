/*
 * Turns profile names into file paths and picks the profile to use. Each path builder first puts
 * the name through IsValidProfileName and then checks the joined result against its base folder,
 * so the caller gets a path or nothing. FindProfileFiles delivers the newest-first list on which
 * ChooseProfileFile relies. RequestedProfileName only extracts text; it does not check that the
 * name is valid.
 */
#include "profile/playerfile/playerprofiles.h"

#include "foundation/files/filefinder.h"
#include "foundation/files/filenames.h"
#include "foundation/text/textutil.h"
#include "profile/playerfile/playerfile.h"

namespace {

constexpr std::string_view kForbiddenCharacters = "\\/:*?\"<>|";

// The profile's file below its base: name + "\" + name + extension.
std::string ProfileRelativeFile(std::string_view name, std::string_view extension) {
  std::string relative(name);
  relative += '\\';
  relative += name;
  relative += extension;
  return relative;
}

// base + relative when relative stays inside base.
std::optional<std::string> JoinChecked(std::string_view base, const std::string& relative) {
  if (!JoinFileNameInside(base, relative)) return std::nullopt;
  // This is plain concatenation, so base must already end in a separator or the folder and the
  // name would run together.
  return std::string(base) + relative;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

}  // namespace

bool IsValidProfileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxProfileNameLength) return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the test against 0x20;
    // the cast lets them through.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F || kForbiddenCharacters.find(c) != std::string_view::npos) return false;
  }
  if (name.front() == ' ' || name.back() == ' ' || name.front() == '.' || name.back() == '.') return false;
  if (IsReservedDeviceName(name)) return false;
  // A name that looks escaped would not come back the same from the disk.
  if (name.find("+~") != std::string_view::npos) return false;
  // The placeholder is refused anywhere inside the name, not just as the whole name.
  return name.find(PlayerFile::kPlaceholderName) == std::string_view::npos;
}

std::optional<std::string> UserDataProfileFolder(std::string_view saveDir, std::string_view name) {
  if (!IsValidProfileName(name)) return std::nullopt;
  return JoinChecked(saveDir, std::string(name) + '\\');
}

std::optional<std::string> ProfileFilePath(std::string_view saveDir, std::string_view name) {
  if (!IsValidProfileName(name)) return std::nullopt;
  return JoinChecked(saveDir, ProfileRelativeFile(name, PlayerFile::kExtension));
}

std::optional<std::string> MasterPlayerFilePath(std::string_view master) {
  if (!IsValidProfileName(master)) return std::nullopt;
  return JoinChecked("USERDATA\\", ProfileRelativeFile(master, ".plr"));
}

std::optional<std::string> MasterPlayerFolder(std::string_view master) {
  if (!IsValidProfileName(master)) return std::nullopt;
  return JoinChecked("USERDATA\\", std::string(master) + '\\');
}

std::vector<std::string> FindProfileFiles(const std::string& saveDir) {
  FileFinder finder;
  finder.Search("*.PLR", true, saveDir.c_str(), true);
  finder.SetSortMode(FileFinder::kNewestFirst);
  std::vector<std::string> names;
  for (bool more = finder.First(); more; more = finder.Next()) names.emplace_back(finder.GetName());
  return names;
}

std::optional<std::string> ChooseProfileFile(const std::vector<std::string>& newestFirst, std::string_view master) {
  // Uses the relative form that FindProfileFiles returns: master "Racer" gives "Racer\Racer.plr".
  // An empty master stays empty, which switches off the comparison in the loop.
  const std::string masterFile = master.empty() ? std::string() : ProfileRelativeFile(master, ".plr");
  for (const std::string& name : newestFirst) {
    if (EqualIgnoringCase(name, kDedicatedServerProfile)) continue;
    if (!masterFile.empty() && EqualIgnoringCase(name, masterFile)) continue;
    return name;
  }
  return std::nullopt;
}

std::string RequestedProfileName(std::string_view commandLine) {
  constexpr std::string_view kSwitch = "+profile \"";
  const std::string text(commandLine);
  const char* found = StrIStr(text.c_str(), std::string(kSwitch).c_str());
  if (found == nullptr) return {};
  // The view points into text, which must outlive it. Without a closing quote, find returns npos
  // and the whole remainder becomes the name.
  std::string_view rest(found + kSwitch.size());
  rest = rest.substr(0, rest.find('"'));
  std::string name(rest);
  // "Racer.PLR" becomes "Racer". The cut falls at the last dot, so "Racer.plr.bak" becomes
  // "Racer.plr".
  if (StrIStr(name.c_str(), ".plr") != nullptr) name.erase(name.rfind('.'));
  return name;
}
