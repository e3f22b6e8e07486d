// A dedicated host and two clients, real programs on 127.0.0.1 started by
// the automatic start, each headless in a folder of its own. The second
// client's run asks it to miss the host's session moves
// (VELORA_NET_FAULTS="miss=44"; the move comes over the stream, which the
// datagram faults cannot touch): it reaches the race by its next time reply
// all the same. Each client sends its viewed car and camera only when they
// change. When the host is killed, each client hides the host's cars, shows
// "Connection lost" once and is back at the main menu five seconds later.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "networkprogram.h"
#include "testports.h"

namespace {

using Clock = std::chrono::steady_clock;

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The slot the host gave this client, or -1.
int OwnSlot(const std::string& trace) {
  std::smatch match;
  static const std::regex verify("Received server verify \\(slot ([0-9]+),");
  return std::regex_search(trace, match, verify) ? std::stoi(match[1]) : -1;
}

// How often each remote car's slot was hidden.
std::map<int, int> HiddenSlots(const std::string& trace) {
  std::map<int, int> hidden;
  static const std::regex line("the remote car in slot ([0-9]+) is hidden");
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) ++hidden[std::stoi((*it)[1])];
  return hidden;
}

// The viewer focus records a client sent, session by session (each session
// start, at its restart or its set-up, starts the comparison afresh): slot,
// length and camera as traced.
std::vector<std::vector<std::string>> FocusSentPerSession(const std::string& trace) {
  std::vector<std::vector<std::string>> sessions(1);
  static const std::regex line(
      "Entered Game::Restart\\(\\)|Entering \"SynchronizeWithServer\\(\\)\"|Viewer focus sent: ([^\\n]*)");
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) {
    if ((*it)[1].matched) {
      sessions.back().push_back((*it)[1]);
    } else {
      sessions.emplace_back();
    }
  }
  return sessions;
}

constexpr const char* kRaceMove = "NetComm: moving to session type 10";
constexpr const char* kMissedMove = "Missed a SessionMove record from node";
constexpr const char* kMoveByTimeReply = "The host's time reply names session type 10";
constexpr const char* kConnectionLost = "Session notice: Connection lost";
constexpr const char* kBackAtMenu = "NetComm: the session is lost; back to the main menu";

TEST(NetworkFollowTest, AClientThatMissedTheMoveFollowsByItsTimeReplyAndTheHostsLossHidesItsCars) {
  const int base = TestPortBase();
  // All three folders first (copies take a while on a loaded machine).
  NetworkProgram host("MultiServer", true, "");
  NetworkProgram following("MultiClient", false, "");
  NetworkProgram missing("MultiClient", false, "");
  // The host's own weekend, but waiting for both clients' cars however
  // slowly a loaded machine brings them.
  host.Start({"trace=1", "+host", "clients=2", "+portstart", std::to_string(base)}, {},
             "start\nweekend 2 400\nracewait 60\nrace\nlinger 30\nquit\n");
  // Joins are refused until the host's practice is open.
  ASSERT_TRUE(WaitUntil([&] { return Contains(host.Trace(), "Network weekend: practice until"); }, 180))
      << host.Everything();
  // The port the host took (a taken one moves it on).
  const std::string address = "127.0.0.1:" + std::to_string(HostedPort(host.Trace()));
  following.Launch("MultiClient", address);
  missing.Launch("MultiClient", address);

  // Trace level 2 for the viewer focus lines.
  following.Start({"trace=2", "+name", "Following", "+portstart", std::to_string(base + 100)});
  missing.Start({"trace=2", "+name", "Missing", "+portstart", std::to_string(base + 200)},
                {{"VELORA_NET_FAULTS", "miss=44"}});
  NetworkProgram* clients[] = {&following, &missing};
  const auto everything = [&] {
    return "--- host:\n" + host.Everything() + "--- following:\n" + following.Everything() + "--- missing:\n" +
           missing.Everything();
  };

  // Both reach the race: one by the host's move, one by its time reply
  // (asked every 12 s) after it missed the move.
  ASSERT_TRUE(WaitUntil(
      [&] { return Contains(following.Trace(), kRaceMove) && Contains(missing.Trace(), kRaceMove); }, 240))
      << everything();
  const std::string missed = missing.Trace();
  ASSERT_TRUE(Contains(missed, kMissedMove)) << missed;
  EXPECT_LT(missed.find(kMissedMove), missed.find(kMoveByTimeReply)) << missed;
  EXPECT_LT(missed.find(kMoveByTimeReply), missed.find(kRaceMove)) << missed;
  EXPECT_FALSE(Contains(missed, "First record of the session is of session type")) << missed;
  const std::string followed = following.Trace();
  EXPECT_FALSE(Contains(followed, kMissedMove)) << followed;
  EXPECT_FALSE(Contains(followed, "The host's time reply names session type")) << followed;

  // Both load the race and run in it a while, each with the other's car on
  // its screen.
  for (NetworkProgram* client : clients) {
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::string trace = client->Trace();
          return Contains(trace.substr(trace.find(kRaceMove)), "Entered Game::Run()");
        },
        120))
        << client->Everything();
  }
  std::this_thread::sleep_for(std::chrono::seconds(5));

  // A focus is sent only when it differs from the last one sent.
  for (NetworkProgram* client : clients) {
    const std::vector<std::vector<std::string>> sessions = FocusSentPerSession(client->Trace());
    ASSERT_GE(sessions.size(), 2u) << client->Trace();
    EXPECT_FALSE(sessions.back().empty()) << "no focus sent in the race\n" << client->Trace();
    for (const std::vector<std::string>& sent : sessions)
      for (std::size_t n = 1; n < sent.size(); ++n) EXPECT_NE(sent[n], sent[n - 1]) << n << "\n" << client->Trace();
  }
  for (NetworkProgram* client : clients) {
    ASSERT_TRUE(client->run->IsRunning()) << everything();
    EXPECT_TRUE(HiddenSlots(client->Trace()).empty()) << client->Trace();
  }

  host.run->Signal(SIGKILL);
  host.run->Wait();
  // When each client showed "Connection lost" and when it gave the session up.
  Clock::time_point lostAt[2] = {};
  Clock::time_point menuAt[2] = {};
  ASSERT_TRUE(WaitUntil(
      [&] {
        bool all = true;
        for (int n = 0; n < 2; ++n) {
          const std::string trace = clients[n]->Trace();
          if (lostAt[n] == Clock::time_point{} && Contains(trace, kConnectionLost)) lostAt[n] = Clock::now();
          if (menuAt[n] == Clock::time_point{} && Contains(trace, kBackAtMenu)) menuAt[n] = Clock::now();
          all = all && menuAt[n] != Clock::time_point{};
        }
        return all;
      },
      90))
      << everything();

  for (int n = 0; n < 2; ++n) {
    NetworkProgram& client = *clients[n];
    SCOPED_TRACE(n == 0 ? "following" : "missing");
    EXPECT_TRUE(WaitUntil([&] { return !client.run->IsRunning(); }, 60)) << client.Everything();
    EXPECT_EQ(client.run->Wait(), 1) << client.Everything();
    const std::string trace = client.Trace();
    // The other client's car was shown: hidden once, before the notice; the
    // client's own car stays.
    const std::map<int, int> hidden = HiddenSlots(trace);
    EXPECT_GE(hidden.size(), 1u) << trace;
    for (const auto& [slot, times] : hidden) {
      EXPECT_EQ(times, 1) << slot;
      EXPECT_NE(slot, OwnSlot(trace));
    }
    EXPECT_LT(trace.find("is hidden"), trace.find(kConnectionLost)) << trace;
    EXPECT_EQ(CountOf(trace, kConnectionLost), 1u) << trace;
    // Five seconds of the notice, then the main menu (as the test's look at
    // the traces every tenth of a second, slow with long traces, sees it).
    EXPECT_GE(menuAt[n] - lostAt[n], std::chrono::seconds(3)) << trace;
    EXPECT_LT(menuAt[n] - lostAt[n], std::chrono::seconds(30)) << trace;
    EXPECT_TRUE(Contains(client.run->Errors(), "the network session was lost; back at the main menu"))
        << client.run->Errors();
    EXPECT_FALSE(Contains(client.run->Errors(), "Sanitizer")) << client.run->Errors();
    EXPECT_FALSE(Contains(client.run->Errors(), "runtime error")) << client.run->Errors();
  }
}

}  // namespace
