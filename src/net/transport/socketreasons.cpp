/*
 * Maps socket errors to fixed texts through two separate tables, one for sends and one for reads;
 * an error that a table does not name gives null. The texts are string literals, so the caller
 * must not free them.
 */
#include "net/transport/socketreasons.h"

namespace Flitwire {

using platform::SocketError;

const char* DatagramDropName(SocketError error) {
  switch (error) {
    case SocketError::kNotSocket: return "WSAENOTSOCK";
    case SocketError::kFamilyUnsupported: return "WSAEAFNOSUPPORT";
    case SocketError::kAddressUnavailable: return "WSAEADDRNOTAVAIL";
    case SocketError::kNetworkDown: return "WSAENETDOWN";
    case SocketError::kConnectionAborted: return "WSAECONNABORTED";
    case SocketError::kConnectionReset: return "WSAECONNRESET";
    case SocketError::kShutdown: return "WSAESHUTDOWN";
    case SocketError::kTimedOut: return "WSAETIMEDOUT";
    default: return nullptr;
  }
}

const char* ReceiveDropReason(SocketError error, bool stream) {
  switch (error) {
    case SocketError::kFault: return "Fault";
    case SocketError::kInvalid: return "Invalid";
    case SocketError::kNotSocket:
    case SocketError::kBadDescriptor: return "Not Socket";
    case SocketError::kOperationUnsupported: return "Not Supported";
    case SocketError::kNetworkDown: return "Network Down";
    case SocketError::kNetworkReset: return "Network Reset";
    case SocketError::kConnectionAborted: return "Aborted";
    // A datagram socket on Windows can report a reset because an earlier send reached a closed
    // port, so a reset there does not prove that a connection is gone.
    case SocketError::kConnectionReset: return stream ? "TCP connection reset" : nullptr;
    case SocketError::kNotConnected: return "Not Connected";
    case SocketError::kShutdown: return "Shutdown";
    case SocketError::kTimedOut: return "Timed Out";
    default: return nullptr;
  }
}

}  // namespace Flitwire
