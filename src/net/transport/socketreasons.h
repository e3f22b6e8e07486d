#pragma once
// The transport's names for socket failures: the reason a failed datagram
// send drops its connection with, and the reason a failed stream or datagram
// read drops it with.
#include "platform/socketerror.h"

namespace Flitwire {

// Null when the failure does not drop the connection.
const char* DatagramDropName(platform::SocketError error);
// Null when the failure ends reading silently. A reset counts only on a
// stream.
const char* ReceiveDropReason(platform::SocketError error, bool stream);

}  // namespace Flitwire
