/*
 * Holds the program's settings and moves them between Config.ini and memory. Tables tie the
 * [COMPONENTS] and [INSTALL] keys to Config members; reading, writing and SetText go through the
 * same tables, so a key added there is read and saved alike. Load first chooses between the
 * installation and a per-user folder, creates the file from the present values if it does not
 * open, and reads it section by section; a per-user load then moves some folders and saves again.
 * The auto-start keys go to the shared autoStart object, not to Config.
 */
#include "app/config.h"

#include "platform/userfolder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/autostart.h"
#include "foundation/text/configline.h"
#include "foundation/text/numberswitch.h"
#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "foundation/base/trace.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"
#include "platform/process.h"

Config config;

namespace {

// How a key's value is read and written.
enum class Kind { kFolder, kFile, kGuid, kInt, kBool, kPair };

// One of the four member pointers is set, the one that kind reads and writes; the others stay
// null. Code that handles a key picks the pointer by kind, or tests text for null as SetText does,
// so kind and pointer have to agree: going through a null member pointer is undefined.
struct Key {
  const char* name;
  Kind kind;
  std::string Config::*text = nullptr;
  std::int32_t Config::*number = nullptr;
  bool Config::*flag = nullptr;
  Config::Resolution Config::*pair = nullptr;
};

constexpr Key Folder(const char* name, std::string Config::*member) { return {name, Kind::kFolder, member}; }
constexpr Key File(const char* name, std::string Config::*member) { return {name, Kind::kFile, member}; }
constexpr Key Int(const char* name, std::int32_t Config::*member) {
  return {name, Kind::kInt, nullptr, member};
}
constexpr Key Bool(const char* name, bool Config::*member) {
  return {name, Kind::kBool, nullptr, nullptr, member};
}
constexpr Key Pair(const char* name, Config::Resolution Config::*member) {
  return {name, Kind::kPair, nullptr, nullptr, nullptr, member};
}

// [COMPONENTS], in the order the file holds them.
constexpr Key kComponentKeys[] = {
    Folder("GamesDir", &Config::GamesDir),
    Folder("SoundDir", &Config::SoundDir),
    Folder("VehicleSound", &Config::VehicleSound),
    Folder("OptionsAnim", &Config::OptionsAnim),
    Folder("OptionsFlags", &Config::OptionsFlags),
    Folder("OptionsSounds", &Config::OptionsSounds),
    File("OSCFile", &Config::OSCFile),
    Folder("OptionsDir", &Config::OptionsDir),
    Folder("ReplayDir", &Config::ReplayDir),
    Folder("ReplayPluginsDir", &Config::ReplayPluginsDir),
    Folder("PluginsDir", &Config::PluginsDir),
    Folder("MovieDir", &Config::MovieDir),
    Folder("TracksDir", &Config::TracksDir),
    Folder("PitsDir", &Config::PitsDir),
    Folder("VehiclesDir", &Config::VehiclesDir),
    Folder("DriversDir", &Config::DriversDir),
    Folder("HelmetsDir", &Config::HelmetsDir),
    Folder("CommentaryDir", &Config::CommentaryDir),
    File("CommentaryFile", &Config::CommentaryFile),
    Folder("LogDir", &Config::LogDir),
    Folder("SaveDir", &Config::SaveDir),
    Folder("MusicDir", &Config::MusicDir),
    Folder("CameraEditorResourceDir", &Config::CameraEditorResourceDir),
    Folder("ShadersDir", &Config::ShadersDir),
    Folder("ControllerDir", &Config::ControllerDir),
    Folder("ScreenShotsDir", &Config::ScreenShotsDir),
    Folder("SupportDir", &Config::SupportDir),
    Folder("LanguagesDir", &Config::LanguagesDir),
    File("LanguagesFile", &Config::LanguagesFile),
    File("MasterPlayerFile", &Config::MasterPlayerFile),
    Int("CPURating", &Config::CPURating),
    Int("SystemRAM", &Config::SystemRAM),
    Int("VideoRAM", &Config::VideoRAM),
    Int("ObjDetail", &Config::ObjDetail),
    Int("TexDetail", &Config::TexDetail),
    {"VideoGUID", Kind::kGuid, &Config::VideoGUID},
    Int("VideoDriver", &Config::VideoDriver),
    Int("VideoMode", &Config::VideoMode),
    Int("VideoRefresh", &Config::VideoRefresh),
    Bool("WindowedMode", &Config::WindowedMode),
    Bool("RunBenchmarks", &Config::RunBenchmarks),
    Int("FSAA", &Config::FSAA),
    Bool("VSync", &Config::VSync),
    Int("ShaderLevel", &Config::ShaderLevel),
    Int("SubViews", &Config::SubViews),
    Bool("WidescreenUI", &Config::WidescreenUI),
    Pair("CustomVidRes", &Config::CustomVidRes),
    Pair("MinimumVidRes", &Config::MinimumVidRes),
    Pair("MaximumVidRes", &Config::MaximumVidRes),
};

constexpr Key kInstallKeys[] = {
    Folder("InstallFrom", &Config::InstallFrom),
    Folder("InstallTo", &Config::InstallTo),
};

// The values from 0 up index kSectionHeaders, and ReadSections casts the index it found back to a
// Section, so both lists have to keep the same order.
enum Section { kNoSection = -1, kComponents = 0, kInstall, kAutoLaunch, kVersion };
// Section headers, looked for in this order (case-sensitive).
constexpr const char* kSectionHeaders[] = {"[COMPONENTS]", "[INSTALL]", "[AUTOLAUNCH]", "[VERSION]"};

// The folders that move into the user's folder on a per-user load, and
// whether the installation's files are copied into a new one.
struct UserFolder {
  std::string Config::*member;
  bool copyFiles;
};
constexpr UserFolder kUserFolders[] = {
    {&Config::ControllerDir, true}, {&Config::ReplayDir, false}, {&Config::ScreenShotsDir, false},
    {&Config::SupportDir, true},    {&Config::LogDir, true},     {&Config::SaveDir, true},
};

// FSAA value -> device flag; every other value gives 0.
constexpr std::pair<std::int32_t, std::int32_t> kFsaaFlags[] = {
    {2, 1},      {3, 4},      {4, 2},       {5, 8},       {6, 16},      {7, 32},       {8, 64},
    {9, 128},    {10, 256},   {11, 512},    {12, 1024},   {13, 2048},   {14, 4096},    {15, 8192},
    {16, 16384}, {32, 65536}, {33, 131072}, {34, 262144}, {35, 524288}, {36, 1048576},
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void StoreText(std::string& member, const char* text) { member = text != nullptr ? text : ""; }

void StoreFolder(std::string& member, const char* text) {
  StoreText(member, text);
  // A folder ends in a separator: "UIData" is stored as "UIData\", while "UIData/" stays. An empty
  // value stays empty, because a lone backslash would no longer count as relative in
  // IsRelativeFolder.
  if (!member.empty() && !IsSeparator(member.back())) member += '\\';
}

void StoreValue(Config& config, const Key& key, const char* text) {
  if (key.kind == Kind::kFolder)
    StoreFolder(config.*key.text, text);
  else
    StoreText(config.*key.text, text);
}

// A folder value that names a place below the working folder.
bool IsRelativeFolder(const std::string& folder) {
  // A colon anywhere counts as a drive and a leading separator as a root. The empty value counts
  // as relative and so becomes the base folder itself when the folders move.
  return folder.find(':') == std::string::npos && (folder.empty() || !IsSeparator(folder.front()));
}

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append("=").append(value).append("\n");
}

std::string PairText(const Config::Resolution& pair) {
  std::string text = "(";
  text.append(std::to_string(pair.width)).append(", ").append(std::to_string(pair.height)).append(")");
  return text;
}

// Whole seconds of a delay, within the range of the file's integers.
std::int32_t WholeSeconds(float seconds) {
  // Written as a negated comparison so that NaN, which compares false, gives 0 too.
  if (!(seconds > 0.0f)) return 0;
  // As a float INT32_MAX becomes 2147483648, one past the largest integer, so >= stops each value
  // whose cast would overflow. Below it the cast drops the fraction: 2.9 gives 2.
  if (seconds >= static_cast<float>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(seconds);
}

// The first line of a small system file, without its line end.
std::optional<std::string> ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

// Where a bare value's comment begins: "//" at the start of the value or
// after a blank. A "//" inside a path ("smb://host", "/data//tracks") is part
// of the value, so that every path Save writes reads back as it was.
std::size_t BareCommentStart(std::string_view value) {
  for (std::size_t at = value.find("//"); at != std::string_view::npos; at = value.find("//", at + 1)) {
    if (at == 0 || value[at - 1] == ' ' || value[at - 1] == '\t') return at;
  }
  return value.size();
}

// A text value as Save writes it: bare, or between double quotes when it
// would not read back bare (a leading double quote, a trailing blank of any
// kind or a comment start in it).
std::string WrittenText(std::string_view value) {
  // BareCommentStart reports that there is no comment start by returning the full length. The
  // empty test comes before back(), which needs a character.
  const bool bare = !value.starts_with('"') && BareCommentStart(value) == value.size() &&
                    (value.empty() || kConfigBlanks.find(value.back()) == std::string_view::npos);
  return bare ? std::string(value) : "\"" + std::string(value) + "\"";
}

// The text value of the key on a Config.ini line, taken from the line as it
// was read, so that a bare value keeps its case (Save writes values bare).
// The key runs up to the first "=" (leading blanks skipped, matched
// case-insensitively). A quoted value is what follows the opening quotes up
// to the next quote; an unquoted one runs to the comment or end of line,
// trailing blanks trimmed. Returns false for another key or an empty value.
// VideoGUID and Version stop at their first comma.
bool ReadText(std::string_view raw, const char* key, std::string& out, bool cutAtComma) {
  // The line end is no part of a value, quoted or not.
  raw = raw.substr(0, raw.find_first_of("\r\n"));
  // On a line of blanks only, find_first_not_of gives npos; the min turns that into the whole
  // length, since remove_prefix may not go past the end. The quoted branch below does the same.
  raw.remove_prefix(std::min(raw.find_first_not_of(kConfigBlanks), raw.size()));
  const std::size_t equals = raw.find('=');
  if (equals == std::string_view::npos || !StrIEqual(std::string(raw.substr(0, equals)).c_str(), key)) return false;
  std::string_view value = raw.substr(equals + 1);
  if (value.starts_with('"')) {
    value.remove_prefix(std::min(value.find_first_not_of('"'), value.size()));
    // Without a closing quote find gives npos and the rest of the line is the value; a "//"
    // between quotes is kept.
    value = value.substr(0, value.find('"'));
  } else {
    value = value.substr(0, BareCommentStart(value));
    const std::size_t last = value.find_last_not_of(kConfigBlanks);
    value = last == std::string_view::npos ? std::string_view() : value.substr(0, last + 1);
  }
  if (cutAtComma) value = value.substr(0, value.find(','));
  if (value.empty()) return false;
  out.assign(value);
  return true;
}

void ReadComponentKey(Config& config, ConfigLine& line, std::string_view raw, const Key& key) {
  std::string text;
  switch (key.kind) {
    case Kind::kFolder:
    case Kind::kFile:
    case Kind::kGuid:
      // A false result stores nothing, so a line "LogDir=" keeps the folder set before.
      if (ReadText(raw, key.name, text, key.kind == Kind::kGuid)) StoreValue(config, key, text.c_str());
      break;
    case Kind::kInt: {
      std::int32_t value = 0;
      // The number goes to a local first, so a line for another key leaves the member alone; the
      // flags and pairs below work the same way.
      if (line.GetInts(key.name, &value)) config.*key.number = value;
      break;
    }
    case Kind::kBool: {
      bool value = false;
      if (line.GetBools(key.name, &value)) config.*key.flag = value;
      break;
    }
    case Kind::kPair: {
      Config::Resolution value;
      if (line.GetInts(key.name, &value.width, &value.height)) config.*key.pair = value;
      break;
    }
  }
}

void ReadAutoLaunchKeys(ConfigLine& line, std::string_view raw) {
  std::string text;
  std::int32_t number = 0;
  if (ReadText(raw, "Mode", text, false)) autoStart.SetMode(AutoStart::ModeFromName(text.c_str()));
  if (line.GetInts("LaunchTime", &number)) autoStart.SetLaunchDelay(static_cast<float>(number));
  if (line.GetInts("VCRCYCLE", &number)) autoStart.SetReplayCycle(number != 0);
  if (ReadText(raw, "VCRFILE", text, false)) autoStart.AddReplayFile(text.c_str());
  if (ReadText(raw, "IPADDRESS", text, false)) autoStart.SetServerAddress(text.c_str());
}

void ReadVersionKeys(Config& config, std::string_view raw) {
  std::string text;
  if (!ReadText(raw, "Version", text, true)) return;
  float version = 0.0f;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, version);
  // from_chars ignores the locale and stops at the first character it cannot use, so "1.2x" gives
  // 1.2. It also accepts "inf" and "nan", which isfinite turns away; Version then stays as it was.
  if (error == std::errc() && at != text.data() && std::isfinite(version)) config.Version = version;
}

// Reads the sections of an open Config.ini into config and autoStart.
void ReadSections(Config& config, TextReader& reader) {
  ConfigLine line;
  // Outside a section, lines are passed over until one holds a header. Once inside, no header is
  // looked for until an empty line closes the section, so the empty lines Layout writes between
  // sections are needed for reading.
  Section section = kNoSection;
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    // Headers and text values are taken from the line before case folding.
    const std::string raw = line.line;
    const int kind = line.Normalise();
    if (section == kNoSection) {
      if (kind == ConfigLine::kEmpty || kind == ConfigLine::kComment) continue;
      for (int i = 0; i < static_cast<int>(std::size(kSectionHeaders)); ++i) {
        if (raw.find(kSectionHeaders[i]) != std::string::npos) {
          section = static_cast<Section>(i);
          break;
        }
      }
      continue;
    }
    if (kind == ConfigLine::kEmpty) {
      section = kNoSection;
      continue;
    }
    if (kind == ConfigLine::kComment) continue;
    switch (section) {
      case kComponents:
        // Each line is tried against each key, so the keys may come in any order in the file, and
        // a key given twice ends with its later value.
        for (const Key& key : kComponentKeys) ReadComponentKey(config, line, raw, key);
        break;
      case kInstall:
        for (const Key& key : kInstallKeys) ReadComponentKey(config, line, raw, key);
        break;
      case kAutoLaunch:
        ReadAutoLaunchKeys(line, raw);
        break;
      case kVersion:
        ReadVersionKeys(config, raw);
        break;
      case kNoSection:
        break;
    }
  }
}

}  // namespace

// The folder defaults go through the setters, except for the one noted below, so they carry the
// closing backslash. They are also what Load writes into a new Config.ini when nothing was changed
// before.
Config::Config() : writableTest_(&FolderIsWritable) {
  SetGamesDir("SKM\\");
  SetSoundDir("GameData\\Sounds\\");
  SetVehicleSound("GameData\\Sounds\\");
  SetOptionsAnim("UIData\\Movies\\");
  SetOptionsFlags("GameData\\Nations\\");
  SetOptionsSounds("UIData\\UISounds\\");
  SetOSCFile("ui.osc");
  SetOptionsDir("UIData\\");
  SetReplayDir("DororaRerere\\Replays\\");
  SetReplayPluginsDir("DororaRerere\\Plugins\\");
  SetReplayMoviesDir("DororaRerere\\Movies\\");
  SetPluginsDir("Plugins\\");
  SetMovieDir("MovieFiles\\");
  SetTracksDir("GameData\\Locations\\");
  SetPitsDir("GameData\\Scripts\\");
  SetVehiclesDir("GameData\\Vehicles\\");
  SetDriversDir("GameData\\Talent\\");
  SetHelmetsDir("GameData\\Helmets\\");
  SetCommentaryDir("GameData\\Commentary\\");
  SetCommentaryFile("CommentaryEnglish-USA.ini");
  SetLogDir("UserData\\Log\\");
  SetSaveDir("UserData\\");
  SetMusicDir("Music\\");
  SetCameraEditorResourceDir("DevFiles\\CamEd\\");
  SetShadersDir("GameData\\Shared\\");
  SetControllerDir("UserData\\Controller\\");
  SetScreenShotsDir("UserData\\ScreenShots\\");
  SetSupportDir("Support\\");
  // The one folder default without its closing backslash: a new Config.ini
  // says "Support\Languages", and reading it back (as Load does right after
  // creating the file) stores it through the setter, which adds the backslash.
  StoreText(LanguagesDir, "Support\\Languages");
  SetLanguagesFile("GAME.DIC");
}

// Sets fileName from the first "config=" in the text and returns an empty string; a refused name
// returns the message instead and leaves fileName alone. The value ends at the first blank, so a
// name with blanks cannot be given. A text without the switch is not a refusal.
std::string Config::ParseCommandLine(const char* text) {
  if (text == nullptr) return {};
  const char* at = std::strstr(text, "config=");
  if (at == nullptr) return {};
  at += std::strlen("config=");
  std::string_view word(at, std::strcspn(at, " \t\r\n"));
  const std::optional<std::string> inside = JoinFileNameInside("", word);
  // inside holds nothing when JoinFileNameInside gives no path, so it has to be tested before it
  // is dereferenced. The message quotes at most kMaxFileNameSwitch characters of what was given.
  if (word.empty() || word.size() > kMaxFileNameSwitch || !inside || inside->empty()) {
    std::string takes = "a file name of at most ";
    takes.append(std::to_string(kMaxFileNameSwitch)).append(" characters inside the installation");
    return SwitchRefusal("config=", word.substr(0, kMaxFileNameSwitch), takes);
  }
  fileName = *inside;
  return {};
}

bool Config::Load(const char* path) {
  const std::string installation = platform::WorkingFolder();
  perUser_ = false;
  if (!writableTest_(installation)) {
    const std::string userFolder = UserConfigFolder();
    if (userFolder.empty() || !platform::CreateFolders(userFolder)) {
      TRACE(1, "Installation not writable and no user folder \"%s\": using the installation",
            userFolder.c_str());
    } else {
      perUser_ = true;
      baseFolder = userFolder;
      // Joined without adding a separator, so the user folder has to end in one; MoveUserFolders
      // relies on the same for baseFolder.
      fileName = userFolder + kDefaultFileName;
      // Only a load that finds no user file copies the installation's one; a user file already
      // there keeps its own settings. kDefaultFileName alone is relative and so means the file in
      // the working folder.
      if (!platform::FileExists(fileName) && platform::FileExists(kDefaultFileName))
        CopyFileBlocks(kDefaultFileName, fileName);
    }
  }
  // An empty working folder stays empty, as adding "/" would make it the root.
  if (!perUser_)
    baseFolder = installation.empty() || IsSeparator(installation.back()) ? installation : installation + '/';

  const std::string readPath = path != nullptr ? path : fileName;
  TextReader reader;
  if (!reader.Open(readPath, 0, false)) {
    // A file that does not open is written from the present values and then read back like any
    // other, so the values take the form reading gives them.
    if (!Save(readPath.c_str())) {
      TRACE(1, "Could not create config file \"%s\"", readPath.c_str());
      return false;
    }
    if (!reader.Open(readPath, 0, false)) {
      TRACE(1, "Successfully created, but could not subsequently load \"%s\"", readPath.c_str());
      return false;
    }
  }
  ReadSections(*this, reader);
  reader.Close();
  // A file without the key keeps the default, which then takes the folder
  // form reading gives it, so that the file saved next reads back the same.
  SetLanguagesDir(LanguagesDir.c_str());

  if (perUser_) {
    MoveUserFolders();
    // Goes to fileName even when another path was read, and records the moved folders. A failure
    // is only traced, since the settings in memory are already complete.
    if (!Save(nullptr)) TRACE(1, "Could not write the user's config file \"%s\"", fileName.c_str());
  }
  return true;
}

void Config::MoveUserFolders() {
  // Which folders are new is decided before any is made, so that a folder
  // created as the parent of another still receives its files.
  struct Move {
    std::string* member;
    std::string shared;
    bool isNew;
    bool copyFiles;
  };
  std::vector<Move> moves;
  for (const UserFolder& folder : kUserFolders) {
    std::string& value = this->*folder.member;
    // A value with a colon or a leading separator stays where it is, which includes a folder that
    // an earlier per-user load moved and saved under such a base.
    if (!IsRelativeFolder(value)) continue;
    const std::string shared = value;
    StoreFolder(value, (baseFolder + shared).c_str());
    moves.push_back(Move{&value, shared, !platform::FolderExists(value), folder.copyFiles});
  }
  for (const Move& move : moves) {
    if (!move.isNew) continue;
    platform::CreateFolders(*move.member);
    // shared still holds the relative name, which means the folder below the working folder, while
    // the member already names the user's one.
    if (move.copyFiles) CopyFolderFiles(move.shared, *move.member);
  }
}

// Builds the whole file as text, so Save can write it in one call. Each [COMPONENTS] value is
// written by its kind in the form ReadComponentKey reads: flags as 1 or 0, pairs in brackets.
std::string Config::Layout() const {
  std::string out = "[COMPONENTS]\n";
  for (const Key& key : kComponentKeys) {
    switch (key.kind) {
      case Kind::kFolder:
      case Kind::kFile:
      case Kind::kGuid:
        AppendLine(out, key.name, WrittenText(this->*key.text));
        break;
      case Kind::kInt:
        AppendLine(out, key.name, std::to_string(this->*key.number));
        break;
      case Kind::kBool:
        AppendLine(out, key.name, (this->*key.flag) ? "1" : "0");
        break;
      case Kind::kPair:
        AppendLine(out, key.name, PairText(this->*key.pair));
        break;
    }
  }
  out += "\n[INSTALL]\n";
  for (const Key& key : kInstallKeys) AppendLine(out, key.name, WrittenText(this->*key.text));
  out += "\n[AUTOLAUNCH]\n";
  AppendLine(out, "Mode", AutoStart::ModeName(autoStart.GetMode()));
  AppendLine(out, "LaunchTime", std::to_string(WholeSeconds(autoStart.GetLaunchDelay())));
  // Room enough for %f: the largest float takes 39 digits, a point and 6 decimals, 48 with the
  // sign and the terminating zero.
  char version[64];
  std::snprintf(version, sizeof version, "%f", static_cast<double>(Version));
  out += "\n[VERSION]\nVersion=";
  out += version;  // no line break after the last line
  return out;
}

bool Config::Save(const char* path) const {
  const std::string target = path != nullptr ? path : fileName;
  const std::string text = Layout();
  FileStream file;
  if (!file.OpenWritePlainReplacing(target, true)) return false;
  const bool written =
      file.Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
  // Close stands first so that it runs even after a short write; true needs both to succeed.
  return file.Close() && written;
}

// Reaches the text keys of both tables, case ignored. A number, flag or pair key has a null text
// pointer and gives false like an unknown name. Folder keys get their closing backslash through
// StoreValue, and null text empties the value.
bool Config::SetText(const char* key, const char* text) {
  if (key == nullptr) return false;
  for (const auto& keys : {std::span<const Key>(kComponentKeys), std::span<const Key>(kInstallKeys)}) {
    for (const Key& entry : keys) {
      if (entry.text != nullptr && StrIEqual(entry.name, key)) {
        StoreValue(*this, entry, text);
        return true;
      }
    }
  }
  return false;
}

// The setters for folders add the closing backslash ("SKM" becomes "SKM\"); those for files and
// VideoGUID store the text as given. Null empties the value in both.
void Config::SetGamesDir(const char* text) { StoreFolder(GamesDir, text); }
void Config::SetSoundDir(const char* text) { StoreFolder(SoundDir, text); }
void Config::SetVehicleSound(const char* text) { StoreFolder(VehicleSound, text); }
void Config::SetOptionsAnim(const char* text) { StoreFolder(OptionsAnim, text); }
void Config::SetOptionsFlags(const char* text) { StoreFolder(OptionsFlags, text); }
void Config::SetOptionsSounds(const char* text) { StoreFolder(OptionsSounds, text); }
void Config::SetOSCFile(const char* text) { StoreText(OSCFile, text); }
void Config::SetOptionsDir(const char* text) { StoreFolder(OptionsDir, text); }
void Config::SetReplayDir(const char* text) { StoreFolder(ReplayDir, text); }
void Config::SetReplayPluginsDir(const char* text) { StoreFolder(ReplayPluginsDir, text); }
void Config::SetReplayMoviesDir(const char* text) { StoreFolder(ReplayMoviesDir, text); }
void Config::SetPluginsDir(const char* text) { StoreFolder(PluginsDir, text); }
void Config::SetMovieDir(const char* text) { StoreFolder(MovieDir, text); }
void Config::SetTracksDir(const char* text) { StoreFolder(TracksDir, text); }
void Config::SetPitsDir(const char* text) { StoreFolder(PitsDir, text); }
void Config::SetVehiclesDir(const char* text) { StoreFolder(VehiclesDir, text); }
void Config::SetDriversDir(const char* text) { StoreFolder(DriversDir, text); }
void Config::SetHelmetsDir(const char* text) { StoreFolder(HelmetsDir, text); }
void Config::SetCommentaryDir(const char* text) { StoreFolder(CommentaryDir, text); }
void Config::SetCommentaryFile(const char* text) { StoreText(CommentaryFile, text); }
void Config::SetLogDir(const char* text) { StoreFolder(LogDir, text); }
void Config::SetSaveDir(const char* text) { StoreFolder(SaveDir, text); }
void Config::SetMusicDir(const char* text) { StoreFolder(MusicDir, text); }
void Config::SetInstallFrom(const char* text) { StoreFolder(InstallFrom, text); }
void Config::SetInstallTo(const char* text) { StoreFolder(InstallTo, text); }
void Config::SetCameraEditorResourceDir(const char* text) { StoreFolder(CameraEditorResourceDir, text); }
void Config::SetShadersDir(const char* text) { StoreFolder(ShadersDir, text); }
void Config::SetControllerDir(const char* text) { StoreFolder(ControllerDir, text); }
void Config::SetScreenShotsDir(const char* text) { StoreFolder(ScreenShotsDir, text); }
void Config::SetSupportDir(const char* text) { StoreFolder(SupportDir, text); }
void Config::SetLanguagesDir(const char* text) { StoreFolder(LanguagesDir, text); }
void Config::SetLanguagesFile(const char* text) { StoreText(LanguagesFile, text); }
void Config::SetMasterPlayerFile(const char* text) { StoreText(MasterPlayerFile, text); }
void Config::SetVideoGUID(const char* text) { StoreText(VideoGUID, text); }

bool Config::UserDataFolder(std::string& out) const {
  if (!perUser_) return false;
  out = baseFolder;
  return true;
}

// Inserts with no separator between, which works because StoreFolder has closed InstallFrom with
// one. An empty InstallFrom leaves path alone and gives false.
bool Config::PrefixWithInstallFrom(std::string& path) const {
  if (InstallFrom.empty()) return false;
  path.insert(0, InstallFrom);
  return true;
}

// Looks the value up because the flags do not simply rise with it: 3 gives 4 but 4 gives 2, and 8
// gives 64.
std::int32_t Config::FsaaFlag() const {
  for (const auto& [value, flag] : kFsaaFlags)
    if (value == FSAA) return flag;
  return 0;
}

// An empty test brings the default back, because Load calls writableTest_ without asking whether
// it holds one. Set it before Load, which is where the test runs.
void Config::SetWritableTest(WritableTest test) {
  writableTest_ = test ? std::move(test) : WritableTest(&FolderIsWritable);
}

std::string UserConfigFolder() { return platform::UserConfigFolder(); }

bool FolderIsWritable(const std::string& folder) { return platform::FolderIsWritable(folder); }

// The name comes from the first file; without it the result is false and neither output changes.
// longText, if asked for, then gets the release and version after the name, each skipped when its
// file cannot be read.
bool SystemVersionText(std::string& name, std::string* longText) {
  const std::optional<std::string> system = ReadFirstLine("/proc/sys/kernel/ostype");
  if (!system || system->empty()) return false;
  name = *system;
  if (longText != nullptr) {
    *longText = name;
    for (const char* part : {"/proc/sys/kernel/osrelease", "/proc/sys/kernel/version"}) {
      if (const std::optional<std::string> text = ReadFirstLine(part)) *longText += " " + *text;
    }
  }
  return true;
}

// Copies the files directly in source, not its subfolders. An empty name on either side, or a
// folder that cannot be listed, ends it quietly. MoveUserFolders makes the target folder
// beforehand.
void CopyFolderFiles(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return;
  const std::optional<std::vector<platform::FolderEntry>> entries = platform::ListFolder(source);
  if (!entries) return;
  const std::string from = IsSeparator(source.back()) ? source : source + '\\';
  const std::string to = IsSeparator(target.back()) ? target : target + '\\';
  for (const platform::FolderEntry& entry : *entries) {
    if (entry.isFile) CopyFileBlocks(from + entry.name, to + entry.name);
  }
}
