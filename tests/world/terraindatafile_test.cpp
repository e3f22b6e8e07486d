// The terrain data file: material keys, sections, blocks taken or left out,
// track variables and the reactions kept with their materials.
#include "world/terrain/terraindatafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tempfolder.h"
#include "testtrace.h"
#include "world/terrain/terrainsoundnames.h"

namespace {

// Feeds short terrain texts to a TerrainDataFile and checks the materials, reactions and loose
// values that come out. Tests go through the fixture's Read, which fills the context and hands the
// text to ReadText; the last one calls the file's own Read on a real file. The file, context,
// sound names and race values are fixture members, so a test that reads several texts keeps its
// context settings and sound names from one read to the next, while materials and reactions start
// afresh. Values a text depends on, such as the colour depth or a race value, must therefore be
// set before the read.
class TerrainDataFileTest : public ::testing::Test {
 protected:
  // Reads the text as the file of a track whose race key is trackKey, with
  // the season race's values from raceValues.
  void Read(const std::string& text, const char* trackKey = "KestrelRidge") {
    context.trackKey = trackKey;
    // The lambda looks into raceValues when the reader asks, so a test fills the map before
    // calling Read. The map compares keys exactly, case included, and a key it lacks returns false
    // with value untouched.
    context.seasonRaceValue = [this](const char* key, std::string& value) {
      const auto found = raceValues.find(key);
      if (found == raceValues.end()) return false;
      value = found->second;
      return true;
    };
    file.ReadText(text, context, sounds);
  }
  // Names come in block order. A block without a MATERIALS line gives an empty string, so the
  // result also shows how many blocks were taken.
  std::vector<std::string> MaterialNames() const {
    std::vector<std::string> names;
    for (const TerrainMaterial& material : file.materials) names.emplace_back(material.names.Text());
    return names;
  }

  TerrainDataFile file;
  TerrainDataFile::Context context;
  TerrainSoundNames sounds;
  std::map<std::string, std::string> raceValues;
};

struct KeyCase {
  const char* name;
  const char* body;  // lines of one [FEEDBACK] block
  // Returns a double whatever the field's own type, so that one table and one comparison serve
  // floats, integers and flags.
  double (*field)(const TerrainMaterial&);
  double expected;
};

double WetLoss(const TerrainMaterial& m) { return m.wetLoss; }
double BodyGrip(const TerrainMaterial& m) { return m.bodyGrip; }
double WaveNumber(const TerrainMaterial& m) { return m.bumpWaveNumber; }
double Amplitude(const TerrainMaterial& m) { return m.bumpAmplitude; }
double TopSpeed(const TerrainMaterial& m) { return m.topSpeedFactor; }
double FilterId(const TerrainMaterial& m) { return m.filterId; }
double Sink(const TerrainMaterial& m) { return m.sink; }
double DryGrip(const TerrainMaterial& m) { return m.dryGrip; }
double Legal(const TerrainMaterial& m) { return m.legal ? 1.0 : 0.0; }
double Sparks(const TerrainMaterial& m) { return m.sparks ? 1.0 : 0.0; }
double RoadSlot(const TerrainMaterial& m) { return m.soundSlots[TerrainMaterial::kRoadSound]; }
double SecondSlot(const TerrainMaterial& m) { return m.soundSlots[TerrainMaterial::kSecondSound]; }
double CollisionSlot(const TerrainMaterial& m) { return m.soundSlots[TerrainMaterial::kCollisionSound]; }

TEST_F(TerrainDataFileTest, MaterialKeysSetTheirFields) {
  // Several rows expect a derived value. The wet loss is dry minus wet grip, 1.1 - 0.9 = 0.2, and
  // the body grip 0.65 * 1.1 + 0.35 = 1.065. A wavelength becomes 2 pi / length: 3 gives 2.094,
  // while 0.1 is first raised to 0.4 and gives 15.708. A top speed becomes its reciprocal, 50
  // giving 0.02, and 0.5 counts as 1. DRY and WET on one line work together in either order, but a
  // DRY on a later line sets the loss back to the full dry grip.
  const KeyCase cases[] = {
      {"dry alone: wet grip 0", "DRY=1.1", WetLoss, 1.1f},
      {"dry sets the body grip", "DRY=1.1", BodyGrip, 0.65f * 1.1f + 0.35f},
      {"wet after dry on one line", "DRY=1.1 WET=0.9", WetLoss, 1.1f - 0.9f},
      {"wet on one line before it", "WET=0.9 DRY=1.1", WetLoss, 1.1f - 0.9f},
      {"a later dry line resets the loss", "WET=0.9\nDRY=1.1", WetLoss, 1.1f},
      {"short wavelengths raised to 0.4", "BUMPWAVELEN=0.1", WaveNumber, 15.707964f},
      {"wavelength 3", "BUMPWAVELEN=3", WaveNumber, 2.0943952f},
      {"bump amplitude is a quarter", "BUMPAMP=0.02", Amplitude, 0.005f},
      {"top speed raised to 1", "TOPSPEED=0.5", TopSpeed, 1.0f},
      {"top speed 50", "TOPSPEED=50", TopSpeed, 0.02f},
      {"filter id in parentheses", "FILTERID=(7)", FilterId, 7},
      {"filter id 255 refused", "FILTERID=255", FilterId, 0},
      {"filter id -1 refused", "FILTERID=-1", FilterId, 0},
      {"sink kept as a double", "SINK=0.05", Sink, 0.05},
      {"a number in parentheses", "DRY=(0.9)", DryGrip, 0.9f},
      {"an infinite number is not read", "DRY=0.7\nDRY=1e999", DryGrip, 0.7f},
      {"legal true in any case", "LEGAL=True", Legal, 1},
      {"legal other text leaves it", "LEGAL=yes", Legal, 0},
      {"flag from (n)", "SPARKS=(1)", Sparks, 1},
      {"gravel sounds", "SOUND=GRAVEL", SecondSlot, 38},
      {"gravel collision", "SOUND=Gravel", CollisionSlot, 45},
      {"unknown sound keeps the slots", "SOUND=SAND", RoadSlot, 17},
      {"inside road names the road sound", "INSIDEROAD=cobbles", RoadSlot, 23},
      {"outside collision names the collision sound", "OUTSIDECOLL=fence", CollisionSlot, 51},
  };
  for (const KeyCase& c : cases) {
    Read(std::string("[FEEDBACK]\n") + c.body + "\n");
    // One material per pass, although the same file object is read again and again: a read
    // replaces the earlier materials instead of adding to them.
    ASSERT_EQ(file.materials.size(), 1u) << c.name;
    EXPECT_NEAR(c.field(file.materials[0]), c.expected, 1e-6) << c.name;
  }
  // COBBLES was named by the last row but one, so sound names outlive a later read that does not
  // mention them. They are stored in upper case.
  EXPECT_STREQ(sounds.insideRoad.Text(), "COBBLES");
  EXPECT_STREQ(sounds.outsideCollision.Text(), "FENCE");
}

TEST_F(TerrainDataFileTest, NameListIsCleanedAndMatchesByPrefix) {
  // The blank item and the trailing comma have to go: an empty name would be a prefix of any
  // material name and match them all.
  Read("[FEEDBACK]\nMATERIALS=\"road, ,kerb,\"\n");
  ASSERT_EQ(MaterialNames(), std::vector<std::string>{"ROAD,KERB"});
  const TerrainMaterial& material = file.materials[0];
  EXPECT_TRUE(material.MatchesName("ROAD_WET01"));
  EXPECT_TRUE(material.MatchesName("KERB2"));
  EXPECT_FALSE(material.MatchesName("AROAD"));
  // A material without names matches nothing, which keeps blocks lacking a MATERIALS line out of
  // the lookup.
  EXPECT_FALSE(TerrainMaterial{}.MatchesName("ROAD"));
}

struct SectionCase {
  const char* name;
  const char* text;
  // Expected names in file order; a block left out for this track has no entry, and "" stands for
  // a block taken without names.
  std::vector<std::string> materials;
};

TEST_F(TerrainDataFileTest, SectionsAndBlocks) {
  // The row with the variables must stay last, because the checks after the loop look at what its
  // read left in the file. It also shows a difference between sections: a header directly after a
  // variable line opens a new section, whereas inside a [FEEDBACK] block it is swallowed as one of
  // the block's lines.
  const SectionCase cases[] = {
      {"headers in any case", "[feedback]\nMATERIALS=\"A\"\n\n[Feedback]\nMATERIALS=\"B\"\n", {"A", "B"}},
      {"a blank line ends the block; lines after it are ignored",
       "[FEEDBACK]\nMATERIALS=\"A\"\n\nMATERIALS=\"X\"\nDRY=2\n[FEEDBACK]\nMATERIALS=\"B\"\n",
       {"A", "B"}},
      {"comment lines do not end a block", "[FEEDBACK]\n// note\nMATERIALS=\"A\" // a comment\n", {"A"}},
      {"a header inside a block is one of its lines", "[FEEDBACK]\n[FEEDBACK]\nMATERIALS=\"A\"\n", {"A"}},
      {"another track's block closes up",
       "[FEEDBACK]\nINCLUDETRACKS=PortHalloran\nMATERIALS=\"A\"\n\n[FEEDBACK]\nMATERIALS=\"B\"\n",
       {"B"}},
      {"this track's include, anywhere in the block",
       "[FEEDBACK]\nMATERIALS=\"A\"\nINCLUDETRACKS=PortHalloran+KESTRELRIDGE\n",
       {"A"}},
      {"exclude naming this track", "[FEEDBACK]\nEXCLUDETRACKS=kestrelridge\nMATERIALS=\"A\"\n\n[FEEDBACK]\nMATERIALS=\"B\"\n",
       {"B"}},
      {"an empty block is still a material", "[FEEDBACK]\n\n[FEEDBACK]\nMATERIALS=\"B\"\n", {"", "B"}},
      {"crlf line ends", "[FEEDBACK]\r\nMATERIALS=\"A\"\r\n\r\n[FEEDBACK]\r\nMATERIALS=\"B\"\r\n", {"A", "B"}},
      {"a header right after the variables starts its section",
       "[TRACKVARS]\nGRIP=1.2\n[FEEDBACK]\nMATERIALS=\"A\"\nDRY=GRIP\nREACTION=DUST MAX=10\n",
       {"A"}},
  };
  for (const SectionCase& c : cases) {
    Read(c.text);
    EXPECT_EQ(MaterialNames(), c.materials) << c.name;
  }
  // The last case read its reaction into the one material, and the variable.
  ASSERT_EQ(file.reactions.size(), 1u);
  EXPECT_EQ(file.materials[0].reactionCount, 1);
  EXPECT_FLOAT_EQ(file.materials[0].dryGrip, 1.2f);
}

TEST_F(TerrainDataFileTest, TrackVariablesAndTheSeasonRaceOverride) {
  // The season race's 1.10 wins over the 1.05 in the file; WALLGRIP has no race value and keeps
  // the file's 0.4.
  raceValues["TRACKGRIP"] = "1.10";
  // The blocks use TrackGrip in another case than its definition, and LATEGRIP before the section
  // that defines it, so variables must be known before block values are settled.
  Read("[TRACKVARS]\nTRACKGRIP=1.05\nWALLGRIP=0.4\n\n"
       "[FEEDBACK]\nDRY=TrackGrip\n\n[FEEDBACK]\nDRY=WALLGRIP RESISTANCE=+0.5\n\n"
       "[FEEDBACK]\nDRY=0.5\nDRY=UNKNOWN\n\n[FEEDBACK]\nDRY=LATEGRIP\n\n[TRACKVARS]\nLATEGRIP=0.8\n");
  ASSERT_EQ(file.materials.size(), 4u);
  EXPECT_FLOAT_EQ(file.materials[0].dryGrip, 1.10f);
  EXPECT_FLOAT_EQ(file.materials[1].dryGrip, 0.4f);
  EXPECT_FLOAT_EQ(file.materials[1].resistance, 0.0f);  // "+0.5" names a variable
  EXPECT_FLOAT_EQ(file.materials[2].dryGrip, 0.5f);  // unknown variable: unchanged
  EXPECT_FLOAT_EQ(file.materials[3].dryGrip, 0.8f);  // defined further down
}

TEST_F(TerrainDataFileTest, EqualReactionsAreSharedAndRainIsDropped) {
  // The two dust lines differ in MAX alone, which does not make them different reactions, so both
  // materials end up with one shared entry.
  Read("[FEEDBACK]\nMATERIALS=\"ROAD\"\nREACTION=DUST MAX=200 TEX=dust\nREACTION=RAIN MAX=50\n\n"
       "[FEEDBACK]\nMATERIALS=\"GRASS\"\nREACTION=DUST MAX=500 TEX=dust\nREACTION=DIRT MAX=9\n\n"
       "[LOOSE]\nREACTION=SPARK MAX=100\nREACTION=WHATEVER\n");
  // Dust, dirt and spark, in order of first appearance. RAIN and the unknown WHATEVER leave no
  // entry.
  ASSERT_EQ(file.reactions.size(), 3u);
  EXPECT_EQ(file.reactions[0].kind, Reaction::kDust);
  // The shared entry ends with the 500 of the second block, not the 200 it was first given.
  EXPECT_EQ(file.reactions[0].capacity, 500);
  EXPECT_STREQ(file.reactions[0].particleData->textureName.data(), "DUST.BMP");
  EXPECT_EQ(file.reactions[2].kind, Reaction::kSpark);
  ASSERT_EQ(file.materials.size(), 2u);
  EXPECT_EQ(file.materials[0].reactionCount, 1);
  // Materials point into the file's own reaction list, so an entry must not move once a material
  // refers to it.
  EXPECT_EQ(file.materials[0].reactions[0], &file.reactions[0]);
  EXPECT_EQ(file.materials[1].reactionCount, 2);
  EXPECT_EQ(file.materials[1].reactions[0], &file.reactions[0]);
  EXPECT_EQ(file.materials[1].reactions[1], &file.reactions[1]);
}

TEST_F(TerrainDataFileTest, ANinthReactionOfABlockIsIgnored) {
  std::string text = "[FEEDBACK]\nMATERIALS=\"ROAD\"\n";
  // The scale differs on each line because a different MAX alone would let the reactions merge,
  // and the block would never reach its limit.
  for (int i = 1; i <= 10; ++i) text += "REACTION=DUST MAX=" + std::to_string(i) + " SCALE=(" + std::to_string(i) + ",1,1)\n";
  text += "DRY=1.0\n";
  Read(text);
  ASSERT_EQ(file.materials.size(), 1u);
  EXPECT_EQ(file.materials[0].reactionCount, TerrainMaterial::kMaxReactions);
  // The two surplus reactions are not kept in the file's list either, not just left off the
  // material.
  EXPECT_EQ(file.reactions.size(), 8u);
  EXPECT_FLOAT_EQ(file.materials[0].dryGrip, 1.0f);  // the keys of later lines still count
}

TEST_F(TerrainDataFileTest, LooseSectionAndFilterMethod) {
  // The method is given three times: 1 before any section, 2 among the variables, and 0 inside a
  // block, where it does not count.
  Read("HATFilterMethod=1\n[TRACKVARS]\nHATFILTERMETHOD=(2)\n\n[LOOSE]\nSEARCHPATH=Particles\\Track\n"
       "MASFILE=fx.mas\nSEARCHPATH=..\\..\\etc\n\n[FEEDBACK]\nHATFILTERMETHOD=0\n");
  EXPECT_EQ(file.hatFilterMethod, 2);  // the one inside a block is a material line
  // The second SEARCHPATH climbs out with .. and is refused, leaving the first in place.
  // Backslashes become slashes and letters upper case.
  EXPECT_EQ(file.searchPath, "PARTICLES/TRACK");
  EXPECT_EQ(file.masFile, "FX.MAS");
  Read("HATFilterMethod=5\n");
  EXPECT_EQ(file.hatFilterMethod, 5);  // stored all the same, with a trace
}

TEST_F(TerrainDataFileTest, ReactionKeys) {
  context.reaction.colourDepth = 16;
  context.reaction.waypointCount = 420;
  // NUMWAYPOINTS stands for the waypoint count set in the context above, so MAX becomes 420.
  Read("[LOOSE]\nREACTION=SPRAY ASDENVELOPE=(1,2,3) MAX=NUMWAYPOINTS COLOR=0x40FF8000 SRCBLEND=SRCALPHA "
       "DESTBLEND=BOGUS SHADER=GouraudShade|AlphaChannel PARTICLE=BOX KVM=drop\n"
       "REACTION=SKID DISTRIB=(2,-1) RAMPSPEED=0.5 MAX=-4\n");
  ASSERT_EQ(file.reactions.size(), 2u);
  const Reaction& spray = file.reactions[0];
  // The envelope adds up to 1 + 2 + 3 = 6, and spray keeps 0.3 of it at this depth: 1.8.
  EXPECT_NEAR(spray.duration, 1.8f, 1e-6);  // shortened for a 16-bit display
  EXPECT_EQ(spray.capacity, 420);
  EXPECT_EQ(spray.particleData->colour, 0x40FF8000u);
  // Source and destination blend share one number, the source in the low 16 bits and the
  // destination above them. The unknown name BOGUS ends as 1 there.
  EXPECT_EQ(spray.particleData->blend, 5u | (1u << 16));
  EXPECT_EQ(spray.particleData->materialFlags, 48u);
  EXPECT_EQ(spray.particleData->flags, 2u);
  EXPECT_STREQ(spray.particleData->meshName.data(), "DROP.KVM");
  const Reaction& skid = file.reactions[1];
  // Out-of-range numbers are brought to the nearest limit: the share 2 to 1, the factor -1 to 0,
  // the ramp speed 0.5 to 1 and the capacity -4 to 0.
  EXPECT_EQ(skid.distributionShare, 1.0f);
  EXPECT_EQ(skid.distributionFactor, 0.0f);
  EXPECT_EQ(skid.rampSpeed, 1.0f);
  EXPECT_EQ(skid.capacity, 0);
  EXPECT_EQ(skid.particleData->flags, 2065u);
}

TEST_F(TerrainDataFileTest, ReactionEnvelopeCapacityAndNameLimits) {
  TempFolder folder;
  ScopedTestTrace traced(folder.folder());
  context.reaction.colourDepth = 16;
  context.reaction.waypointCount = 100000;
  struct Case {
    const char* name;
    const char* line;
    float attack, sustain, decay, duration;
    std::int32_t capacity;
    const char* texture;
    const char* traced;  // part of a trace line; null: none expected
  };
  // Named strings, declared ahead of the table, because Case keeps bare pointers; the c_str() of a
  // temporary would dangle by the time the loop reads it.
  const std::string longName(40, 'N');
  const std::string cutName = std::string(31, 'N');
  const std::string withLongName = "REACTION=DUST TEX=" + longName;
  const Case cases[] = {
      {"spray on a 16-bit display", "REACTION=SPRAY ASDENVELOPE=(2,4,6) MAX=10", 0.6f, 1.2f, 1.8f, 3.6f, 10, "", nullptr},
      {"dust keeps its envelope", "REACTION=DUST ASDENVELOPE=(2,4,6)", 2.0f, 4.0f, 6.0f, 12.0f, 0, "", nullptr},
      {"a huge MAX is limited", "REACTION=DUST MAX=2000000000", 3.0f, 3.0f, 3.0f, 10.0f, 65535, "",
       "more than 65535 particles"},
      {"so are the track's waypoints", "REACTION=GROOVE MAX=NUMWAYPOINTS", 3.0f, 3.0f, 3.0f, 10.0f, 65535, "",
       "more than 65535 particles"},
      {"a long texture name is cut", withLongName.c_str(), 3.0f, 3.0f, 3.0f, 10.0f, 0, cutName.c_str(),
       "Reaction TEX name"},
      {"a name that fits with its extension", "REACTION=DUST TEX=smoke", 3.0f, 3.0f, 3.0f, 10.0f, 0, "SMOKE.BMP",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages pile up over the whole test, so the search below starts at this index and sees just
    // the current row's.
    const std::size_t tracedBefore = traced.Messages().size();
    Read(std::string("[LOOSE]\n") + c.line + "\n");
    ASSERT_EQ(file.reactions.size(), 1u);
    const Reaction& r = file.reactions[0];
    EXPECT_NEAR(r.attack, c.attack, 1e-6f);
    EXPECT_NEAR(r.sustain, c.sustain, 1e-6f);
    EXPECT_NEAR(r.decay, c.decay, 1e-6f);
    // Without an envelope line the duration is 10, not the sum 3 + 3 + 3; a given envelope sets it
    // to its sum, 2 + 4 + 6 = 12 for dust.
    EXPECT_NEAR(r.duration, c.duration, 1e-5f);
    EXPECT_EQ(r.capacity, c.capacity);
    EXPECT_STREQ(r.particleData->textureName.data(), c.texture);
    const std::vector<std::string> messages = traced.Messages();
    bool found = false;
    for (std::size_t i = tracedBefore; i < messages.size(); ++i)
      found = found || (c.traced != nullptr && messages[i].find(c.traced) != std::string::npos);
    EXPECT_EQ(found, c.traced != nullptr);
    if (c.traced == nullptr) {
      // Rows that expect no message allow none at all, not merely none with a certain text.
      EXPECT_EQ(messages.size(), tracedBefore);
    }
  }
}

TEST_F(TerrainDataFileTest, ReadsAFileAndRefusesAMissingOne) {
  TempFolder folder;
  WriteWholeFile(folder / "terrain.tdf", "[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=1.0\n");
  // Set by hand, since the fixture's Read, which normally does it, is bypassed here.
  context.trackKey = "KestrelRidge";
  ASSERT_TRUE(file.Read(folder / "terrain.tdf", context, sounds));
  EXPECT_EQ(MaterialNames(), std::vector<std::string>{"ROAD"});
  EXPECT_FALSE(file.Read(folder / "missing.tdf", context, sounds));
  // The failed read must also drop the ROAD material of the successful one, so stale surfaces
  // cannot pass for the missing file's.
  EXPECT_TRUE(file.materials.empty());
}

}  // namespace
