#pragma once
// "KnownSKMs.ini" in the user-data folder remembers which mod files existed
// at the previous run; a mod missing from it is new, and the next start can
// offer it straight away.
//
// File layout: a plain text file (no engine header line) of the line
// kKnownModsComment, then one mod file name per line, relative to the mods
// folder as the file finder reports it. A file that does carry the header
// line is read as well.
#include <string>
#include <vector>

inline constexpr const char* kKnownModsFile = "KnownSKMs.ini";
inline constexpr const char* kKnownModsComment =
    "// Known SKMs so we can detect new mods and automatically bring them up after they are installed";

struct KnownModsCheck {
  // Every mod file ("*.skm") below the mods folder, in the finder's order.
  std::vector<std::string> found;
  // The found mods that the list did not hold.
  std::vector<std::string> unknown;
  // A mod of the list is no longer installed.
  bool modGone = false;
  // The list was written anew (some mod unknown or gone).
  bool rewritten = false;
  // The mod to load: the first unknown one, unless every found mod is unknown
  // (as on the first start); empty for none.
  std::string modToLoad;
};

// Compares the mods below gamesDir with the list in saveDir and writes the
// list anew when they differ.
KnownModsCheck CheckKnownModFiles(const std::string& gamesDir, const std::string& saveDir);
