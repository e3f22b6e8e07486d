// A network weekend between real programs on 127.0.0.1, each headless in a
// folder of its own and started by the automatic start (Config.ini
// [AUTOLAUNCH] Mode=MultiServer with "+host", Mode=MultiClient with the
// host's address): a dedicated host that drives no car, computer cars, and
// clients whose cars their AI drivers take over. The bad paths end every
// program with its text and an exit status, never a hang; the test kills
// whatever is still running when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "networkprogram.h"
#include "raceresults.h"
#include "replayplayback.h"
#include "testports.h"

namespace {

// Every program of the race allows its cars to be handed to their AI
// drivers, and the host tops its field up with two computer cars.
constexpr const char* kServerOptions = "Minimum AI=\"2\"\nAllow AI Toggle=\"1\"\n";

struct Machine : NetworkProgram {
  Machine(const char* mode, bool spectator, const std::string& address)
      : NetworkProgram(mode, spectator, address, kServerOptions) {}
};

// A dedicated host waiting for `clients` clients; its port once its
// session is open (0 when it did not open).
int StartHost(Machine& host, int clients, const std::vector<std::string>& extra = {},
              const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  std::vector<std::string> args{"trace=1", "+host", "clients=" + std::to_string(clients), "+portstart",
                                std::to_string(TestPortBase())};
  args.insert(args.end(), extra.begin(), extra.end());
  host.Start(args, environment);
  if (!WaitUntil([&] { return Contains(host.Trace(), "Opening PortHalloran"); })) return 0;
  return HostedPort(host.Trace());
}

std::vector<std::string> ClientArgs(int port, int n) {
  return {"trace=1", "+name", "Client" + std::to_string(n), "+portstart", std::to_string(port + 100 * n)};
}

std::string Address(int port) { return "127.0.0.1:" + std::to_string(port); }

void ExpectNoSanitizerReport(Machine& machine) {
  EXPECT_FALSE(Contains(machine.run->Errors(), "Sanitizer")) << machine.run->Errors();
  EXPECT_FALSE(Contains(machine.run->Errors(), "runtime error")) << machine.run->Errors();
}

TEST(NetworkRaceTest, AClientWithoutAServerAddressSaysSoAndExitsNonZero) {
  Machine client("MultiClient", false, "");
  client.Start({"trace=1"});
  EXPECT_EQ(client.WaitForExit(60), 1) << client.run->Errors();
  EXPECT_TRUE(Contains(client.run->Errors(), "MultiClient needs a server address")) << client.run->Errors();
  EXPECT_FALSE(Contains(client.Trace(), "Quick race")) << client.Trace();
}

// The host killed while a client is in its session: the client shows
// "Connection lost", goes back to the main menu and ends non-zero within
// seconds; a second client that comes once the race has begun is refused.
TEST(NetworkRaceTest, TheHostKilledLeavesItsClientAtTheMainMenuAndALateClientIsRefused) {
  Machine host("MultiServer", true, "");
  const int port = StartHost(host, 1);
  ASSERT_NE(port, 0) << host.Trace() << host.run->Errors();
  Machine client("MultiClient", false, Address(port));
  client.Start(ClientArgs(port, 1));
  ASSERT_TRUE(WaitUntil([&] { return Contains(host.Trace(), "moving to session type 10"); }))
      << host.Trace() << client.Trace();

  Machine late("MultiClient", false, Address(port));
  late.Start(ClientArgs(port, 2));
  EXPECT_EQ(late.WaitForExit(120), 1) << late.Trace() << late.run->Errors();
  EXPECT_TRUE(Contains(late.Trace(), "join failed: Current session closed.")) << late.Trace();

  host.run->Signal(SIGKILL);
  host.run->Wait();
  const auto killed = std::chrono::steady_clock::now();
  EXPECT_EQ(client.WaitForExit(60), 1) << client.Trace() << client.run->Errors();
  // The transport notices at once; "Connection lost" shows for five
  // seconds before the main menu.
  EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(40));
  EXPECT_TRUE(Contains(client.Trace(), "Session notice: Connection lost")) << client.Trace();
  EXPECT_TRUE(Contains(client.run->Errors(), "the network session was lost; back at the main menu"))
      << client.run->Errors();
  for (Machine* machine : {&client, &late}) ExpectNoSanitizerReport(*machine);
}

// The drivers and cars of the last results table a program printed, in
// finishing order.
std::vector<std::string> FinishingOrder(const std::string& output) {
  static const std::regex row(R"(^ *[0-9]+  (.{23})  (.{25})  )");
  std::vector<std::string> order;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Place  Driver", 0) == 0) order.clear();
    std::smatch match;
    if (!std::regex_search(line, match, row)) continue;
    std::string driver = match[1];
    std::string car = match[2];
    driver.erase(driver.find_last_not_of(' ') + 1);
    car.erase(car.find_last_not_of(' ') + 1);
    order.push_back(driver + " / " + car);
  }
  return order;
}

// The file a program named on its standard output after `mark` (the last
// such line), as a full path; "" without one.
std::string NamedFile(const Machine& machine, const std::string& mark) {
  const std::string output = machine.run->Output();
  const std::size_t line = output.rfind(mark);
  if (line == std::string::npos) return "";
  const std::size_t end = output.find('\n', line);
  const std::string name = output.substr(line + mark.size(), end == std::string::npos ? end : end - line - mark.size());
  return std::filesystem::path(name).is_absolute() ? name : (machine.folder / name);
}

std::vector<DriverResult> ResultsOf(const Machine& machine) {
  const std::string file = NamedFile(machine, "Results file: ");
  EXPECT_TRUE(std::filesystem::exists(file)) << machine.run->Output();
  return std::filesystem::exists(file) ? ParseRace(ReadWholeFile(file)) : std::vector<DriverResult>{};
}

std::vector<DriverResult> InFinishingOrder(std::vector<DriverResult> drivers) {
  std::sort(drivers.begin(), drivers.end(),
            [](const DriverResult& a, const DriverResult& b) { return a.position < b.position; });
  return drivers;
}

// Every program's trace and errors, for a disagreement that may have begun
// on any machine.
std::string EveryTrace(const Machine& host, const std::vector<std::unique_ptr<Machine>>& clients) {
  std::string all = "=== host\n" + host.Everything();
  for (std::size_t c = 0; c < clients.size(); ++c)
    all += "\n=== client " + std::to_string(c + 1) + "\n" + clients[c]->Everything();
  return all;
}

// The host's results hold every client's driver and the computer cars, each
// with a finish status, in places 1..n; every client's results give the
// same drivers in the same places with the same lap counts, and its own
// driver's lap times agree with the host's within `tolerance` seconds.
void ExpectTheSameResults(const Machine& host, const std::vector<std::unique_ptr<Machine>>& clients,
                          double tolerance) {
  const std::vector<DriverResult> hosted = InFinishingOrder(ResultsOf(host));
  ASSERT_EQ(hosted.size(), clients.size() + 2) << host.run->Output();
  for (std::size_t n = 0; n < hosted.size(); ++n) {
    EXPECT_EQ(hosted[n].position, static_cast<int>(n) + 1) << hosted[n].name;
    EXPECT_EQ(hosted[n].finishStatus, "Finished Normally") << hosted[n].name << "\n" << EveryTrace(host, clients);
  }
  for (std::size_t c = 0; c < clients.size(); ++c) {
    const std::string driver = "Client" + std::to_string(c + 1);
    SCOPED_TRACE(driver);
    const auto own = [&](const DriverResult& result) { return result.name == driver; };
    const auto onHost = std::find_if(hosted.begin(), hosted.end(), own);
    ASSERT_NE(onHost, hosted.end()) << host.run->Output();
    const std::vector<DriverResult> seen = InFinishingOrder(ResultsOf(*clients[c]));
    ASSERT_EQ(seen.size(), hosted.size()) << clients[c]->Everything();
    for (std::size_t n = 0; n < hosted.size(); ++n) {
      EXPECT_EQ(seen[n].name, hosted[n].name) << "place " << n + 1;
      EXPECT_EQ(seen[n].laps, hosted[n].laps) << seen[n].name;
      EXPECT_EQ(seen[n].finishStatus, hosted[n].finishStatus) << seen[n].name;
    }
    const auto onClient = std::find_if(seen.begin(), seen.end(), own);
    ASSERT_NE(onClient, seen.end());
    ASSERT_EQ(onClient->lapList.size(), onHost->lapList.size());
    ASSERT_FALSE(onHost->lapList.empty());
    for (std::size_t lap = 0; lap < onHost->lapList.size(); ++lap) {
      EXPECT_GT(onHost->lapList[lap].time, 0.0) << "lap " << lap + 1;
      EXPECT_NEAR(onClient->lapList[lap].time, onHost->lapList[lap].time, tolerance) << "lap " << lap + 1;
    }
  }
}

// A dedicated host and `count` clients with the session guarded by a
// password, all of them datagrams through the faults `faults` ("" for a
// clean link). Every program exits 0 and nobody is kicked or retires.
struct NetworkRace {
  NetworkRace(int count, const std::string& faults) {
    std::vector<std::pair<std::string, std::string>> environment;
    if (!faults.empty()) environment.emplace_back("VELORA_NET_FAULTS", faults);
    port = StartHost(host, count, {"+password", kPassword}, environment);
    if (port == 0) return;
    for (int n = 1; n <= count; ++n) {
      clients.push_back(std::make_unique<Machine>("MultiClient", false, Address(port)));
      std::vector<std::string> args = ClientArgs(port, n);
      args.insert(args.end(), {"+password", kPassword});
      clients.back()->Start(args, environment);
    }
    hostStatus = host.WaitForExit(600);
    for (auto& client : clients) clientStatus.push_back(client->WaitForExit(60));
  }
  std::vector<Machine*> Machines() {
    std::vector<Machine*> machines{&host};
    for (auto& client : clients) machines.push_back(client.get());
    return machines;
  }

  static constexpr const char* kPassword = "hunter42q";
  Machine host{"MultiServer", true, ""};
  std::vector<std::unique_ptr<Machine>> clients;
  int port = 0;
  int hostStatus = -1;
  std::vector<int> clientStatus;
};

void ExpectEveryProgramFinished(NetworkRace& race) {
  ASSERT_NE(race.port, 0) << race.host.Trace() << race.host.run->Errors();
  EXPECT_EQ(race.hostStatus, 0) << race.host.Trace() << race.host.run->Errors();
  for (std::size_t n = 0; n < race.clients.size(); ++n)
    EXPECT_EQ(race.clientStatus[n], 0) << race.clients[n]->Trace() << race.clients[n]->run->Errors();
  // The clients leave once the race is over, not before.
  const std::string hostTrace = race.host.Trace();
  EXPECT_LT(hostTrace.find("Race over:"), hostTrace.find("has left the game")) << hostTrace;
  for (Machine* machine : race.Machines()) {
    EXPECT_FALSE(Contains(machine->Trace(), "was removed from the game")) << machine->Trace();
    EXPECT_FALSE(Contains(machine->run->Output(), "Retired")) << machine->run->Output();
    ExpectNoSanitizerReport(*machine);
  }
  // Every client shows the same field as the host, its computer cars among
  // it with their own vehicles, in the same order.
  const std::vector<std::string> order = FinishingOrder(race.host.run->Output());
  EXPECT_EQ(order.size(), race.clients.size() + 2) << race.host.run->Output();
  for (auto& client : race.clients) EXPECT_EQ(FinishingOrder(client->run->Output()), order) << client->run->Output();
}

// No file a program wrote (its user folder, the results, the replays, its
// standard and error output) holds the session's password.
void ExpectThePasswordNowhere(NetworkRace& race) {
  for (Machine* machine : race.Machines()) {
    EXPECT_FALSE(Contains(machine->run->Output(), NetworkRace::kPassword));
    EXPECT_FALSE(Contains(machine->run->Errors(), NetworkRace::kPassword));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine->folder.path())) {
      if (!entry.is_regular_file()) continue;
      if (entry.last_write_time() < machine->started) continue;
      ++files;
      EXPECT_FALSE(Contains(ReadWholeFile(entry.path()), NetworkRace::kPassword)) << entry.path();
    }
    EXPECT_GT(files, 0);
  }
}

TEST(NetworkRaceTest, OneClientRacesTheHostsComputerCarsToTheFlag) {
  NetworkRace race(1, "");
  ExpectEveryProgramFinished(race);
  ExpectTheSameResults(race.host, race.clients, 0.1);
}

// The acceptance race with three clients on a clean link; no file holds the
// password; the host's replay then plays back exactly, and each client's
// replay gives the lap times of its results.
TEST(NetworkRaceTest, ThreeClientsRaceTheHostsComputerCarsAndEveryProgramExitsZero) {
  NetworkRace race(3, "");
  ExpectEveryProgramFinished(race);
  ExpectTheSameResults(race.host, race.clients, 0.1);
  ExpectThePasswordNowhere(race);
  const std::string replay = NamedFile(race.host, "Replay: saved as ");
  ASSERT_TRUE(std::filesystem::exists(replay)) << race.host.run->Output();
  ExpectReplayPlaysBack(race.host.folder.path(), race.host.locks.path(), replay,
                        NamedFile(race.host, "Results file: "));
  // A client's replay read out at its end: the lap times of its own results
  // file, whose order is the host's (checked above).
  for (auto& client : race.clients) {
    SCOPED_TRACE(client->run->Output());
    const std::string trace = client->folder / "played.txt";
    ASSERT_TRUE(PlayReplay(client->folder.path(), client->locks.path(), NamedFile(*client, "Replay: saved as "),
                           "0.25", trace));
    const ReplayCheckRun timing = RunReplayCheck("timing", trace, NamedFile(*client, "Results file: "));
    EXPECT_EQ(timing.status, 0) << timing.output;
  }
}

// The same race with datagrams lost and late: it still runs to the flag with
// everybody in it, and the machines agree on the results.
TEST(NetworkRaceTest, ThreeClientsOnALossyLinkFinishAndAgree) {
  NetworkRace race(3, "loss=0.05,latency=60,jitter=30,seed=7");
  ExpectEveryProgramFinished(race);
  ExpectTheSameResults(race.host, race.clients, 0.25);
}

// A client killed once the race is under way: the host names the driver
// that left and keeps his car in the garage, and the host and the other
// client finish the race and exit 0.
TEST(NetworkRaceTest, ClientKilledMidRaceLeavesTheOthersToFinish) {
  Machine host("MultiServer", true, "");
  const int port = StartHost(host, 2);
  ASSERT_NE(port, 0) << host.Trace() << host.run->Errors();
  Machine stays("MultiClient", false, Address(port));
  stays.Start(ClientArgs(port, 1));
  Machine killed("MultiClient", false, Address(port));
  killed.Start(ClientArgs(port, 2));
  // The race watch's opening line: the race session runs; a few seconds on,
  // the cars are under way.
  ASSERT_TRUE(WaitUntil([&] { return Contains(killed.Trace(), ", AI strength "); }, 300))
      << host.Trace() << killed.Trace();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  killed.run->Signal(SIGKILL);
  killed.run->Wait();

  EXPECT_EQ(host.WaitForExit(600), 0) << host.Trace() << host.run->Errors();
  EXPECT_EQ(stays.WaitForExit(60), 0) << stays.Trace() << stays.run->Errors();
  EXPECT_TRUE(Contains(host.Trace(), "Client2 has left the game")) << host.Trace();
  EXPECT_TRUE(Contains(host.run->Output(), "Client1")) << host.run->Output();
  for (Machine* machine : {&host, &stays}) ExpectNoSanitizerReport(*machine);
}

}  // namespace
