// The waypoint file's text: [Features], the location sections, the
// track-wide keys, then one record per waypoint closed by "wp_ptrs".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "aiwfile.h"

namespace {

// One line; a line without values is taken as it is (it holds no "%").
void Line(std::string& out, const char* format, auto... values) {
  // The branch is settled at compile time, so a plain text never passes through snprintf as a
  // format.
  if constexpr (sizeof...(values) == 0) {
    out += format;
  } else {
    // Formatted text past 255 characters is cut off; the line end below is still added.
    char text[256];
    std::snprintf(text, sizeof(text), format, values...);
    out += text;
  }
  out += '\n';
}

void Vector(std::string& out, const char* key, const LayoutPoint& v) {
  Line(out, "%s=(%.4f,%.4f,%.4f)", key, v.x, v.y, v.z);
}

// An empty list still gets its section header and the closing blank line. The index written is the
// place's position in the vector, counted from 0.
void Places(std::string& out, const char* section, const char* indexKey, const std::vector<AIWPlace>& places) {
  out += section;
  out += '\n';
  for (std::size_t n = 0; n < places.size(); ++n) {
    // The cast matters: the value reaches snprintf as a variadic argument, and %d takes an int,
    // not a size_t.
    Line(out, "%s=%d", indexKey, static_cast<int>(n));
    Vector(out, "Pos", places[n].position);
    Vector(out, "Ori", places[n].orientation);
  }
  out += '\n';
}

void Record(std::string& out, const AIWPoint& p) {
  Vector(out, "wp_pos", p.position);
  Vector(out, "wp_perp", p.perp);
  Vector(out, "wp_normal", p.normal);
  Line(out, "wp_width=(%.3f,%.3f,%.3f,%.3f)", p.width[0], p.width[1], p.width[2], p.width[3]);
  Line(out, "wp_dwidth=(%.3f,%.3f,%.3f,%.3f)", p.dwidth[0], p.dwidth[1], p.dwidth[2], p.dwidth[3]);
  Line(out, "wp_path=(%.3f,%.3f)", p.lineDry, p.lineWet);
  Line(out, "wp_multipathlat=(0.000,4.500)");
  Line(out, "wp_lockedLats=0");
  Line(out, "wp_galpha=1.000");
  Line(out, "wp_groove_lat=0.000");
  Line(out, "wp_score=(%d,%.3f)", p.sector, p.lapDistance);
  Line(out, "wp_pitlane=%d", p.pitLane);
  // The key appears only in speed-limited records; the others leave the line out rather than write
  // a zero.
  if (p.speedLimited) Line(out, "wp_wpse=(1,0)");
  Line(out, "wp_branchID=%d", p.branch);
  // Links are indexes into the points vector, with -1 written as it stands for no link.
  Line(out, "wp_ptrs=(%d,%d,%d)", p.prev, p.next, p.branchNext);
}

}  // namespace

// The counts under [Features] come from the file's own fields, not from the vector sizes:
// startinggrid is 104 by default even when grid holds 24 places.
std::string FormatAIWFile(const AIWFile& file) {
  std::string out;
  Line(out, "// %s: AI waypoints, generated from the circuit layout.", file.name.c_str());
  out += "[Features]\n";
  Line(out, "pitlanes=%d", file.pitlanes);
  Line(out, "startinggrid=%d", file.startinggrid);
  Line(out, "pitspots=%d", file.pitspots);
  Line(out, "garagespots=%d", file.garagespots);
  Line(out, "auxspots=%d", file.auxspots);
  out += '\n';
  Places(out, "[GRID]", "GridIndex", file.grid);
  Places(out, "[TELEPORT]", "GridIndex", file.teleport);
  Places(out, "[AUX]", "LocationIndex", file.aux);
  out += "[PITS]\n";
  for (std::size_t n = 0; n < file.pits.size(); ++n) {
    Line(out, "TeamIndex=%d", static_cast<int>(n));
    Vector(out, "PitPos", file.pits[n].position);
    Vector(out, "PitOri", file.pits[n].orientation);
    // garages is indexed by pit box, so it needs at least as many entries as pits. The garage
    // number k starts again at 0 for each box.
    for (std::size_t k = 0; k < file.garages[n].size(); ++k) {
      const AIWPlace& g = file.garages[n][k];
      Line(out, "GarPos=(%d,%.4f,%.4f,%.4f)", static_cast<int>(k), g.position.x, g.position.y, g.position.z);
      Line(out, "GarOri=(%d,%.4f,%.4f,%.4f)", static_cast<int>(k), g.orientation.x, g.orientation.y,
           g.orientation.z);
    }
  }
  out += '\n';
  Line(out, "lap_length=%.3f", file.lapLength);
  Line(out, "sector_1_length=%.3f", file.sector1);
  Line(out, "sector_2_length=%.3f", file.sector2);
  Line(out, "LeftHandedPits=%d", file.leftHandedPits ? 1 : 0);
  Line(out, "LaneSpacing=%.3f", file.laneSpacing);
  Line(out, "PitExtensionsStart=%d", file.pitExtensionsStart);
  Line(out, "AIRange=%.2f", file.aiRange);
  Line(out, "FuelUse=%.1f", file.fuelUse);
  // Records follow in vector order, since the links in wp_ptrs count on a record's index being its
  // place in the list.
  Line(out, "number_waypoints=%d", static_cast<int>(file.points.size()));
  for (const AIWPoint& p : file.points) Record(out, p);
  return out;
}

bool WriteAIWFile(const AIWFile& file, const std::string& path, std::string& error) {
  const std::string text = FormatAIWFile(file);
  // The temporary file sits beside the target, so the rename stays within one directory.
  const std::string temporary = path + ".tmp";
  {
    // Binary mode keeps the "\n" line ends on Windows too. The inner scope closes the stream
    // before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing here brings a late write error into the stream state before the test; the
    // destructor would not report it. A failed open is caught by the same test.
    out.flush();
    if (!out) {
      error = "cannot write " + temporary;
      // This overload does not throw, and a failed removal leaves the write error as the one
      // reported.
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    error = "cannot rename " + temporary + ": " + failure.message();
    return false;
  }
  return true;
}
