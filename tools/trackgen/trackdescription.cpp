/*
 * Turns the text of a circuit description into a TrackDescription, or into one message that names
 * the file and, where one is at fault, the line. The text is cut into lines, and each passes
 * through a Reader that normalises it, refuses unknown keys, then takes an element and any
 * settings from it. Checks that depend on several lines wait until the last line is in, because
 * the lines may come in any order. Reading stops at the first error, and by then the output may
 * already be partly filled. Angles are stored in radians, although the text gives degrees.
 */
#include "trackdescription.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

#include "foundation/text/configline.h"

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Bounds that keep every value of a description to a circuit's scale.
constexpr double kLongestElement = 20000.0;
constexpr double kHighest = 10000.0;      // elevation, either way
constexpr double kWidest = 100.0;         // a road or pit lane width
constexpr double kFarthest = 1000.0;      // grass, walls, pit-lane offset, grid spacing
constexpr double kFarthestStart = 1.0e6;  // the start point's coordinates
constexpr double kLongestLap = 50000.0;   // lap distances of kerbs, sectors and the pit lane
// These two cap the lists. The kerb limit also serves the gravel run-offs and the sound sources,
// each list counted by itself.
constexpr std::size_t kMostElements = 10000;
constexpr std::size_t kMostKerbs = 1000;

// Both ends are included. NaN fails both comparisons, so it counts as outside.
bool Within(double value, double low, double high) { return value >= low && value <= high; }

// A new key has to be added here as well as where it is read, or its line is refused before the
// reading code sees it.
constexpr const char* kKnownKeys[] = {"START", "HEADING", "STRAIGHT", "ARC",      "ELEVATION", "BANK",
                                      "WIDTH", "GRASS",   "WALL",     "KERBWIDTH", "KERBLEFT",  "KERBRIGHT",
                                      "GRAVELLEFT", "GRAVELRIGHT", "SECTORS", "PITSIDE", "PITLANE", "GRID",
                                      "FLAGPOLE", "SCREEN", "ROTATINGSIGN", "SOUND"};

// The first key of the normalised line that the description does not know;
// empty when every key is known (or the line has no "=" at all).
std::string UnknownKey(const char* line) {
  // Words are split at white space and the key is whatever stands before the first "=". A word
  // without "=" is returned whole, so a stray word is refused as an unknown key.
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    const std::size_t equals = word.find('=');
    const std::string key = word.substr(0, equals);
    if (equals == std::string::npos) return key;
    bool known = false;
    for (const char* name : kKnownKeys) known = known || key == name;
    if (!known) return key;
  }
  return {};
}

// Holds what has to be remembered between lines. Call Line for the lines in file order, then
// Finish once; the description passed in is filled directly and must outlive the reader.
class Reader {
 public:
  Reader(const std::string& name, TrackDescription& out) : out_(out) {
    // Clears whatever the caller's description held, since the lists are only ever appended to and
    // the line numbers of 0 stand for "not seen yet".
    out_ = TrackDescription{};
    out_.file = name;
  }

  bool Line(int number, const std::string& text, std::string& error) {
    line_ = number;
    // Has to come before the copy below, which takes the whole text with no bound of its own.
    if (text.size() >= ConfigLine::kSize) return Fail("line too long", error);
    ConfigLine config;
    std::memcpy(config.line, text.data(), text.size());
    const int kind = config.Normalise();
    if (kind == ConfigLine::kEmpty || kind == ConfigLine::kComment) return true;
    const std::string unknown = UnknownKey(config.line);
    if (!unknown.empty()) return Fail("unknown key " + unknown, error);
    // A line without an element passes through Element unharmed, so settings may stand alone or
    // share a line with an element. The first failure ends the chain and keeps its message.
    return Element(config, error) && Settings(config, error);
  }

  bool Finish(std::string& error) {
    // With 0 the message names only the file, as suits something absent from the whole text. The
    // later checks put back the line at fault before they fail.
    line_ = 0;
    if (out_.startLine == 0) return Fail("no START and HEADING line", error);
    if (out_.elements.empty()) return Fail("no STRAIGHT or ARC element", error);
    if (!seenGrass_) return Fail("no GRASS line", error);
    if (out_.sectorLine == 0) return Fail("no SECTORS line", error);
    if (out_.gridLine == 0) return Fail("no GRID line", error);
    if (!out_.kerbs.empty() && out_.kerbWidth <= 0.0) {
      line_ = out_.kerbs.front().line;
      return Fail("kerbs need a KERBWIDTH above 0", error);
    }
    for (int side = 0; side < 2; ++side) {
      // A wall of 0 means none and passes here, since GRASS is never below 0.
      if (out_.wall[side] > out_.grass[side]) {
        line_ = wallLine_;
        return Fail("a WALL may not stand beyond the GRASS", error);
      }
    }
    for (const GravelRange& gravel : out_.gravels) {
      // The outer edge of the gravel, measured from the paved edge. A width of 8 m ends at 9 m, so
      // the GRASS on that side must reach at least 9 m and a WALL, if there is one, must stand
      // further out than 9 m.
      const double outer = kGravelInset + gravel.width;
      const double wall = out_.wall[gravel.side];
      if (outer > out_.grass[gravel.side] || (wall > 0.0 && outer >= wall)) {
        line_ = gravel.line;
        return Fail("a gravel run-off must end within the GRASS and before the WALL", error);
      }
    }
    // The side has a default, so only the remembered line number can tell whether PITSIDE was
    // given.
    if (out_.hasPitLane && pitSideLine_ == 0) {
      line_ = out_.pitLane.line;
      return Fail("PITLANE needs a PITSIDE line", error);
    }
    return true;
  }

 private:
  bool Fail(const std::string& message, std::string& error) const {
    error = TrackError(out_.file, line_, message);
    return false;
  }

  // A feature placed beside the track by "KEY=(lap distance, lateral offset)".
  bool Spot(ConfigLine& config, const char* key, double& distance, double& lateral, bool& present,
            std::string& error) {
    // The feature is optional: without its key the outputs stay as they are and reading goes on.
    if (!config.FindKey(key)) return true;
    if (!config.GetDoubles(key, &distance, &lateral) || !Within(distance, 0.0, kLongestLap) ||
        !Within(lateral, -kFarthest, kFarthest))
      return Fail(std::string(key) + " needs (lap distance, lateral offset within 1000 m)", error);
    present = true;
    return true;
  }

  bool Sound(ConfigLine& config, std::string& error) {
    if (!config.FindKey("SOUND")) return true;
    TrackSoundSource sound;
    double kind = 0.0;
    if (!config.GetDoubles("SOUND", &kind, &sound.distance, &sound.lateral) ||
        !(kind == 1.0 || kind == 2.0 || kind == 5.0 || kind == 6.0 || kind == 7.0) ||
        !Within(sound.distance, 0.0, kLongestLap) || !Within(sound.lateral, -kFarthest, kFarthest))
      return Fail("SOUND needs (kind 1, 2, 5, 6 or 7, lap distance, lateral offset within 1000 m)", error);
    if (out_.sounds.size() == kMostKerbs) return Fail("too many sound sources", error);
    sound.kind = static_cast<int>(kind);
    out_.sounds.push_back(sound);
    return true;
  }

  // Reads the STRAIGHT or ARC of a line and appends it, so the order of the lines is the driving
  // order. The element is added only after all its values have passed.
  bool Element(ConfigLine& config, std::string& error) {
    const bool straight = config.FindKey("STRAIGHT");
    const bool arc = config.FindKey("ARC");
    const bool profile = config.FindKey("ELEVATION") || config.FindKey("BANK") || config.FindKey("WIDTH");
    // Fail returns false, so this is true for a line with no element keys at all and an error when
    // a profile key stands without its element.
    if (!straight && !arc) return !profile || Fail("ELEVATION, BANK and WIDTH belong on an element line", error);
    if (straight && arc) return Fail("one element per line", error);
    TrackElement element;
    element.line = line_;
    if (straight) {
      if (!config.GetDoubles("STRAIGHT", &element.length) || element.length <= 0.0 ||
          element.length > kLongestElement)
        return Fail("STRAIGHT needs a length above 0 and up to 20 km", error);
    } else {
      double degrees = 0.0;
      if (!config.GetDoubles("ARC", &element.radius, &degrees) || element.radius <= 0.0 || degrees == 0.0 ||
          std::fabs(degrees) >= 360.0)
        return Fail("ARC needs (radius above 0, degrees other than 0 and within 360)", error);
      element.angle = degrees * kRadiansPerDegree;
      // The sign of the angle gives only the direction, so the length uses its size: a radius of
      // 100 m through 90 or -90 degrees gives about 157.1 m.
      element.length = element.radius * std::fabs(element.angle);
      if (element.length > kLongestElement) return Fail("ARC longer than 20 km", error);
    }
    double bank = 0.0;
    // Elevation, banking and widths are demanded of each element; none is taken over from the one
    // before.
    if (!config.GetDoubles("ELEVATION", &element.elevation) || !Within(element.elevation, -kHighest, kHighest))
      return Fail("element needs ELEVATION within 10 km", error);
    if (!config.GetDoubles("BANK", &bank) || std::fabs(bank) >= 60.0)
      return Fail("element needs BANK within 60 degrees", error);
    element.banking = bank * kRadiansPerDegree;
    if (!config.GetDoubles("WIDTH", &element.widthLeft, &element.widthRight))
      return Fail("element needs WIDTH=(left, right)", error);
    if (element.widthLeft <= 0.0 || element.widthRight <= 0.0) return Fail("widths must be above 0", error);
    if (element.widthLeft > kWidest || element.widthRight > kWidest) return Fail("widths must be up to 100 m", error);
    if (out_.elements.size() == kMostElements) return Fail("too many elements", error);
    out_.elements.push_back(element);
    return true;
  }

  // Reads any settings on the line, several if they share it. When a single setting is given again
  // the later one wins, while kerbs, gravel run-offs and sound sources add up.
  bool Settings(ConfigLine& config, std::string& error) {
    if (config.FindKey("START") || config.FindKey("HEADING")) {
      double degrees = 0.0;
      if (!config.GetDoubles("START", &out_.startX, &out_.startZ) || !config.GetDoubles("HEADING", &degrees) ||
          !Within(out_.startX, -kFarthestStart, kFarthestStart) ||
          !Within(out_.startZ, -kFarthestStart, kFarthestStart) || !Within(degrees, -360.0, 360.0))
        return Fail("START=(x, z) and HEADING=degrees belong on one line, within 1000 km and 360 degrees", error);
      out_.heading = degrees * kRadiansPerDegree;
      out_.startLine = line_;
    }
    if (config.FindKey("GRASS")) {
      if (!config.GetDoubles("GRASS", &out_.grass[0], &out_.grass[1]) || !Within(out_.grass[0], 0.0, kFarthest) ||
          !Within(out_.grass[1], 0.0, kFarthest))
        return Fail("GRASS needs (left, right), each from 0 to 1000 m", error);
      seenGrass_ = true;
    }
    if (config.FindKey("WALL")) {
      if (!config.GetDoubles("WALL", &out_.wall[0], &out_.wall[1]) || !Within(out_.wall[0], 0.0, kFarthest) ||
          !Within(out_.wall[1], 0.0, kFarthest))
        return Fail("WALL needs (left, right), each from 0 to 1000 m", error);
      wallLine_ = line_;
    }
    if (config.FindKey("KERBWIDTH") &&
        (!config.GetDoubles("KERBWIDTH", &out_.kerbWidth) || out_.kerbWidth <= 0.0 || out_.kerbWidth > kWidest))
      return Fail("KERBWIDTH needs a width above 0 and up to 100 m", error);
    for (int side = 0; side < 2; ++side) {
      const char* key = side == 0 ? "KERBLEFT" : "KERBRIGHT";
      if (!config.FindKey(key)) continue;
      KerbRange kerb;
      kerb.line = line_;
      kerb.side = side;
      // A "to" below "from" is allowed and runs over the start line: on a 5000 m lap, (4900, 50)
      // covers 150 m. Equal distances are refused because they could mean either nothing or the
      // whole lap.
      if (!config.GetDoubles(key, &kerb.from, &kerb.to) || !Within(kerb.from, 0.0, kLongestLap) ||
          !Within(kerb.to, 0.0, kLongestLap) || kerb.from == kerb.to)
        return Fail(std::string(key) + " needs (from, to): two different lap distances", error);
      if (out_.kerbs.size() == kMostKerbs) return Fail("too many kerbs", error);
      out_.kerbs.push_back(kerb);
    }
    for (int side = 0; side < 2; ++side) {
      const char* key = side == 0 ? "GRAVELLEFT" : "GRAVELRIGHT";
      if (!config.FindKey(key)) continue;
      GravelRange gravel;
      gravel.line = line_;
      gravel.side = side;
      if (!config.GetDoubles(key, &gravel.from, &gravel.to, &gravel.width) || !Within(gravel.from, 0.0, kLongestLap) ||
          !Within(gravel.to, 0.0, kLongestLap) || gravel.from == gravel.to || !(gravel.width > 0.0) ||
          gravel.width > kFarthest)
        return Fail(std::string(key) + " needs (from, to, width): two different lap distances and a width above 0",
                    error);
      if (out_.gravels.size() == kMostKerbs) return Fail("too many gravel run-offs", error);
      out_.gravels.push_back(gravel);
    }
    if (config.FindKey("SECTORS")) {
      if (!config.GetDoubles("SECTORS", &out_.sectors[0], &out_.sectors[1]) || out_.sectors[0] <= 0.0 ||
          out_.sectors[1] <= out_.sectors[0] || out_.sectors[1] > kLongestLap)
        return Fail("SECTORS needs (end of sector 1, end of sector 2), increasing and above 0", error);
      out_.sectorLine = line_;
    }
    if (config.FindKey("PITSIDE")) {
      // Starts out as empty text, which matches neither name, so a value that is not filled in is
      // refused.
      char side[16] = {};
      config.GetString("PITSIDE", side);
      if (std::strcmp(side, "LEFT") != 0 && std::strcmp(side, "RIGHT") != 0)
        return Fail("PITSIDE must be LEFT or RIGHT (and stand first on its line)", error);
      // The text is known to be one of the two names by now, so its first letter decides.
      out_.pitLane.side = side[0] == 'L' ? 0 : 1;
      pitSideLine_ = line_;
    }
    if (config.FindKey("PITLANE")) {
      // Fills the same record as PITSIDE but leaves its side alone, so the two keys may come in
      // either order.
      PitLaneDescription& pit = out_.pitLane;
      if (!config.GetDoubles("PITLANE", &pit.entry, &pit.exit, &pit.offset, &pit.width) ||
          !Within(pit.entry, 0.0, kLongestLap) || !Within(pit.exit, 0.0, kLongestLap) || pit.entry == pit.exit)
        return Fail("PITLANE needs (entry, exit, offset, width) with two different lap distances", error);
      // The lower bound of a millimetre stands in for "above 0", as Within includes its ends.
      if (!Within(pit.width, 1e-3, kWidest) || !Within(pit.offset, 1e-3, kFarthest))
        return Fail("pit lane offset and width must be above 0 (up to 1000 m and 100 m)", error);
      pit.line = line_;
      out_.hasPitLane = true;
    }
    if (config.FindKey("GRID")) {
      if (!config.GetDoubles("GRID", &out_.gridSpacing, &out_.gridStagger) || out_.gridSpacing <= 0.0 ||
          out_.gridSpacing > kFarthest || !Within(out_.gridStagger, -kWidest, kWidest))
        return Fail("GRID needs (spacing above 0 and up to 1000 m, stagger within 100 m)", error);
      out_.gridLine = line_;
    }
    if (!Spot(config, "FLAGPOLE", out_.flagDistance, out_.flagLateral, out_.hasFlag, error)) return false;
    if (!Spot(config, "SCREEN", out_.screenDistance, out_.screenLateral, out_.hasScreen, error)) return false;
    if (!Spot(config, "ROTATINGSIGN", out_.rotatingSignDistance, out_.rotatingSignLateral, out_.hasRotatingSign, error))
      return false;
    return Sound(config, error);
  }

  TrackDescription& out_;
  // The line being read, quoted by Fail and stored with elements, ranges and settings for later
  // messages.
  int line_ = 0;
  // Stays 0 until a PITSIDE line has been accepted.
  int pitSideLine_ = 0;
  int wallLine_ = 0;
  // A flag is needed because GRASS=(0, 0) is valid and looks the same as the default.
  bool seenGrass_ = false;
};

}  // namespace

std::string TrackError(const std::string& file, int line, const std::string& message) {
  if (line <= 0) return file + ": " + message;
  return file + " line " + std::to_string(line) + ": " + message;
}

bool ReadTrackDescriptionText(const std::string& text, const std::string& name, TrackDescription& out,
                              std::string& error) {
  Reader reader(name, out);
  std::size_t at = 0;
  // Counts every line, blank ones and comments too, so messages agree with the numbers an editor
  // shows.
  int number = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line need not end in a line break.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // The file is opened in binary, so the carriage return of a Windows line ending is still
    // there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!reader.Line(++number, line, error)) return false;
    // Steps over the line break. After a last line without one this lands just past the end, which
    // also stops the loop.
    at = end + 1;
  }
  // Empty text goes straight here and fails for want of a START line.
  return reader.Finish(error);
}

bool ReadTrackDescription(const std::string& path, TrackDescription& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = TrackError(path, 0, "cannot be opened");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ReadTrackDescriptionText(text.str(), path, out, error);
}
