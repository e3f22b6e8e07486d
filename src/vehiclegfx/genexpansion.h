#pragma once
// The expansion of a car's graphics description (gen) file into a plain
// scene file. The source (plain or gzip) is the entry's "Graphics" file, or
// its "Spinner" file for the showroom (a prefix file given). Every line is
// normalised as the program's text files are (comments cut, upper case
// outside quotes); lines that only held a comment go. Tokens between "<"
// and ">" become folders, the slot number, detail and dash switches, the
// upgrade levels' replacement texts or the "GenString" characters. The
// showroom expansion repeats the block between the upgrade markers once per
// upgrade level (at most 64 passes).
#include <cstdint>
#include <string>

class UpgradeSelection;
class VehicleEntry;

// What chooses a racing expansion's detail mode: the slot's control kind and
// the player's "Player Detail" and "Opponent Detail" settings.
struct GenDetail {
  std::int32_t controlKind = 1;
  std::int32_t playerDetail = 3;
  std::int32_t opponentDetail = 2;
};

// The expanded text in out (replaced). False, traced, when the source cannot
// be opened; out is then empty. A "<" left open writes the rest of its line
// as it is and the expansion goes on.
bool ExpandVehicleGenFile(std::string& out, const VehicleEntry& entry, std::int32_t slotId, const char* prefixPath,
                          const UpgradeSelection* selection, const GenDetail& detail);

// The same expansion written to outputPath (overwritten; the showroom's
// file). False, traced, when the source or the output cannot be opened or
// the output cannot be written whole.
bool WriteExpandedGenFile(const char* outputPath, const VehicleEntry& entry, std::int32_t slotId,
                          const char* prefixPath, const UpgradeSelection* selection, const GenDetail& detail);
