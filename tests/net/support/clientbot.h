#pragma once
// ClientBot: a scripted client of a network session, for the session tests.
// A real transport on 127.0.0.1 that joins a host, publishes whatever player
// record the test gives it (forgeries too), sends records in their wire form
// to the host or to another node, and keeps every record it receives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/messages/vehiclemessage.h"
#include "net/support/transportsession.h"
#include "profile/session/playernodeinfo.h"

class ClientBot {
 public:
  // options: e.g. a faulty datagram path for what the bot sends.
  explicit ClientBot(const EndpointOptions& options = {});
  ~ClientBot();
  ClientBot(const ClientBot&) = delete;
  ClientBot& operator=(const ClientBot&) = delete;

  // Joins the session at "127.0.0.1:port" and waits until it is joined.
  bool Join(const std::string& address);
  std::int32_t Node();
  // A driver's (participation 3), passenger's (2) or spectator's (0) record,
  // naming whatever slot and administrator level the test likes.
  static PlayerNodeInfo Record(const std::string& name, int participation, int slot = 255, int adminLevel = 0,
                               const char* vehicle = "A9GT");
  void Publish(const PlayerNodeInfo& record);
  // Sends a record to a node (the host: node 0); over the stream when its
  // delivery is 3.
  void Send(const VehicleMessage& record, std::int32_t node = 0);
  // Takes what has arrived into `received`.
  void Pump();
  // Pumps until a received record matches; false after the seconds.
  bool WaitFor(const std::function<bool(const VehicleMessage&)>& match, double seconds = 3.0);
  // The last received record of a kind; null when none came.
  const VehicleMessage* Last(int messageClass, int type) const;
  void Leave();

  std::vector<VehicleMessage> received;

 private:
  std::unique_ptr<Endpoint> endpoint_;
};
