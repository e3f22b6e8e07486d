// The chat end to end: a quick race whose front-end script submits a chat
// line naming drivers of the field; each named driver queues its reply
// ("Lag."), traced, the race still ends cleanly, and the same script and
// seed repeat the replies and the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The first drivers of the sample cars: a four-car field holds some of them.
constexpr const char* kNamed[] = {"Ilse Varga", "Kofi Mensah-Lowe", "Petra Holm", "Dario Pellicane",
                                  "Adrien Caulfield", "Viktor Lindell"};

std::string ChatScript() {
  std::string line = "hello";
  for (const char* name : kNamed) line += std::string(" ") + name;
  return "frametime 0.5\nquickrace\nrun 40\nchat " + line + " status\nrace\nquit\n";
}

// The traced replies, in the order they were queued.
std::vector<std::string> Replies(const std::string& trace) {
  std::vector<std::string> replies;
  const std::string mark = "Chat reply of ";
  for (std::size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1))
    replies.push_back(trace.substr(at, trace.find('\n', at) - at));
  return replies;
}

TEST(RaceChatTest, ANamedDriverRepliesAndTheRaceRepeats) {
  const std::string script = ChatScript();
  QuickRaceInstallation first("KestrelRidge", 3, 1);
  QuickRaceInstallation second("KestrelRidge", 3, 1);
  ASSERT_EQ(first.Run(script.c_str()), 0) << first.errors << first.trace;
  ASSERT_EQ(second.Run(script.c_str()), 0) << second.errors;

  const std::vector<std::string> replies = Replies(first.trace);
  ASSERT_FALSE(replies.empty()) << first.trace;
  const std::vector<std::string> files = first.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ExpectEveryCarFinished(drivers);
  ExpectCleanRace(first.trace);
  // Every reply comes from a driver of the race, the one the line named.
  for (const std::string& reply : replies) {
    bool fromTheField = false;
    for (const DriverResult& d : drivers)
      fromTheField = fromTheField || reply == "Chat reply of " + d.name + " queued: Lag.";
    EXPECT_TRUE(fromTheField) << reply;
  }
  // The player's line was shown on the console (and traced) once.
  EXPECT_NE(first.trace.find("Chat: hello Ilse Varga"), std::string::npos);

  EXPECT_EQ(Replies(second.trace), replies);
  ASSERT_EQ(second.ResultsFiles().size(), 1u);
  EXPECT_EQ(WithoutDates(ReadWholeFile(second.ResultsFiles()[0])), WithoutDates(ReadWholeFile(files[0])));
}

}  // namespace
