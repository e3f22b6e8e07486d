/*
 * Turns errno values into SocketStatus and a status back into text. The status keeps the original
 * number beside the mapped error, so the description still tells apart codes that the mapping
 * merges.
 */
#include "platform/socketerror.h"

#include <cerrno>
#include <cstring>

namespace platform {

// Searches a fixed table from the top. Several codes can share one error: EPIPE and ESHUTDOWN both
// become kShutdown, while systemCode keeps which it was. A code the table lacks, such as ENOENT,
// gives kOther with its number kept.
SocketStatus SocketStatusFromErrno(int code) {
  struct Entry {
    int code;
    SocketError error;
  };
  static constexpr Entry kTable[] = {
      {EAGAIN, SocketError::kWouldBlock},
      {EINPROGRESS, SocketError::kInProgress},
      {EINTR, SocketError::kInterrupted},
      {EBADF, SocketError::kBadDescriptor},
      {EACCES, SocketError::kAccess},
      {EPERM, SocketError::kAccess},
      {EFAULT, SocketError::kFault},
      {EINVAL, SocketError::kInvalid},
      {EMFILE, SocketError::kTooManyFiles},
      {ENFILE, SocketError::kTooManyFiles},
      {EALREADY, SocketError::kAlready},
      {ENOTSOCK, SocketError::kNotSocket},
      {EDESTADDRREQ, SocketError::kDestinationRequired},
      {EMSGSIZE, SocketError::kMessageSize},
      {EPROTOTYPE, SocketError::kProtocolType},
      {EPROTONOSUPPORT, SocketError::kProtocolUnsupported},
      {EOPNOTSUPP, SocketError::kOperationUnsupported},
      {EAFNOSUPPORT, SocketError::kFamilyUnsupported},
      {EADDRINUSE, SocketError::kAddressInUse},
      {EADDRNOTAVAIL, SocketError::kAddressUnavailable},
      {ENETDOWN, SocketError::kNetworkDown},
      {ENETUNREACH, SocketError::kNetworkUnreachable},
      {ENETRESET, SocketError::kNetworkReset},
      {ECONNABORTED, SocketError::kConnectionAborted},
      {ECONNRESET, SocketError::kConnectionReset},
      {EPIPE, SocketError::kShutdown},
      {ENOBUFS, SocketError::kNoBuffers},
      {ENOMEM, SocketError::kNoBuffers},
      {ENOTCONN, SocketError::kNotConnected},
      {ESHUTDOWN, SocketError::kShutdown},
      {ETIMEDOUT, SocketError::kTimedOut},
      {ECONNREFUSED, SocketError::kConnectionRefused},
      {EHOSTUNREACH, SocketError::kHostUnreachable},
  };
  if (code == 0) return {};
  // POSIX lets EWOULDBLOCK equal EAGAIN or differ from it; this test covers both cases without a
  // second table entry.
  if (code == EWOULDBLOCK) return {SocketError::kWouldBlock, code};
  for (const Entry& entry : kTable)
    if (entry.code == code) return {entry.error, code};
  return {SocketError::kOther, code};
}

std::string SocketErrorDescription(const SocketStatus& status) {
  // The number alone decides here, so a status with systemCode 0 reads as no error whatever its
  // error field says.
  if (status.systemCode == 0) return "no error";
  char buffer[256];
  // The GNU form returns the text, which may or may not be the buffer.
  const char* text = strerror_r(status.systemCode, buffer, sizeof buffer);
  return text != nullptr ? text : "unknown error";
}

}  // namespace platform
