// The handshake texts arrive from anybody who can reach the datagram port:
// reading one must never overrun, and what it reads must write back to a
// text that reads the same.
#include <cstdint>
#include <span>

#include "fuzzinput.h"
#include "net/transport/handshaketext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Flitwire::HandshakeText> text = Flitwire::ParseHandshake(std::span(data, size));
  if (!text) return 0;
  using Kind = Flitwire::HandshakeText::Kind;
  Require(text->identity.size() <= Flitwire::kMaxHandshakeText && text->reason.size() <= Flitwire::kMaxHandshakeText,
          "read fields stay within the 79 characters read");
  std::string again;
  if (text->kind == Kind::kStreamRequest && text->hasFlag) again = Flitwire::FormatStreamRequest(text->joinFlag, text->identity);
  if (text->kind == Kind::kStreamOffer && text->offerRead) again = Flitwire::FormatStreamOffer(text->listenPort, text->client);
  if (again.empty()) return 0;
  const std::optional<Flitwire::HandshakeText> reread =
      Flitwire::ParseHandshake(std::span(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
  Require(reread && reread->kind == text->kind, "a written text reads as the same kind");
  if (text->kind == Kind::kStreamOffer)
    Require(reread->listenPort == text->listenPort && reread->client == text->client, "an offer keeps its addresses");
  if (text->kind == Kind::kStreamRequest && again.size() - Flitwire::kHandshakePrefix.size() <= Flitwire::kMaxHandshakeText)
    Require(reread->identity == text->identity && reread->joinFlag == text->joinFlag, "a request keeps its identity");
  return 0;
}
