/*
 * Expands a car's graphics text by replacing bracketed tokens line by line. ExpandVehicleGenFile
 * picks the source file and the mode; GenExpander then reads the lines, hands each token to
 * ExpandToken and lets ExpandOverride look up names that are not built in. In mode 0 the stretch
 * between STARTUPGRADES and STOPUPGRADES can be read several times by moving the source stream
 * back, so the stream's position is part of the expander's state. WriteExpandedGenFile puts the
 * finished text into a file.
 */
#include "vehiclegfx/genexpansion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "vehiclegfx/teamtextures.h"

namespace {

// Token names are held to this many characters, as the file format's
// fixed-size name fields are.
constexpr std::size_t kMaxTokenName = 31;
// The showroom's pass counter stays below the number of upgrade levels.
constexpr std::int32_t kMaxUpgradePasses = UpgradeSelection::kMaxLevel + 1;

// Reads the next line into line.line and normalises it; false at the end.
// Lines that only held a comment are skipped.
bool NextContentLine(FileStream& stream, ConfigLine& line) {
  while (stream.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kComment) return true;
  }
  return false;
}

// A showroom file that serves as its own racing file runs at the highest
// detail unless it switches on the spinner tokens itself.
bool HasSpinnerTokens(FileStream& source) {
  ConfigLine line;
  bool found = false;
  while (!found && NextContentLine(source, line)) {
    found = StrIStr(line.line, "<SPIN>") != nullptr || StrIStr(line.line, "<NOTSPIN>") != nullptr;
  }
  source.SeekDataStart();
  return found;
}

class GenExpander {
 public:
  GenExpander(FileStream& source, const char* sourceName, const VehicleEntry& entry, std::int32_t slotId,
              const UpgradeSelection* selection, std::int32_t mode, std::int32_t dash, std::string& out)
      : source_(source),
        sourceName_(sourceName),
        entry_(entry),
        slotId_(slotId),
        selection_(selection),
        mode_(mode),
        dash_(dash),
        out_(out) {}

  void Run() {
    ConfigLine line;
    while (NextContentLine(source_, line)) {
      ExpandLine(line.line);
      out_ += '\n';
    }
    out_ += '\n';
  }

 private:
  void ExpandLine(std::string_view rest) {
    for (std::size_t open = rest.find('<'); open != std::string_view::npos; open = rest.find('<')) {
      out_.append(rest.substr(0, open));
      const std::size_t close = rest.find('>', open + 1);
      if (close == std::string_view::npos) {
        TRACE(1, "< does not have matching > in %s", sourceName_);
        // Keeps the unmatched bracket, so it and the rest of the line are copied unexpanded after
        // the loop.
        rest.remove_prefix(open);
        break;
      }
      // Only the name looked up is cut to 31 characters; the whole token is skipped in the source.
      ExpandToken(rest.substr(open + 1, std::min(close - open - 1, kMaxTokenName)));
      rest.remove_prefix(close + 1);
    }
    out_.append(rest);
  }

  static bool Is(std::string_view token, const char* name) {
    return StrIEqual(std::string(token).c_str(), name);
  }

  // The switches: each writes "//", which comments out the rest of the
  // line, unless its value (the mode or the dash flag) is, or with `is`
  // false is not, the one named.
  struct SwitchToken {
    const char* name;
    bool dash;  // the dash flag, else the mode
    std::int32_t named;
    bool is;
  };
  static constexpr std::array<SwitchToken, 8> kSwitches{{
      {"NOTSPIN", false, 0, false},
      {"SPIN", false, 0, true},
      {"LOW", false, 1, true},
      {"MED", false, 2, true},
      {"HIGH", false, 3, true},
      {"MAX", false, 4, true},
      {"DASHLOW", true, 0, true},
      {"DASHHIGH", true, 1, true},
  }};

  void ExpandToken(std::string_view token) {
    for (const SwitchToken& entry : kSwitches) {
      if (!Is(token, entry.name)) continue;
      // In mode 3 HIGH writes nothing and its line stays live, while LOW comments its line out.
      // NOTSPIN has is false, so mode 0 is the one that comments it out.
      if (((entry.dash ? dash_ : mode_) == entry.named) != entry.is) out_ += "//";
      return;
    }
    char number[16];
    if (Is(token, "ID")) {
      std::snprintf(number, sizeof number, "%03d", slotId_);
      out_ += number;
    } else if (Is(token, "VEHDIR")) {
      out_ += config.VehiclesDir;
    } else if (Is(token, "TEAMDIR")) {
      out_ += VehicleFolder(entry_);
    } else if (Is(token, "STARTUPGRADES")) {
      if (mode_ != 0) out_ += "//";
      // The whole line was read already, so this is the start of the next one, where each repeat
      // begins.
      if (mode_ == 0) remembered_ = source_.Tell();
    } else if (Is(token, "STOPUPGRADES")) {
      StopUpgrades();
    } else if (Is(token, "UPNUMBER")) {
      if (mode_ == 0) {
        std::snprintf(number, sizeof number, "_%d", pass_);
        out_ += number;
      }
    } else {
      ExpandOverride(token);
    }
  }

  void StopUpgrades() {
    // LevelOf sets moreLevels_ when the pass number is still within some type's levels. It is
    // cleared for each new pass, which must find that again, and the pass limit ends the repeats
    // in any case.
    if (mode_ == 0 && moreLevels_ && pass_ + 1 < kMaxUpgradePasses) {
      source_.Seek(remembered_);
      ++pass_;
      moreLevels_ = false;
      return;
    }
    out_ += "//";
  }

  // The level of type whose overrides count; -1 when none does.
  std::int32_t LevelOf(const UpgradeType& type) {
    const auto levels = static_cast<std::int32_t>(type.levels.size());
    if (mode_ != 0) {
      // Without a selection level 0 counts; a level outside the list gives -1 and the type is
      // passed over.
      const std::int32_t level = selection_ != nullptr ? selection_->GetLevel(type.name.c_str()) : 0;
      return level >= 0 && level < levels ? level : -1;
    }
    if (pass_ < levels) {
      moreLevels_ = true;
      return pass_;
    }
    // A type with fewer levels stays at its last: two levels in pass 3 give 1. No levels give -1.
    return levels - 1;
  }

  void ExpandOverride(std::string_view token) {
    const std::string name(token);
    bool written = false;
    if (entry_.upgradeList != nullptr) {
      for (const UpgradeType& type : entry_.upgradeList->types) {
        const std::int32_t level = LevelOf(type);
        if (level < 0) continue;
        // Goes on after a match, so when several upgrades set the same token their texts are
        // joined in list order. An empty text counts as written too and blanks the token.
        for (const auto& [key, text] : type.levels[static_cast<std::size_t>(level)].gen) {
          if (!StrIEqual(key.c_str(), name.c_str())) continue;
          out_ += text;
          written = true;
        }
      }
    }
    if (written) return;
    TRACE(1, "Vehicle gen token \"%s\" unknown", name.c_str());
    const std::string& letters = entry_.genString;
    // A name made only of digits picks letters of genString by position from 1: with AB, token 21
    // gives BA, while 3 is out of range and ends as unknown_token_3. The trace above is written in
    // either case.
    const char last = static_cast<char>('0' + letters.size());
    bool digits = !name.empty();
    for (const char c : name) digits = digits && c >= '1' && c <= last;
    if (!digits) {
      out_ += "unknown_token_" + name;
      return;
    }
    for (const char c : name) out_ += letters[static_cast<std::size_t>(c - '1')];
  }

  FileStream& source_;
  const char* sourceName_;
  const VehicleEntry& entry_;
  std::int32_t slotId_;
  const UpgradeSelection* selection_;
  std::int32_t mode_;
  std::int32_t dash_;
  std::string& out_;
  std::int32_t pass_ = 0;
  int remembered_ = 0;
  bool moreLevels_ = false;
};

// The prefix file's lines, normalised, ahead of the showroom expansion.
void CopyPrefix(const char* prefixPath, std::string& out) {
  // A prefix that cannot be opened is only traced, and the expansion goes on without it. Tokens in
  // the prefix are copied unexpanded.
  FileStream prefix;
  if (!prefix.OpenRead(prefixPath, 0)) {
    TRACE(1, "Could not open %s", prefixPath);
    return;
  }
  ConfigLine line;
  while (NextContentLine(prefix, line)) {
    out += line.line;
    out += '\n';
  }
}

}  // namespace

bool ExpandVehicleGenFile(std::string& out, const VehicleEntry& entry, std::int32_t slotId, const char* prefixPath,
                          const UpgradeSelection* selection, const GenDetail& detail) {
  out.clear();
  const bool showroom = prefixPath != nullptr;
  const std::string& sourceName = showroom ? entry.spinnerFile : entry.graphicsFile;
  FileStream source;
  if (sourceName.empty() || !source.OpenRead(sourceName, 0)) {
    TRACE(1, "Could not open %s", sourceName.c_str());
    return false;
  }
  std::int32_t mode = 0;
  std::int32_t dash = 0;
  if (showroom) {
    CopyPrefix(prefixPath, out);
    // In mode 0 the detail tokens from LOW to MAX would all comment out their lines; 4 keeps the
    // MAX ones.
    if (StrIEqual(entry.spinnerFile.c_str(), entry.graphicsFile.c_str()) && !HasSpinnerTokens(source)) mode = 4;
  } else {
    const bool player = detail.controlKind == 0 || detail.controlKind == 3;
    const std::int32_t level = player ? detail.playerDetail : detail.opponentDetail;
    dash = player ? 1 : 0;
    // Levels 0 to 3 become modes 1 to 4, so 2 selects HIGH; any other level gives 0, the mode SPIN
    // answers to.
    mode = level >= 0 && level <= 3 ? level + 1 : 0;
  }
  GenExpander(source, sourceName.c_str(), entry, slotId, selection, mode, dash, out).Run();
  return true;
}

bool WriteExpandedGenFile(const char* outputPath, const VehicleEntry& entry, std::int32_t slotId,
                          const char* prefixPath, const UpgradeSelection* selection, const GenDetail& detail) {
  std::string text;
  // Expanding before opening the output leaves an existing file untouched when the source cannot
  // be read.
  if (!ExpandVehicleGenFile(text, entry, slotId, prefixPath, selection, detail)) return false;
  FileStream output;
  if (outputPath == nullptr || !output.OpenWrite(outputPath, FileStream::kBackEndStandard, 1, false, false)) {
    TRACE(1, "Could not open %s", outputPath != nullptr ? outputPath : "");
    return false;
  }
  const bool written = output.WriteText(text.c_str());
  // Close stands first so that it runs even after a failed write; either failure gives false.
  return output.Close() && written;
}
