// Three programs on one machine, each headless in a folder of its own: a
// host and two clients that join it through the front end's join button
// over 127.0.0.1, load the session and list the same three nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

// A port range of this test process's own, so runs side by side rarely meet.
int BasePort() { return 40000 + static_cast<int>(getpid() % 40) * 500; }

struct Machine {
  Machine() { std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive); }
  TempFolder folder;
  TempFolder locks;
  std::unique_ptr<ProgramRun> run;
};

// The port the host's trace names, or 0.
int HostedPort(const std::string& trace) {
  std::smatch match;
  static const std::regex hosted("hosting \"[^\"]*\" for [0-9]+ players on port ([0-9]+)");
  return std::regex_search(trace, match, hosted) ? std::stoi(match[1]) : 0;
}

std::string ClientScript(int port) {
  std::string script = "join 127.0.0.1:" + std::to_string(port) + "\njoinwait 60\nstart\n";
  for (int n = 0; n < 12; ++n) script += "run 10\nnetreport\n";
  return script + "report\nhold\n";
}

TEST(NetworkSessionTest, TwoClientsJoinAHostThroughTheFrontEndAndListTheSameNodes) {
  Machine host;
  Machine clients[2];
  const int base = BasePort();
  host.run = std::make_unique<ProgramRun>(host.folder.path(), host.locks.path(), "host Circuit\nstart\nrun 5\nnetreport\nhold\n",
                                          std::vector<std::string>{"trace=1", "+portstart", std::to_string(base)});
  ASSERT_TRUE(host.run->WaitForTrace("network state 2")) << host.run->TraceText() << host.run->Errors();
  const int port = HostedPort(host.run->TraceText());
  ASSERT_GT(port, 0) << host.run->TraceText();

  for (int n = 0; n < 2; ++n) {
    const std::string name = "Client " + std::to_string(n + 1);
    clients[n].run = std::make_unique<ProgramRun>(
        clients[n].folder.path(), clients[n].locks.path(), ClientScript(port),
        std::vector<std::string>{"trace=1", "+portstart", std::to_string(base + 100 * (n + 1)), "+name", name});
  }
  for (Machine& client : clients) {
    ASSERT_TRUE(client.run->WaitForTrace("Front end: state")) << client.run->TraceText() << client.run->Errors();
    const std::string trace = client.run->TraceText();
    EXPECT_NE(trace.find("Front end: joined"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Sending server OK request"), std::string::npos) << trace;
  }
  for (Machine& client : clients) {
    const std::string trace = client.run->TraceText();
    EXPECT_NE(trace.find("network state 3 slot"), std::string::npos) << trace;
  }
  // The later of the two to join lists all three nodes (the earlier one
  // holds in the session meanwhile).
  const std::string first = clients[0].run->TraceText();
  const std::string second = clients[1].run->TraceText();
  EXPECT_TRUE(first.find("nodes 3") != std::string::npos || second.find("nodes 3") != std::string::npos)
      << first << second;

  for (Machine& client : clients) client.run->Signal(SIGTERM);
  for (Machine& client : clients) EXPECT_EQ(client.run->Wait(), 0) << client.run->Errors();
  host.run->Signal(SIGTERM);
  EXPECT_EQ(host.run->Wait(), 0) << host.run->Errors();
}

}  // namespace
