// Creating, suspending, resuming and destroying transports, with clients
// busy sending while their host goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "net/support/transportsession.h"
#include "net/transport/winsock.h"

namespace {

using Flitwire::Winsock;

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

TEST(TransportLifecycle, CreationChecksTheVersionAndAnIdleLeaveChangesNothing) {
  Flitwire::CreationRecord record;
  record.version = 2;
  EXPECT_EQ(Flitwire::Interface::Create(record), nullptr);

  auto endpoint = MakeEndpoint();
  ASSERT_NE(endpoint->transport, nullptr);
  const std::uint8_t data[3] = {1, 2, 3};
  endpoint->transport->SetLocalNodeData(data, sizeof data);
  std::uint8_t out[8];
  std::size_t length = 0;
  EXPECT_EQ(endpoint->transport->GetLocalNodeData(out, 2, &length), 1);  // too small: nothing copied
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(endpoint->transport->GetLocalNodeData(out, sizeof out, &length), 0);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(endpoint->transport->Leave(), 1);
  EXPECT_EQ(endpoint->transport->GetState(), Winsock::kIdle);
  EXPECT_EQ(endpoint->transport->GetLocalNodeData(out, sizeof out, &length), 1);
}

TEST(TransportLifecycle, SuspendedWorkerResumesAndHostingAfterJoiningStartsAfresh) {
  TransportSession session;
  ASSERT_TRUE(session.Join(1));
  Flitwire::Interface& client = *session.clients[0]->transport;
  EXPECT_TRUE(client.SuspendWorker());
  EXPECT_TRUE(client.SuspendWorker());
  EXPECT_TRUE(client.ResumeWorker());
  EXPECT_TRUE(client.ResumeWorker());
  const std::uint8_t data[2] = {4, 2};
  client.SetLocalNodeData(data, sizeof data);
  EXPECT_TRUE(WaitUntil([&] { return session.AllListsMatch(2); }));

  Flitwire::SessionRecord record;
  record.maxNodes = 4;
  ASSERT_EQ(client.Host(record, ""), 0);
  EXPECT_EQ(client.GetState(), Winsock::kHosting);
  EXPECT_EQ(session.clients[0]->Raw().GetNodeCount(), 1);
  EXPECT_TRUE(WaitUntil([&] { return session.host->Raw().GetNodeCount() == 1; }));
}

TEST(TransportLifecycle, DestroyWhileEightClientsSendLeavesNoThread) {
  const int before = ThreadCount();
  {
    TransportSession session;
    ASSERT_TRUE(session.Join(8));
    std::atomic<bool> hostGone{false};
    std::vector<std::thread> senders;
    for (auto& client : session.clients) {
      senders.emplace_back([&hostGone, endpoint = client.get()] {
        const std::uint8_t body[40] = {};
        int sent = 0;
        while (!hostGone || sent < 200) {
          endpoint->transport->Send(body, sizeof body, nullptr, sent % 2 == 0, 0, -1, false);
          endpoint->transport->Flush(0);
          ++sent;
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Each client is destroyed on the thread that drives it.
        Flitwire::Interface::Destroy(endpoint->transport);
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Flitwire::Interface::Destroy(session.host->transport);
    hostGone = true;
    for (std::thread& sender : senders) sender.join();
  }
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
