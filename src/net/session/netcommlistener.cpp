/*
 * Hands the transport's callbacks over to the network session and the trace. The time and node
 * callbacks load the session pointer once and work with that copy, and they do nothing once
 * OnDetach has cleared it.
 */
#include "net/session/netcommlistener.h"

#include "foundation/base/trace.h"

#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"

bool NetCommListener::OnTimeRequest(int /*senderId*/, double* time, std::uint8_t* data, int* length) {
  NetCommData* session = data_.load();
  if (session == nullptr) return false;
  *time = session->clock.load();
  // The session type is written only if the buffer has room for its byte; the clock is given
  // either way.
  if (*length >= 1) {
    data[0] = static_cast<std::uint8_t>(session->sessionType.load());
    *length = 1;
  }
  return true;
}

void NetCommListener::OnNodeInfo(int index, int id, int kind, const std::uint8_t* data, int length) {
  if (NetCommData* session = data_.load()) session->net.OnNodeInfo(index, id, kind, data, length);
}

void NetCommListener::OnLog(const char* text, int level) {
  constexpr int kTransportTraceLevel = 3;
  if (text != nullptr) TRACE(kTransportTraceLevel, "Transport (%d): %s", level, text);
}
