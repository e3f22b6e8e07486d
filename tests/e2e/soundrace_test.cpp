// The first race heard: with sound on (no sound card here, so the mix goes
// to the null output) and with "+nosound", the race runs to its end the
// same way, and sound never changes its results.
#include <gtest/gtest.h>

#include <string>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

TEST(SoundRaceTest, TheRaceRunsTheSameWithSoundOnTheNullOutputAndWithNoSound) {
  QuickRaceInstallation heard("KestrelRidge", 6, 2);
  QuickRaceInstallation silent("KestrelRidge", 6, 2);
  ASSERT_EQ(heard.Run(), 0) << heard.errors << heard.trace;
  ASSERT_EQ(silent.Run(kRaceScript, {"trace=2", "+nosound"}), 0) << silent.errors << silent.trace;
  EXPECT_NE(heard.trace.find("Sound mixing at 44100 Hz"), std::string::npos) << heard.trace;
  EXPECT_NE(heard.trace.find("Entered Sound::Init()"), std::string::npos);
  EXPECT_EQ(silent.trace.find("Sound mixing"), std::string::npos) << silent.trace;
  // A headless run never looks for a sound card, so neither the card
  // libraries nor the mixer have anything to say on the standard error.
  for (const char* noise : {"ALSA lib", "AL lib"}) {
    EXPECT_EQ(heard.errors.find(noise), std::string::npos) << heard.errors;
    EXPECT_EQ(silent.errors.find(noise), std::string::npos) << silent.errors;
  }
  ASSERT_EQ(heard.ResultsFiles().size(), 1u);
  ASSERT_EQ(silent.ResultsFiles().size(), 1u);
  const std::string results = ReadWholeFile(heard.ResultsFiles()[0]);
  ExpectEveryCarFinished(ParseRace(results));
  EXPECT_EQ(WithoutDates(results), WithoutDates(ReadWholeFile(silent.ResultsFiles()[0])));
}

}  // namespace
