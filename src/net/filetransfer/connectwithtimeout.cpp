/*
 * Starts a connection and waits for its outcome only while it is pending.
 */
#include "net/filetransfer/connectwithtimeout.h"

namespace NetCommUtil {

bool ConnectWithTimeout(platform::NetSocket& socket, platform::SocketAddress address, int waitMilliseconds) {
  const platform::SocketStatus started = socket.Connect(address);
  if (started.Ok()) return true;
  // These two errors mean a non-blocking connect is still under way.
  if (started.error != platform::SocketError::kInProgress && started.error != platform::SocketError::kWouldBlock)
    return false;
  return socket.ConnectResult(waitMilliseconds).Ok();
}

}  // namespace NetCommUtil
