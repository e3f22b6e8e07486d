/*
 * Checks how ProfileDamage tells a player file that was cut short from one that is merely short.
 * Each case passes the file's bytes and the expected header text, and compares the returned
 * reason, which is empty for an undamaged file.
 */
#include "profile/playerfile/profiledamage.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/playerfile/playerfile.h"

namespace {

TEST(ProfileDamageTest, AFileCutShortIsToldFromAShortOne) {
  const std::string header = PlayerFileHeader();
  const std::string written = header + "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\n";
  const std::string streamLine = "//[[Kva1.002f Velora data]] [[            ]]\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string damage;
  };
  // A missing last line end counts as damage only after the full header; hand-written text may
  // lack it unless a value or section is left open. The zeros case passes length 12, ten
  // characters and two zero bytes, because the string would otherwise stop at the first zero.
  const Case cases[] = {
      {"written whole", written, ""},
      {"written whole after the stream's line", streamLine + written, ""},
      {"cut inside the stream's line", streamLine.substr(0, 20), "it ends inside its first line"},
      {"cut after the stream's line", (streamLine + written).substr(0, 99), "it ends inside the comment box at its head"},
      {"cut after the stream's line, at a line end", streamLine, "it ends inside the comment box at its head"},
      {"hand-written, few lines", "[ Game Options ]\nQUICK Race Laps=\"3\"\n", ""},
      {"hand-written, no last line end", "[ Game Options ]\nQUICK Race Laps=\"3\"", ""},
      {"hand-written, a comment last", "// notes", ""},
      {"empty", "", "it is empty"},
      {"zeros", std::string("[ SCENE ]\n\0\0", 12), "it holds bytes that are no text"},
      {"cut inside the box", written.substr(0, 99), "it ends inside the comment box at its head"},
      {"cut in a line after the box", written.substr(0, written.size() - 5), "its last line is cut short"},
      {"cut after a line's quote", written.substr(0, written.size() - 1), "its last line is cut short"},
      {"hand-written, cut in a value", "[ Game Options ]\nQUICK Race Laps=\"1", "its last line is cut short"},
      {"hand-written, cut in a section", "[ Game Opt", "its last line is cut short"},
  };
  // The label names the failing case, since several share one reason.
  for (const Case& c : cases) EXPECT_EQ(ProfileDamage(c.bytes, header), c.damage) << c.what;
}

}  // namespace
