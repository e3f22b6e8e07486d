#pragma once
// What a socket operation reported, in the network layer's own terms: the
// system's error number mapped to a small set the transport acts on, with the
// number kept for its description.
#include <string>

namespace platform {

enum class SocketError {
  kNone,
  kWouldBlock,
  kInProgress,
  kInterrupted,
  kBadDescriptor,
  kAccess,
  kFault,
  kInvalid,
  kTooManyFiles,
  kAlready,
  kNotSocket,
  kDestinationRequired,
  kMessageSize,
  kProtocolType,
  kProtocolUnsupported,
  kOperationUnsupported,
  kFamilyUnsupported,
  kAddressInUse,
  kAddressUnavailable,
  kNetworkDown,
  kNetworkUnreachable,
  kNetworkReset,
  kConnectionAborted,
  kConnectionReset,
  kNoBuffers,
  kNotConnected,
  kShutdown,
  kTimedOut,
  kConnectionRefused,
  kHostUnreachable,
  kOther,
};

struct SocketStatus {
  SocketError error = SocketError::kNone;
  int systemCode = 0;  // the errno behind it; 0 for none

  bool Ok() const { return error == SocketError::kNone; }
};

// The status for an errno value.
SocketStatus SocketStatusFromErrno(int code);
// The system's own description of the error (strerror).
std::string SocketErrorDescription(const SocketStatus& status);

}  // namespace platform
