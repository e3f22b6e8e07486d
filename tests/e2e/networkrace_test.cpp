// A network weekend between real programs on 127.0.0.1, each headless in a
// folder of its own and started by the automatic start (Config.ini
// [AUTOLAUNCH] Mode=MultiServer with "+host", Mode=MultiClient with the
// host's address): a dedicated host that drives no car, computer cars, and
// clients whose cars their AI drivers take over. The bad paths end every
// program with its text and an exit status, never a hang; the test kills
// whatever is still running when it ends.
#include <gtest/gtest.h>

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
int StartHost(Machine& host, int clients, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"trace=1", "+host", "clients=" + std::to_string(clients), "+portstart",
                                std::to_string(TestPortBase())};
  args.insert(args.end(), extra.begin(), extra.end());
  host.Start(args);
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

// A dedicated host and `count` clients race on a clean link, the session
// guarded by a password: every program exits 0, each client's driver is in
// the host's results, every client lists the same cars and drivers in the
// same order, nobody retires and the password reaches no trace.
void RaceToTheFlag(int count) {
  constexpr const char* kPassword = "hunter42q";
  Machine host("MultiServer", true, "");
  const int port = StartHost(host, count, {"+password", kPassword});
  ASSERT_NE(port, 0) << host.Trace() << host.run->Errors();
  std::vector<std::unique_ptr<Machine>> clients;
  for (int n = 1; n <= count; ++n) {
    clients.push_back(std::make_unique<Machine>("MultiClient", false, Address(port)));
    std::vector<std::string> args = ClientArgs(port, n);
    args.insert(args.end(), {"+password", kPassword});
    clients.back()->Start(args);
  }
  EXPECT_EQ(host.WaitForExit(600), 0) << host.Trace() << host.run->Errors();
  for (auto& client : clients) EXPECT_EQ(client->WaitForExit(60), 0) << client->Trace() << client->run->Errors();
  const std::string hostOutput = host.run->Output();
  for (int n = 1; n <= count; ++n) EXPECT_TRUE(Contains(hostOutput, "Client" + std::to_string(n))) << hostOutput;
  EXPECT_FALSE(Contains(hostOutput, "Retired")) << hostOutput;
  // Every client shows the same field, the host's computer cars among it
  // with their own vehicles, in the same order, with nobody retired.
  const std::vector<std::string> order = FinishingOrder(hostOutput);
  EXPECT_EQ(order.size(), static_cast<std::size_t>(count) + 2) << hostOutput;
  for (auto& client : clients) {
    const std::string output = client->run->Output();
    EXPECT_EQ(FinishingOrder(output), order) << output;
    EXPECT_FALSE(Contains(output, "Retired")) << output;
  }
  std::vector<Machine*> machines{&host};
  for (auto& client : clients) machines.push_back(client.get());
  for (Machine* machine : machines) {
    EXPECT_FALSE(Contains(machine->Trace(), kPassword));
    EXPECT_FALSE(Contains(machine->run->Errors(), kPassword));
    ExpectNoSanitizerReport(*machine);
  }
}

TEST(NetworkRaceTest, OneClientRacesTheHostsComputerCarsToTheFlag) { RaceToTheFlag(1); }

// The acceptance race with three clients.
TEST(NetworkRaceTest, ThreeClientsRaceTheHostsComputerCarsAndEveryProgramExitsZero) { RaceToTheFlag(3); }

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
