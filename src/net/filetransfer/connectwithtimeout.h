#pragma once
// A stream connection made within a time limit.
#include "platform/netsocket.h"

namespace NetCommUtil {

// Connects an open stream socket: true when the connection is made within
// the milliseconds (1 second by default) and no error was flagged.
bool ConnectWithTimeout(platform::NetSocket& socket, platform::SocketAddress address, int waitMilliseconds = 1000);

}  // namespace NetCommUtil
