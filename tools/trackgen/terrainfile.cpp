/*
 * Composes the terrain text from fixed key lines and writes it to disk. MakeTerrainFile starts
 * with the title and the grip variables, lets AddSurface append one block per surface, and closes
 * with the cars' effects. Key lines that several surfaces need are kept once as shared strings and
 * joined into each block. WriteTerrainFile takes the finished text and does not look at its
 * contents.
 */
#include "terrainfile.h"

#include <string>

#include "foundation/files/filestream.h"
#include "trackmaterials.h"

namespace {

// The gravel of the run-off areas (GRAVEL_TRAP in the scenes that have one).
constexpr const char* kGravel = "GRAVEL";

// Key lines that several surfaces share. Marks, sparks and debris write
// their own corners (DEFORMABLE); smoke, dust and spray face the viewer.
constexpr const char* kHardContact = "SPRING=50000 DAMPER=4000 COLLFRICT=0.6 SPARKS=1 SCRAPING=1\n";
// The road, pit lane and kerb blocks all take these lines, so an edit changes the three together.
// The last line must keep its newline, because more key lines or the block's end follow directly.
constexpr const char* kSkidMarks =
    "REACTION=SKID MAX=800 PARTICLE=PLANE|DEFORMABLE TEX=skid\n"
    "REACTION=WETSKID MAX=400 PARTICLE=PLANE|DEFORMABLE TEX=wetskid ASDENVELOPE=(0,2,6)\n"
    "REACTION=SPRAY MAX=200 TEX=spray SCALE=(0.5,0.5,0.5) GROWTH=(1.0,0.6,1.0) GROWTHVEL=(0.04,0.03,0.04) "
    "ASDENVELOPE=(0.1,0.3,0.8) POWER=0.5 RAMPSPEED=20 OFFSETVEL=0.6\n";
// Loose surfaces: the wheels leave soft marks and throw dirt.
constexpr const char* kLooseSurface =
    "REACTION=SOFTSKID MAX=400 PARTICLE=PLANE|DEFORMABLE TEX=softskid\n"
    "REACTION=DIRT MAX=150 TEX=dirt SCALE=(0.4,0.4,0.4) GROWTH=(0.8,0.8,0.8) DURATION=2\n";

// One [FEEDBACK] block: a comment, the material names it covers, its lines.
void AddSurface(std::string& text, const char* comment, const std::string& names, const std::string& lines) {
  // The added newline makes the blank line that ends the block, which works only when lines
  // already ends in a newline of its own. Several material names go in as one string with commas
  // between them.
  text += "// " + std::string(comment) + "\n[FEEDBACK]\nMATERIALS=\"" + names + "\"\n" + lines + "\n";
}

}  // namespace

std::string MakeTerrainFile(const std::string& title) {
  std::string text = "// " + title +
                     "\n// Made by trackgen. Each [FEEDBACK] block is one surface; MATERIALS lists the\n"
                     "// scene material names it covers. Every section ends with a blank line.\n\n"
                     "HATFilterMethod=1\n\n[TRACKVARS]\nROADGRIP=1.00\nKERBGRIP=0.95\n\n";
  // A std::string copy, since two plain character pointers cannot be joined with +.
  const std::string hard = kHardContact;
  // DRY takes ROADGRIP, set under [TRACKVARS] above, so renaming one means renaming the other; the
  // kerbs use KERBGRIP the same way.
  AddSurface(text, "The racing surface", kRoadAsphalt,
             "DRY=ROADGRIP WET=0.72 WEAR=1.0 LEGAL=TRUE FILTERID=1 SOUND=DRY\n"
             "BUMPAMP=0.004 BUMPWAVELEN=2.5\n" +
                 hard +
                 "REACTION=TIRESMOKE MAX=200 TEX=smoke SCALE=(0.6,0.6,0.6) GROWTH=(1.5,1.5,1.5) "
                 "ASDENVELOPE=(0.2,0.5,1.5)\n" +
                 kSkidMarks +
                 "REACTION=GROOVE MAX=NUMWAYPOINTS PARTICLE=PLANE|DEFORMABLE TEX=groove\n"
                 "REACTION=WETGROOVE MAX=NUMWAYPOINTS PARTICLE=PLANE|DEFORMABLE TEX=wetgroove\n");
  AddSurface(text, "The pit lane", kRoadPitLane,
             "DRY=ROADGRIP WET=0.70 LEGAL=TRUE FILTERID=1 SOUND=DRY\n" + hard + kSkidMarks);
  AddSurface(text, "Kerbs: legal track, with a ridge the tyres feel", std::string(kKerbRed) + "," + kKerbWhite,
             "DRY=KERBGRIP WET=0.62 LEGAL=TRUE FILTERID=2 SOUND=RUMBLE\nBUMPAMP=0.03 BUMPWAVELEN=0.8\n" + hard +
                 kSkidMarks);
  AddSurface(text, "Grass verges", kGrassVerge,
             "DRY=0.70 WET=0.45 RESISTANCE=0.04 WEAR=0.6 FILTERID=3 SOUND=GRASS TOPSPEED=60\n"
             "BUMPAMP=0.05 BUMPWAVELEN=1.5\n" +
                 std::string(kLooseSurface));
  // The resistance is three times the grass's 0.04, and this is the one block with SINK; DUST
  // comes on top of the shared loose lines.
  AddSurface(text, "Gravel traps: the wheels sink in", kGravel,
             "DRY=0.60 WET=0.50 RESISTANCE=0.12 WEAR=0.8 SINK=0.05 FILTERID=4 SOUND=GRAVEL TOPSPEED=40\n"
             "BUMPAMP=0.04 BUMPWAVELEN=0.6\n"
             "REACTION=DUST MAX=300 TEX=dust SCALE=(0.5,0.5,0.5) GROWTH=(2.0,2.0,2.0) DURATION=3\n" +
                 std::string(kLooseSurface));
  // Barriers bring their own contact values in place of kHardContact, with a spring of 200000
  // against 50000.
  AddSurface(text, "Barriers", kWallConcrete,
             "DRY=0.90 WET=0.70 FILTERID=5 SOUND=SOLIDWALL\n"
             "SPRING=200000 DAMPER=10000 COLLFRICT=0.4 SPARKS=1 SCRAPING=1 WALLSKIDS=1\n");
  text +=
      "// The cars' own effects\n[LOOSE]\n"
      "REACTION=SPARK MAX=120 PARTICLE=PLANE|DEFORMABLE TEX=spark SCALE=(0.05,0.05,0.05) DURATION=0.6\n"
      "REACTION=WHITESMOKE MAX=60 TEX=smoke SCALE=(0.5,0.5,0.5) GROWTH=(1.0,1.0,1.0) DURATION=2\n"
      "REACTION=BLACKSMOKE MAX=60 TEX=smoke COLOR=0x80202020 SCALE=(0.5,0.5,0.5) GROWTH=(1.0,1.0,1.0) "
      "DURATION=2\n"
      "REACTION=WALLSKID MAX=200 PARTICLE=PLANE|DEFORMABLE TEX=wallskid SCALE=(0.6,0.3,0.6)\n"
      "REACTION=FLAMES MAX=60 TEX=flames SCALE=(0.3,0.3,0.3) GROWTH=(0.4,0.6,0.4) ASDENVELOPE=(0.05,0.1,0.3)\n"
      "REACTION=PARTICLE MAX=80 PARTICLE=PLANE|DEFORMABLE TEX=debris SCALE=(0.12,0.12,0.08) DURATION=8\n"
      "REACTION=SPLASH MAX=100 TEX=splash SCALE=(0.6,0.4,0.6) GROWTH=(1.5,1.0,1.5) ASDENVELOPE=(0.1,0.2,0.6)\n";
  return text;
}

bool WriteTerrainFile(const std::string& text, const std::string& path, std::string& error) {
  FileStream file;
  // The chain stops at the first step that fails, and a failed Close counts as a failed write.
  if (file.OpenWritePlainReplacing(path, false) && file.WriteText(text.c_str()) && file.Close()) return true;
  error = "cannot write " + path;
  return false;
}
