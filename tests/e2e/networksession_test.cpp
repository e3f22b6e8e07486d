// Three programs on one machine, each headless in a folder of its own: a
// host and two clients that join it through the front end's join button
// over 127.0.0.1. Every program reports its network state, slot and node
// list twice a second, so the test reads what each of them sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contentfolder.h"
#include "networkprogram.h"
#include "programrun.h"
#include "tempfolder.h"
#include "testports.h"

namespace {

// Ten frames of 50 ms each between two reports, for about three minutes
// (a loaded machine starts the clients slowly).
std::string Reports() {
  std::string script = "frametime 0.05\n";
  for (int n = 0; n < 360; ++n) script += "run 10\nnetreport\n";
  return script + "hold\n";
}

// A copy of the sample content with a profile; `serverOptions` are lines of
// the profile's multiplayer options file (its server section).
// `track` is the one the profile names.
struct Machine {
  explicit Machine(const std::string& serverOptions = "", const std::string& track = "KestrelRidge") {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Racer");
    WriteWholeFile(folder / "UserData/Racer/Racer.PLR",
                   "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" + track + "\"\n");
    if (!serverOptions.empty())
      WriteWholeFile(folder / "UserData/Racer/Multiplayer.ini",
                     "[MULTIPLAYER]\n[ Multiplayer Server Options ]\n" + serverOptions);
  }
  // Every terrain data file gets one more comment line: the same surfaces,
  // other bytes.
  void AlterTerrainData() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "GameData")) {
      if (entry.path().extension() != ".tdf") continue;
      WriteWholeFile(entry.path().string(), ReadWholeFile(entry.path().string()) + "// altered copy\n");
    }
  }
  std::string Trace() const { return run->TraceText(); }
  TempFolder folder;
  TempFolder locks;
  std::unique_ptr<ProgramRun> run;
};

// The last network report in a trace.
struct NetReport {
  int state = -1;
  int slot = -1;
  int nodes = -1;
  std::string list;  // "id:slot:name,..."
};

NetReport LastReport(const std::string& trace) {
  static const std::regex line("Front end: network state (-?[0-9]+) slot (-?[0-9]+) nodes ([0-9]+) \\[([^\\]]*)\\]");
  NetReport report;
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) {
    report = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4]};
  }
  return report;
}

// Waits at most about a minute.
bool WaitAMinuteUntil(const std::function<bool()>& condition) { return WaitUntil(condition, 60); }

constexpr const char* kOtherTrack = "PortHalloran";
constexpr const char* kSessionTrack = "Network session: the session's track KestrelRidge";

// A host and two clients; the second client's terrain data differs when asked.
// The clients' profiles name another track than the host's: they race on
// the host's all the same.
class ThreeMachines {
 public:
  explicit ThreeMachines(const std::string& serverOptions = "", bool secondAltered = false)
      : host(serverOptions), clients{Machine("", kOtherTrack), Machine("", kOtherTrack)} {
    if (secondAltered) clients[1].AlterTerrainData();
  }
  // Starts all three; false when the host did not come up on its port.
  bool Start() {
    const int base = TestPortBase();
    host.run = std::make_unique<ProgramRun>(host.folder.path(), host.locks.path(), "host Circuit\nstart\n" + Reports(),
                                            std::vector<std::string>{"trace=1", "+portstart", std::to_string(base)});
    if (!host.run->WaitForTrace("network state 2")) return false;
    // The command line's port holds over the profile's options file.
    if (HostedPort(host.Trace()) != base) return false;
    for (int n = 0; n < 2; ++n) {
      const std::string script = "join 127.0.0.1:" + std::to_string(base) + "\njoinwait 60\nstart\n" + Reports();
      clients[n].run = std::make_unique<ProgramRun>(
          clients[n].folder.path(), clients[n].locks.path(), script,
          std::vector<std::string>{"trace=1", "+portstart", std::to_string(base + 100 * (n + 1)), "+name",
                                   "Client " + std::to_string(n + 1)});
      // The second comes once the first has its slot, so the first sees
      // what happens to the second however slowly the machine runs.
      if (n == 0 && !clients[0].run->WaitForTrace("Received server verify")) return false;
    }
    return true;
  }
  std::string Traces() const {
    return "--- host:\n" + host.Trace() + "--- client 1:\n" + clients[0].Trace() + "--- client 2:\n" +
           clients[1].Trace();
  }
  // Each program ends on the signal (mid-script: it says so and exits
  // non-zero) without a crash or a sanitizer's report.
  void StopAll() {
    for (Machine* machine : {&clients[0], &clients[1], &host}) {
      machine->run->Signal(SIGTERM);
      EXPECT_NE(machine->run->Wait(), -1) << machine->run->Errors();
      EXPECT_FALSE(Contains(machine->run->Errors(), "Sanitizer")) << machine->run->Errors();
      EXPECT_FALSE(Contains(machine->run->Errors(), "runtime error")) << machine->run->Errors();
    }
  }

  Machine host;
  Machine clients[2];
};

// The key bytes of the server verify that the host sent to a slot, and that
// the client received: "(slot S, key AA BB)".
std::string VerifyText(const std::string& trace, const char* prefix) {
  std::smatch match;
  const std::regex verify(std::string(prefix) + " \\((slot [0-9]+, key [0-9A-F]{2} [0-9A-F]{2})\\)");
  return std::regex_search(trace, match, verify) ? std::string(match[1]) : std::string();
}

TEST(NetworkSessionTest, TwoClientsJoinAHostThroughTheFrontEndTakeTheFirstFreeSlotsAndListTheSameNodes) {
  ThreeMachines session;
  ASSERT_TRUE(session.Start()) << session.host.Trace() << session.host.run->Errors();

  // Every node lists the same three nodes with the same slots.
  const bool agreed = WaitAMinuteUntil([&] {
    const NetReport host = LastReport(session.host.Trace());
    const NetReport first = LastReport(session.clients[0].Trace());
    const NetReport second = LastReport(session.clients[1].Trace());
    return first.state == 3 && second.state == 3 && host.nodes == 3 && host.list == first.list &&
           host.list == second.list && first.slot >= 0 && second.slot >= 0 &&
           Contains(host.list, ":" + std::to_string(first.slot) + ":Client 1") &&
           Contains(host.list, ":" + std::to_string(second.slot) + ":Client 2");
  });
  ASSERT_TRUE(agreed) << session.Traces();

  const NetReport host = LastReport(session.host.Trace());
  const NetReport first = LastReport(session.clients[0].Trace());
  const NetReport second = LastReport(session.clients[1].Trace());
  // Distinct driver slots; on a fresh host every slot has been free equally
  // long, so the lowest come first.
  const std::set<int> taken{host.slot, first.slot, second.slot};
  EXPECT_EQ(taken, (std::set<int>{0, 1, 2})) << host.list;
  for (const int slot : {first.slot, second.slot}) {
    EXPECT_GE(slot, 0);
    EXPECT_LE(slot, 70);
  }

  // Each client's server verify carries the key bytes the host sent it.
  const std::string hostTrace = session.host.Trace();
  for (Machine& client : session.clients) {
    const std::string received = VerifyText(client.Trace(), "Received server verify");
    ASSERT_FALSE(received.empty()) << client.Trace();
    EXPECT_TRUE(Contains(hostTrace, "(" + received + ")")) << received << "\n" << hostTrace;
  }
  EXPECT_NE(VerifyText(hostTrace, "Server verify to node [0-9]+"), "") << hostTrace;

  // Every node has its name: the host, started without "+name", the
  // profile's.
  for (std::size_t at = 0; at <= host.list.size();) {
    const std::size_t end = std::min(host.list.find(',', at), host.list.size());
    const std::string entry = host.list.substr(at, end - at);
    EXPECT_NE(entry.back(), ':') << host.list;
    at = end + 1;
  }
  // Every node races on the host's track, whatever its own profile names.
  for (Machine* node : {&session.host, &session.clients[0], &session.clients[1]})
    EXPECT_TRUE(Contains(node->Trace(), kSessionTrack)) << node->Trace();

  session.StopAll();
}

// A client whose terrain data differs from the host's: what the host's
// mismatch response makes of it, seen on every node.
struct MismatchCase {
  int policy;
  bool kicked;
};

class NetworkMismatchTest : public testing::TestWithParam<MismatchCase> {};

TEST_P(NetworkMismatchTest, AClientWithOtherTerrainDataIsTreatedAsTheHostsPolicySays) {
  const MismatchCase& c = GetParam();
  ThreeMachines session("Mismatch Response=\"" + std::to_string(c.policy) + "\"\n", true);
  ASSERT_TRUE(session.Start()) << session.host.Trace() << session.host.run->Errors();
  Machine* nodes[] = {&session.host, &session.clients[0], &session.clients[1]};
  const std::string announced =
      std::string("Client 2 \"Terrain\" mismatch") + (c.policy == 0 ? ": server allows mismatches" : "");

  if (c.kicked) {
    ASSERT_TRUE(WaitAMinuteUntil([&] {
      return Contains(session.host.Trace(), "Client 2 was removed from the game: Mismatch Detected") &&
             Contains(session.clients[0].Trace(), "Client 2 was removed from the game: Mismatch Detected") &&
             Contains(session.clients[1].Trace(), "You have been booted: Mismatch Detected");
    })) << session.Traces();
    // Gone from the host's and the other client's node lists.
    EXPECT_TRUE(WaitAMinuteUntil([&] {
      const NetReport host = LastReport(session.host.Trace());
      const NetReport first = LastReport(session.clients[0].Trace());
      return host.nodes == 2 && first.nodes == 2 && host.list == first.list && !Contains(host.list, "Client 2");
    })) << session.Traces();
  } else {
    ASSERT_TRUE(WaitAMinuteUntil([&] {
      for (Machine* node : nodes)
        if (!Contains(node->Trace(), announced)) return false;
      return true;
    })) << session.Traces();
    // Two more seconds of reports: the client stays and nobody is removed.
    const std::size_t reports = session.host.Trace().size();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_GT(session.host.Trace().size(), reports);
    EXPECT_EQ(LastReport(session.host.Trace()).nodes, 3) << session.Traces();
    EXPECT_EQ(LastReport(session.clients[1].Trace()).state, 3) << session.Traces();
    for (Machine* node : nodes) EXPECT_FALSE(Contains(node->Trace(), "Mismatch Detected")) << session.Traces();
  }
  // The first client's own data matches: never named.
  for (Machine* node : nodes) EXPECT_FALSE(Contains(node->Trace(), "Client 1 \"")) << session.Traces();
  session.StopAll();
}

// A session with a password: a client with another password is refused
// "Bad password."; one with the right password but without the session's
// track joins, is told which track it lacks and does not start. No program
// traces either password, even at trace level 2.
TEST(NetworkSessionTest, PasswordsStayOutOfTracesAndAClientWithoutTheSessionsTrackDoesNotStart) {
  constexpr const char* kPassword = "hunter22x";
  constexpr const char* kWrongPassword = "hunter23y";
  Machine host;
  Machine trackless("", kOtherTrack);
  std::filesystem::remove_all(trackless.folder / "GameData/Locations/KestrelRidge");
  Machine wrong;
  const int base = TestPortBase();
  host.run = std::make_unique<ProgramRun>(
      host.folder.path(), host.locks.path(), std::string("host Circuit ") + kPassword + "\nstart\n" + Reports(),
      std::vector<std::string>{"trace=2", "+portstart", std::to_string(base)});
  ASSERT_TRUE(host.run->WaitForTrace("network state 2")) << host.Trace() << host.run->Errors();
  const std::string address = "127.0.0.1:" + std::to_string(base);
  const auto client = [&](Machine& machine, const char* password, const char* name, int offset, const char* then) {
    machine.run = std::make_unique<ProgramRun>(
        machine.folder.path(), machine.locks.path(),
        "join " + address + " " + password + "\njoinwait 60\nnetreport\n" + then,
        std::vector<std::string>{"trace=2", "+portstart", std::to_string(base + offset), "+name", name, "+password",
                                 password});
  };
  client(wrong, kWrongPassword, "Wrong", 100, "quit\n");
  client(trackless, kPassword, "Trackless", 200, "start\nquit\n");

  EXPECT_EQ(wrong.run->Wait(), 0) << wrong.run->Errors();
  EXPECT_TRUE(Contains(wrong.Trace(), "join failed: Bad password.")) << wrong.Trace();

  // Joined, then refused at the start with the track it lacks.
  EXPECT_EQ(trackless.run->Wait(), 1) << trackless.run->Errors();
  EXPECT_EQ(LastReport(trackless.Trace()).state, 3) << trackless.Trace();
  const std::string refusal = "Cannot find the current track (or SKM mismatch): KestrelRidge.SCN";
  EXPECT_TRUE(Contains(trackless.run->Errors(), refusal)) << trackless.run->Errors();
  EXPECT_TRUE(Contains(trackless.run->Errors(), "the tracks here are: PortHalloran")) << trackless.run->Errors();
  EXPECT_FALSE(Contains(trackless.Trace(), "Network session: the session's track")) << trackless.Trace();
  // Gone from the host's list.
  EXPECT_TRUE(WaitAMinuteUntil([&] { return LastReport(host.Trace()).nodes == 1; })) << host.Trace();

  host.run->Signal(SIGTERM);
  EXPECT_NE(host.run->Wait(), -1) << host.run->Errors();
  for (Machine* machine : {&host, &trackless, &wrong}) {
    EXPECT_FALSE(Contains(machine->run->Errors(), "Sanitizer")) << machine->run->Errors();
    for (const char* secret : {kPassword, kWrongPassword}) {
      EXPECT_FALSE(Contains(machine->Trace(), secret)) << machine->Trace();
      EXPECT_FALSE(Contains(machine->run->Errors(), secret)) << machine->run->Errors();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Policies, NetworkMismatchTest,
                         testing::Values(MismatchCase{2, true}, MismatchCase{0, false}),
                         [](const testing::TestParamInfo<MismatchCase>& info) {
                           return "Policy" + std::to_string(info.param.policy);
                         });

}  // namespace
