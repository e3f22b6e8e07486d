#pragma once
// How the transport reports back to its user. Every call but OnAttach and
// OnDetach comes from the transport's worker thread, except the node
// enumeration, which runs on the caller's thread.
#include <cstdint>

namespace Flitwire {

struct SessionRecord;

class TransportListener {
 public:
  virtual ~TransportListener() = default;
  virtual void OnAttach() {}
  virtual void OnDetach() {}
  // A time request from a node: fill the time and up to `length` data bytes
  // (set `length` to the count); true makes the transport reply.
  virtual bool OnTimeRequest(int senderId, double* time, std::uint8_t* data, int* length) {
    (void)senderId, (void)time, (void)data, (void)length;
    return false;
  }
  virtual void OnJoinResult(bool joined, const char* hostAddress) { (void)joined, (void)hostAddress; }
  virtual void OnLog(const char* text, int level) { (void)text, (void)level; }
  virtual void OnSessionInfo(const SessionRecord& record) { (void)record; }
  virtual void OnNodeInfo(int index, int id, int kind, const std::uint8_t* data, int length) {
    (void)index, (void)id, (void)kind, (void)data, (void)length;
  }
  virtual void OnSendBufferFull(int nodeId) { (void)nodeId; }
};

}  // namespace Flitwire
