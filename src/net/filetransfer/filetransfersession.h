#pragma once
// What file transfer needs of the network session: its role, the node ids,
// the address the transport knows a node by, and a way to send a session
// record to one node.
#include <cstdint>

struct VehicleMessage;

class FileTransferSession {
 public:
  virtual ~FileTransferSession() = default;

  // Hosting a session (connection state 1 or 2).
  virtual bool IsHosting() = 0;
  virtual std::int32_t LocalNodeId() = 0;
  virtual std::int32_t HostNodeId() = 0;
  // The node's IPv4 address in host order (127.0.0.1 is 0x7F000001); 0 when
  // the transport does not list it.
  virtual std::uint32_t NodeAddress(std::int32_t node) = 0;
  // A forced session record (class 3) of this machine, stamped with the
  // session time; the payload is filled by the caller.
  virtual VehicleMessage SessionRecord(int type, int length) = 0;
  // Sends it to one node on the reliable stream.
  virtual void SendToNode(const VehicleMessage& record, std::int32_t node) = 0;
};
