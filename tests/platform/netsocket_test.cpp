/*
 * Checks datagram sockets over loopback, the mapping of errno values to socket errors, and the
 * waker that ends a wait from another thread. Sockets are opened first, then bound where a known
 * address is needed. Results come back as a status, with sizes and ports written through pointers.
 */
#include "platform/netsocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/waker.h"

namespace {

using platform::NetSocket;
using platform::SocketError;

TEST(NetSocket, PortSearchSkipsTakenPorts) {
  NetSocket first, second;
  ASSERT_TRUE(first.Open(NetSocket::Kind::kDatagram).Ok());
  // Port 0 lets the system pick a free port, which is read back below; a fixed number might
  // already be in use.
  ASSERT_TRUE(first.Bind({platform::kLoopbackIp, 0}).Ok());
  const std::uint16_t taken = first.LocalAddress().port;
  ASSERT_TRUE(second.Open(NetSocket::Kind::kDatagram).Ok());
  std::uint16_t bound = 0;
  const platform::SocketStatus status = second.BindFromPort(taken, 100, &bound);
  ASSERT_TRUE(status.Ok()) << platform::SocketErrorDescription(status);
  EXPECT_GT(bound, taken);
  NetSocket third;
  ASSERT_TRUE(third.Open(NetSocket::Kind::kDatagram).Ok());
  // A search of one port has nowhere to go from the taken one, so the bind error comes through.
  // The port pointer may be null.
  EXPECT_EQ(third.BindFromPort(taken, 1, nullptr).error, SocketError::kAddressInUse);
}

TEST(NetSocket, ADatagramLargerThanTheBufferWaitsForALargerOne) {
  NetSocket receiver, sender;
  ASSERT_TRUE(receiver.Open(NetSocket::Kind::kDatagram).Ok());
  ASSERT_TRUE(receiver.Bind({platform::kLoopbackIp, 0}).Ok());
  ASSERT_TRUE(sender.Open(NetSocket::Kind::kDatagram).Ok());
  const std::vector<std::uint8_t> bytes(3000, 9);
  std::size_t sent = 0;
  ASSERT_TRUE(sender.SendTo(bytes.data(), bytes.size(), receiver.LocalAddress(), &sent).Ok());
  std::vector<std::uint8_t> buffer(1024);
  std::size_t received = 0;
  // Starts as kWouldBlock so that the loop is entered. It polls up to 1000 times with a pause of 1
  // ms, which bounds the wait at roughly a second or a little more.
  platform::SocketStatus status{SocketError::kWouldBlock, EAGAIN};
  for (int i = 0; i < 1000 && status.error == SocketError::kWouldBlock; ++i) {
    status = receiver.ReceiveFrom(buffer.data(), buffer.size(), &received, nullptr);
    if (status.error == SocketError::kWouldBlock) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(status.error, SocketError::kMessageSize);
  // The size reported is that of the whole datagram, not of the 1024-byte buffer, so a caller
  // knows how much room to make.
  EXPECT_EQ(received, 3000u);
  buffer.resize(4096);
  ASSERT_TRUE(receiver.ReceiveFrom(buffer.data(), buffer.size(), &received, nullptr).Ok());
  EXPECT_EQ(received, 3000u);
}

TEST(NetSocket, ErrnoMapsToTheTransportsErrors) {
  struct Case {
    int code;
    SocketError error;
  };
  const Case cases[] = {{0, SocketError::kNone},
                        {EAGAIN, SocketError::kWouldBlock},
                        {ECONNRESET, SocketError::kConnectionReset},
                        {EADDRINUSE, SocketError::kAddressInUse},
                        {ENOBUFS, SocketError::kNoBuffers},
                        {EPIPE, SocketError::kShutdown},
                        {ELOOP, SocketError::kOther}};
  // ELOOP stands for the codes without an error of their own, which end up as kOther.
  for (const Case& c : cases) EXPECT_EQ(platform::SocketStatusFromErrno(c.code).error, c.error) << c.code;
  EXPECT_FALSE(platform::SocketErrorDescription(platform::SocketStatusFromErrno(ECONNRESET)).empty());
}

TEST(Waker, AWakeEndsTheWaitAtOnce) {
  platform::Waker waker;
  EXPECT_FALSE(waker.Wait(0));
  waker.Wake();
  EXPECT_TRUE(waker.Wait(10000));  // returns at once: the wake came first
  std::thread other([&] { waker.Wake(); });
  // Passes whether the thread wakes before or during the wait.
  EXPECT_TRUE(waker.Wait(10000));
  other.join();
}

}  // namespace
