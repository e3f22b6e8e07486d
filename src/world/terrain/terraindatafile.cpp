#include "world/terrain/terraindatafile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"
#include "platform/paths.h"
#include "world/terrain/terrainsoundnames.h"
#include "world/terrain/terrainvalues.h"
#include "world/terrain/trackvariables.h"

namespace {

// What a line is to the file's structure. Decided once per line; both passes
// read these roles and nothing else.
enum class Role {
  kOutside,        // outside every body (headers included)
  kTrackVar,       // in a [TRACKVARS] body
  kFeedback,       // in a [FEEDBACK] body
  kLoose,          // in a [LOOSE] body
  kSkipped,        // blank or comment
};

struct Line {
  std::string text;  // normalised
  Role role = Role::kOutside;
  std::int32_t block = -1;  // the [FEEDBACK] block a body line belongs to
  bool reaction = false;    // holds a REACTION key
};

enum class Section { kNone, kTrackVars, kFeedback, kLoose };

// The longest [TRACKVARS] line taken, and the longest season-race value.
constexpr std::size_t kMaxTrackVarLine = 31;

Section HeaderOf(const char* text) {
  if (std::strstr(text, "[TRACKVARS]") != nullptr) return Section::kTrackVars;
  if (std::strstr(text, "[FEEDBACK]") != nullptr) return Section::kFeedback;
  if (std::strstr(text, "[LOOSE]") != nullptr) return Section::kLoose;
  return Section::kNone;
}

void SetLine(ConfigLine& line, const std::string& text) {
  StrCopyN(line.line, text.c_str(), ConfigLine::kSize - 1);
}

// Splits the text the way line reading with a 768-byte buffer does (a longer
// line comes as several), normalises each piece and gives it its role.
std::vector<Line> Classify(const std::string& text, std::int32_t& blocks) {
  std::vector<Line> lines;
  ConfigLine line;
  Section section = Section::kNone;
  blocks = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    while (at + length < text.size() && length < ConfigLine::kSize - 1) {
      if (text[at + length++] == '\n') break;
    }
    std::memset(line.line, 0, sizeof line.line);
    std::memcpy(line.line, text.data() + at, length);
    at += length;
    const int kind = line.Normalise();
    Line out;
    out.text = line.line;
    if (kind == ConfigLine::kComment) {
      out.role = Role::kSkipped;
    } else if (kind == ConfigLine::kEmpty || kind == ConfigLine::kNoWord) {
      out.role = Role::kSkipped;
      section = Section::kNone;
    } else if (section == Section::kFeedback || section == Section::kLoose) {
      // A header inside these bodies is an ordinary line of the body.
      out.role = section == Section::kFeedback ? Role::kFeedback : Role::kLoose;
      out.block = blocks - 1;
      out.reaction = line.FindKey("REACTION");
    } else if (const Section header = HeaderOf(line.line); header != Section::kNone) {
      if (section == Section::kTrackVars)
        TRACE(1, "Terrain data file: \"%s\" follows a [TRACKVARS] body without a blank line; read as a header",
              line.line);
      section = header;
      if (header == Section::kFeedback) ++blocks;
    } else if (section == Section::kTrackVars) {
      out.role = Role::kTrackVar;
    }
    lines.push_back(std::move(out));
  }
  return lines;
}

// A [TRACKVARS] line NAME=number, with the season race's value of the same
// name in place of the file's.
void DefineTrackVariable(const std::string& text, const TerrainDataFile::Context& context,
                         TrackVariables& variables) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || text.size() > kMaxTrackVarLine) return;
  const std::string name = text.substr(0, equals);
  double value = ConvertNumber(text.c_str() + equals + 1).value_or(0.0);
  std::string raceValue;
  if (context.seasonRaceValue && context.seasonRaceValue(name.c_str(), raceValue)) {
    if (raceValue.size() > kMaxTrackVarLine) raceValue.resize(kMaxTrackVarLine);
    value = ConvertNumber(raceValue.c_str()).value_or(0.0);
  }
  variables.Define(name.c_str(), static_cast<float>(value));
}

bool ContainsIgnoringCase(const std::string& text, const std::string& word) {
  return StrIStr(text.c_str(), word.c_str()) != nullptr;
}

// First pass over the roles: the track variables, which blocks are taken
// and how many REACTION lines the taken blocks and [LOOSE] bodies hold.
struct Counts {
  std::vector<std::int32_t> materialOf;  // per block; -1 when not taken
  std::int32_t materials = 0;
  std::int32_t reactions = 0;
};

Counts Count(const std::vector<Line>& lines, std::int32_t blocks, const TerrainDataFile::Context& context,
             TrackVariables& variables) {
  Counts counts;
  std::vector<std::int32_t> blockReactions(static_cast<std::size_t>(blocks), 0);
  std::vector<std::optional<std::string>> include(static_cast<std::size_t>(blocks));
  std::vector<std::optional<std::string>> exclude(static_cast<std::size_t>(blocks));
  ConfigLine line;
  std::string text;
  for (const Line& each : lines) {
    if (each.role == Role::kTrackVar) DefineTrackVariable(each.text, context, variables);
    if (each.role == Role::kLoose && each.reaction) ++counts.reactions;
    if (each.role != Role::kFeedback) continue;
    const auto block = static_cast<std::size_t>(each.block);
    if (each.reaction) ++blockReactions[block];
    SetLine(line, each.text);
    if (TextValue(line, "INCLUDETRACKS", text)) include[block] = text;
    if (TextValue(line, "EXCLUDETRACKS", text)) exclude[block] = text;
  }
  counts.materialOf.assign(static_cast<std::size_t>(blocks), -1);
  for (std::size_t block = 0; block < counts.materialOf.size(); ++block) {
    if (include[block] && !ContainsIgnoringCase(*include[block], context.trackKey)) continue;
    if (exclude[block] && ContainsIgnoringCase(*exclude[block], context.trackKey)) continue;
    counts.materialOf[block] = counts.materials++;
    counts.reactions += blockReactions[block];
  }
  return counts;
}

}  // namespace

void TerrainDataFile::Clear() {
  materials.clear();
  reactions.clear();
  hatFilterMethod = 0;
  searchPath.clear();
  masFile.clear();
}

bool TerrainDataFile::Read(const std::string& path, const Context& context, TerrainSoundNames& sounds) {
  Clear();
  if (path.empty()) return false;
  std::ifstream file(platform::ResolvePath(path));
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  ReadText(text.str(), context, sounds);
  return true;
}

void TerrainDataFile::ReadText(const std::string& text, const Context& context, TerrainSoundNames& sounds) {
  Clear();
  std::int32_t blocks = 0;
  const std::vector<Line> lines = Classify(text, blocks);
  TrackVariables variables;
  const Counts counts = Count(lines, blocks, context, variables);
  materials.resize(static_cast<std::size_t>(counts.materials));
  reactions.reserve(static_cast<std::size_t>(counts.reactions));

  // A new reaction, or the equal one already read (which keeps the larger
  // capacity); null for a dropped kind.
  auto addReaction = [&](ConfigLine& line) -> Reaction* {
    Reaction read;
    read.Read(line, context.reaction);
    if (read.kind == Reaction::kRain) return nullptr;
    for (Reaction& known : reactions) {
      if (known.SameAs(read)) return &known;
    }
    if (reactions.size() >= static_cast<std::size_t>(counts.reactions)) return nullptr;  // cannot happen
    reactions.push_back(std::move(read));
    return &reactions.back();
  };

  ConfigLine line;
  std::string value;
  for (const Line& each : lines) {
    if (each.role == Role::kSkipped) continue;
    SetLine(line, each.text);
    if (each.role == Role::kOutside || each.role == Role::kTrackVar) {
      std::int32_t method = 0;
      if (line.GetInts("HATFilterMethod", &method)) {
        hatFilterMethod = method;
        if (method < 0 || method > 2) TRACE(1, "HATFilterMethod should be between 0 and 2 in TDF file");
      }
      continue;
    }
    if (each.role == Role::kLoose) {
      if (each.reaction) addReaction(line);
      struct Place {
        const char* key;
        std::string* target;
      };
      for (const Place place : {Place{"SEARCHPATH", &searchPath}, Place{"MASFILE", &masFile}}) {
        if (!TextValue(line, place.key, value)) continue;
        // Only folders and archives inside the data folders.
        if (const auto inside = JoinFileNameInside("", value)) *place.target = *inside;
        else TRACE(1, "%s %s in terrain data file leaves the data folders: ignored", place.key, value.c_str());
      }
      continue;
    }
    // A [FEEDBACK] body line.
    const std::int32_t material = counts.materialOf[static_cast<std::size_t>(each.block)];
    if (material < 0) continue;
    TerrainMaterial& target = materials[static_cast<std::size_t>(material)];
    if (each.reaction) {
      if (target.reactionCount >= TerrainMaterial::kMaxReactions) {
        TRACE(1, "More than %d REACTION lines in a [FEEDBACK] block; ignored: \"%s\"", TerrainMaterial::kMaxReactions,
              line.line);
      } else if (Reaction* reaction = addReaction(line)) {
        target.AddReaction(reaction);
      }
    }
    target.ReadKeys(line, variables, sounds);
  }
}
