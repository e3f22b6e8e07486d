#include "terrainfile.h"

#include <string>

#include "foundation/files/filestream.h"
#include "trackmaterials.h"

namespace {

// The gravel of the run-off areas; no generated scene uses it yet.
constexpr const char* kGravel = "GRAVEL";

// Key lines that several surfaces share.
constexpr const char* kHardContact = "SPRING=50000 DAMPER=4000 COLLFRICT=0.6 SPARKS=1 SCRAPING=1\n";
constexpr const char* kSkidMarks = "REACTION=SKID MAX=800 TEX=skid\n";

// One [FEEDBACK] block: a comment, the material names it covers, its lines.
void AddSurface(std::string& text, const char* comment, const std::string& names, const std::string& lines) {
  text += "// " + std::string(comment) + "\n[FEEDBACK]\nMATERIALS=\"" + names + "\"\n" + lines + "\n";
}

}  // namespace

std::string MakeTerrainFile(const std::string& title) {
  std::string text = "// " + title +
                     "\n// Made by trackgen. Each [FEEDBACK] block is one surface; MATERIALS lists the\n"
                     "// scene material names it covers. Every section ends with a blank line.\n\n"
                     "HATFilterMethod=1\n\n[TRACKVARS]\nROADGRIP=1.00\nKERBGRIP=0.95\n\n";
  const std::string hard = kHardContact;
  AddSurface(text, "The racing surface", kRoadAsphalt,
             "DRY=ROADGRIP WET=0.72 WEAR=1.0 LEGAL=TRUE FILTERID=1 SOUND=DRY\n"
             "BUMPAMP=0.004 BUMPWAVELEN=2.5\n" +
                 hard +
                 "REACTION=TIRESMOKE MAX=200 TEX=smoke SCALE=(0.6,0.6,0.6) GROWTH=(1.5,1.5,1.5) "
                 "ASDENVELOPE=(0.2,0.5,1.5)\n" +
                 kSkidMarks);
  AddSurface(text, "The pit lane", kRoadPitLane,
             "DRY=ROADGRIP WET=0.70 LEGAL=TRUE FILTERID=1 SOUND=DRY\n" + hard + kSkidMarks);
  AddSurface(text, "Kerbs: legal track, with a ridge the tyres feel", std::string(kKerbRed) + "," + kKerbWhite,
             "DRY=KERBGRIP WET=0.62 LEGAL=TRUE FILTERID=2 SOUND=RUMBLE\nBUMPAMP=0.03 BUMPWAVELEN=0.8\n" + hard +
                 kSkidMarks);
  AddSurface(text, "Grass verges", kGrassVerge,
             "DRY=0.70 WET=0.45 RESISTANCE=0.04 WEAR=0.6 FILTERID=3 SOUND=GRASS TOPSPEED=60\n"
             "BUMPAMP=0.05 BUMPWAVELEN=1.5\n"
             "REACTION=DIRT MAX=150 TEX=dirt SCALE=(0.4,0.4,0.4) GROWTH=(0.8,0.8,0.8) DURATION=2\n");
  AddSurface(text, "Gravel traps: the wheels sink in", kGravel,
             "DRY=0.60 WET=0.50 RESISTANCE=0.12 WEAR=0.8 SINK=0.05 FILTERID=4 SOUND=GRAVEL TOPSPEED=40\n"
             "BUMPAMP=0.04 BUMPWAVELEN=0.6\n"
             "REACTION=DUST MAX=300 TEX=dust SCALE=(0.5,0.5,0.5) GROWTH=(2.0,2.0,2.0) DURATION=3\n");
  AddSurface(text, "Barriers", kWallConcrete,
             "DRY=0.90 WET=0.70 FILTERID=5 SOUND=SOLIDWALL\n"
             "SPRING=200000 DAMPER=10000 COLLFRICT=0.4 SPARKS=1 SCRAPING=1 WALLSKIDS=1\n");
  text +=
      "// The cars' own effects\n[LOOSE]\n"
      "REACTION=SPARK MAX=120 TEX=spark SCALE=(0.05,0.05,0.05) DURATION=0.6\n"
      "REACTION=WHITESMOKE MAX=60 TEX=smoke SCALE=(0.5,0.5,0.5) GROWTH=(1.0,1.0,1.0) DURATION=2\n"
      "REACTION=BLACKSMOKE MAX=60 TEX=smoke COLOR=0x80202020 SCALE=(0.5,0.5,0.5) GROWTH=(1.0,1.0,1.0) "
      "DURATION=2\n"
      "REACTION=WALLSKID MAX=200 TEX=wallskid\n";
  return text;
}

bool WriteTerrainFile(const std::string& text, const std::string& path, std::string& error) {
  FileStream file;
  if (file.OpenWritePlainReplacing(path, false) && file.WriteText(text.c_str()) && file.Close()) return true;
  error = "cannot write " + path;
  return false;
}
