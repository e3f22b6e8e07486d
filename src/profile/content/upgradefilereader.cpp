/*
 * Parses an upgrade file line by line into an UpgradeList and then adds the track configurations
 * found beside it. Next fetches and checks a raw line, ReadLine sorts it by key, and the type and
 * level named last receive the lines that follow them. Damage found at any depth sets one flag
 * that ends the whole read. FinishReading runs only after a complete read, because class scores
 * depend on the prices of all types.
 */
#include "profile/content/upgradefilereader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/filenames.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/content/configentries.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"

namespace {

// Text needs one character more than this for the terminator.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxItems = 256;      // types, levels of a type, classes
constexpr std::size_t kMaxLevelLines = 1024;  // override lines of a level

class UpgradeFileReader {
 public:
  UpgradeFileReader(TextReader& reader, UpgradeList& list) : reader_(reader), list_(list) {}

  // False when the file is damaged.
  bool ReadAll() {
    // Next returns false both at the end of the file and on damage, so the flag decides the result
    // after the loop.
    while (Next()) {
      if (line_.Normalise() != ConfigLine::kContent) continue;
      if (!ReadLine()) return false;
    }
    return !damaged_;
  }

 private:
  // The next raw line into line_; false at the end or when it is damaged.
  bool Next() {
    if (reader_.ReadLine(line_.line, ConfigLine::kSize) == nullptr) return false;
    const std::size_t length = std::strlen(line_.line);
    if (length >= static_cast<std::size_t>(ConfigLine::kSize) - 2 && line_.line[length - 1] == '\n') return Damaged("an overlong line");
    for (std::size_t i = 0; i < length; ++i) {
      // Through unsigned char, bytes from 0x80 up stay large instead of turning negative where
      // char is signed, so accented letters are not taken for control characters.
      const auto c = static_cast<unsigned char>(line_.line[i]);
      if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return Damaged("a control character");
    }
    ++lineNumber_;
    return true;
  }
  // Returns false in every case so that callers can return its result directly. Only the first
  // damage is traced.
  bool Damaged(const char* what) {
    if (!damaged_) TRACE(1, "Upgrade file line %d holds %s: the file is not used", lineNumber_ + 1, what);
    damaged_ = true;
    return false;
  }

  // Leaves out as it was when the line has another key, so callers can try keys one after another
  // on the same target.
  bool Text(const char* key, std::string& out) {
    char text[kMaxName + 1];
    if (!line_.GetString(key, std::span<char>(text, sizeof text))) return false;
    out = text;
    return true;
  }
  // The normalised line (upper case outside quotes) starts with prefix.
  bool StartsWith(const char* prefix) const { return std::strncmp(line_.line, prefix, std::strlen(prefix)) == 0; }

  // Returns the item with this name, ignoring case, or appends a new one; null means the limit was
  // hit and the file is damaged. Appending can move the items, so a returned pointer holds only
  // until the next addition to the same vector. level_ survives the growth of the types, since a
  // moved type hands over the storage of its levels.
  template <typename Item>
  Item* FindOrAdd(std::vector<Item>& items, const std::string& name, bool& added) {
    added = false;
    for (Item& item : items) {
      if (StrIEqual(item.name.c_str(), name.c_str())) return &item;
    }
    // Checked only for a new name: a full vector of 256 still accepts lines that name an existing
    // item.
    if (items.size() >= kMaxItems) {
      Damaged("one name too many");
      return nullptr;
    }
    added = true;
    items.emplace_back();
    items.back().name = name;
    return &items.back();
  }

  // One content line; false when the file turned out damaged.
  bool ReadLine() {
    std::string text;
    bool added = false;
    if (Text("UpgradeType", text)) {
      // A type named again is reopened, and its later levels join those it already has.
      type_ = FindOrAdd(list_.types, text, added);
      // The level keys still apply to the level named last.
      return type_ != nullptr;
    }
    if (Text("UpgradeClass", text)) {
      UpgradeClass* upgradeClass = FindOrAdd(list_.classes, text, added);
      if (upgradeClass == nullptr) return false;
      // Only a class's first appearance has its block read, so a repeated name cannot overwrite
      // its values.
      if (added) ReadClassBlock(*upgradeClass);
      // Damage inside the block merely ends ReadClassBlock's loop, so it has to be picked up from
      // the flag here.
      return !damaged_;
    }
    // These keys belong to the whole file and are tried before the type check, so they may stand
    // ahead of the first type.
    if (Text("DisplayClassOverride", list_.displayClassOverride) ||
        line_.GetInts("BaseVehiclePrice", &list_.baseVehiclePrice) ||
        line_.GetInts("UnlockExperience", &list_.unlockExperience))
      return true;
    // Without a type there is nothing for the remaining keys to fill, so such lines are skipped
    // without being damage.
    if (type_ == nullptr) return true;
    if (Text("UpgradeLevel", text)) {
      // Worked out before the level is added, as the new level's default of 0 would count too: the
      // first level would get 1 instead of 0.
      const std::int32_t icon = NextIconLevel();
      level_ = FindOrAdd(type_->levels, text, added);
      if (level_ != nullptr && added) level_->iconLevel = icon;
      return level_ != nullptr;
    }
    if (Text("Instance", text)) {
      auto& names = type_->instances;
      // A repeated instance name is dropped, ignoring case, and does not count towards the limit.
      if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return StrIEqual(n.c_str(), text.c_str()); })) {
        if (names.size() >= kMaxItems) return Damaged("one name too many");
        names.push_back(text);
      }
      return true;
    }
    if (line_.GetBools("Incremental", &type_->incremental) || line_.GetFloats("ResaleValue", &type_->resaleValue)) return true;
    if (level_ == nullptr) return true;
    return ReadLevelLine();
  }

  // One more than the highest icon level among the type's levels so far.
  std::int32_t NextIconLevel() const {
    // Starting from 0 gives the first level icon 0. After levels with icons 0 and 7 the next one
    // gets 8, even if the 7 was set by an "IconLevel" line.
    std::int32_t next = 0;
    for (const UpgradeLevel& level : type_->levels) next = std::max(next, level.iconLevel + 1);
    return next;
  }

  bool ReadLevelLine() {
    UpgradeLevel& level = *level_;
    std::string text;
    if (Text("Picture", level.picture) || Text("MinimumClass", level.minimumClass) ||
        line_.GetInts("Price", &level.price) || line_.GetInts("ClassScore", &level.classScore) ||
        line_.GetInts("IconLevel", &level.iconLevel))
      return true;
    if (Text("Description", text)) {
      // Several description lines are joined directly, with no space or break between them.
      level.description += text;
      return true;
    }
    // The limit covers the four kinds together: 1000 sound lines leave room for 24 others.
    const std::size_t lines = level.gen.size() + level.sfx.size() + level.hdv.size() + level.cpit.size();
    if (StartsWith("GEN=") || StartsWith("SFX=") || StartsWith("HDV=") || StartsWith("CPIT=")) {
      if (lines >= kMaxLevelLines) return Damaged("one line too many for a level");
    }
    if (StartsWith("GEN=")) {
      ReadGenLine(level);
    } else if (StartsWith("SFX=")) {
      // Skips the four characters of "SFX="; the rest is kept as it stands in the normalised line.
      level.sfx.emplace_back(line_.line + 4);
    } else if (StartsWith("HDV=")) {
      level.hdv.emplace_back(line_.line + 4);
    } else if (StartsWith("CPIT=")) {
      level.cpit.emplace_back(line_.line + 5);
    }
    return true;
  }

  // "GEN=<key>=value": the key between the first "<" and the next ">", the
  // value after the "=" that follows (inside its quotes when it has them).
  void ReadGenLine(UpgradeLevel& level) {
    // For GEN=<BODY>="a.gmt" the "<" is at 4, the ">" at 9 and the "=" at 10, giving key BODY and
    // value a.gmt. The search for "=" starts after the ">" because "GEN=" holds one itself.
    const std::string_view text(line_.line);
    const std::size_t open = text.find('<');
    // A missing character is carried on as npos through each step, so one test at the end drops an
    // incomplete line.
    const std::size_t close = open == std::string_view::npos ? open : text.find('>', open + 1);
    const std::size_t equals = close == std::string_view::npos ? close : text.find('=', close + 1);
    if (equals == std::string_view::npos) return;
    std::string_view value = text.substr(equals + 1);
    const std::size_t quote = value.find('"');
    if (quote != std::string_view::npos) {
      value = value.substr(quote + 1);
      // Without a closing quote the search gives npos and the whole rest is the value.
      value = value.substr(0, value.find('"'));
    }
    level.gen.emplace_back(std::string(text.substr(open + 1, close - open - 1)), std::string(value));
  }

  // A new class's lines up to an empty line or one ending in "}".
  void ReadClassBlock(UpgradeClass& upgradeClass) {
    while (Next()) {
      const int kind = line_.Normalise();
      if (kind == ConfigLine::kEmpty || kind == ConfigLine::kBlockEnd) return;
      if (kind != ConfigLine::kContent) continue;
      if (line_.GetInts("MaxScoreForClass", &upgradeClass.MaxScoreForClass)) continue;
      // The selection reads its lines from the same reader, so this loop goes on with whatever
      // follows them.
      if (line_.IsKey("AILIST")) upgradeClass.aiSelection.Parse(reader_);
    }
  }

  TextReader& reader_;
  UpgradeList& list_;
  ConfigLine line_;
  // Points into list_.types; null until the first type is named.
  UpgradeType* type_ = nullptr;
  // Points into the levels of the type under which it was named, which need not be type_ after a
  // new "UpgradeType" line.
  UpgradeLevel* level_ = nullptr;
  int lineNumber_ = 0;
  bool damaged_ = false;
};

}  // namespace

bool ReadUpgradeFile(const char* fileName, UpgradeList& list) {
  TextReader reader;
  if (fileName == nullptr || !reader.Open(fileName, VehicleEntry::kPhysicsFileKey, false)) return false;
  UpgradeFileReader fileReader(reader, list);
  if (!fileReader.ReadAll()) {
    TRACE(1, "Upgrade file %s is damaged: the vehicle has no upgrades", fileName);
    return false;
  }
  // Must follow the full read: a class may stand before the types whose prices its score needs.
  list.FinishReading();
  std::string folder(fileName);
  PathCutFileName(folder);
  ReadTrackConfigs(folder, list);
  return true;
}

void ReadTrackConfigs(const std::string& folder, UpgradeList& list) {
  FileFinder finder;
  finder.Search("trackconfig*.ini", false, folder.c_str(), true);
  std::vector<std::string> names;
  for (bool found = finder.First(); found; found = finder.Next()) names.emplace_back(finder.GetName());
  // The search order is not relied on. Names sort by character, so trackconfig10.ini comes before
  // trackconfig2.ini, and FindTrackConfig returns the earlier entry when two share a name.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::optional<std::string> path = JoinFileNameInside(folder, name);
    if (path) ReadConfigEntries(*path, "TrackConfigs", list.trackConfigs);
  }
}
