// The session description as the transport carries it.
#include <array>

#include "net/session/netcomm.h"
#include "net/transport/interface.h"
#include "net/transport/sessionrecord.h"
#include "profile/session/ratecodes.h"

namespace {

// The description's bytes of the transport's record; false when fewer than
// a whole description came.
bool ReadDescription(Flitwire::Interface* transport, Flitwire::SessionRecord& record, ServerInfo& out) {
  // A missing transport ends here, so callers may pass data_->transport unchecked; zero is the
  // transport's success result.
  if (transport == nullptr || transport->GetSessionInfo(&record) != 0) return false;
  std::array<std::uint8_t, ServerInfo::kSize> bytes{};
  // A record with fewer bytes than a whole description fails before out is written, so the
  // caller's description stays as it was.
  if (record.GetData(bytes.data(), bytes.size()) != bytes.size()) return false;
  return out.Read(bytes);
}

}  // namespace

// Reads the description through ReadDescription and completes it from the transport's record. On
// failure port is left alone, so a caller that logs it must give it a value first.
bool NetComm::GetSessionInfo(ServerInfo& out, std::uint16_t* port) {
  Flitwire::SessionRecord record;
  if (!ReadDescription(data_->transport, record, out)) return false;
  // The player limit comes from the record's node limit here, while QuerySessionInfo leaves the
  // value that was in the description's bytes.
  out.maxPlayers = record.maxNodes;
  if (port != nullptr) *port = record.port;
  return true;
}

bool NetComm::QuerySessionInfo(ServerInfo& out) {
  Flitwire::SessionRecord record;
  return ReadDescription(data_->transport, record, out);
}

// Writes the description into the session record, but only when its bytes differ from those
// already published, so callers may call it freely.
void NetComm::PublishSessionInfo(const ServerInfo& description) {
  Flitwire::Interface* transport = data_->transport;
  if (transport == nullptr) return;
  std::array<std::uint8_t, ServerInfo::kSize> bytes{};
  description.Write(bytes);
  Flitwire::SessionRecord record;
  ServerInfo published;
  // This read also fills record, so the fields not set below go back to the transport as it
  // reported them.
  if (ReadDescription(transport, record, published)) {
    std::array<std::uint8_t, ServerInfo::kSize> current{};
    published.Write(current);
    if (current == bytes) return;
  }
  record.SetData(bytes);
  record.maxNodes = description.maxPlayers;
  transport->SetSessionInfo(record);
  // The host keeps its own copy, which PublishAIMask compares with and builds its next description
  // from.
  if (IsServer()) data_->hostDescription = description;
}

void NetComm::PublishAIMask(std::uint32_t mask) {
  if (!IsServer() || data_->hostDescription.reserved == mask) return;
  ServerInfo description = data_->hostDescription;
  description.reserved = mask;
  PublishSessionInfo(description);
}

// Tests bit 0 of the permissions, the bit by which Host chooses the dedicated state. A description
// that cannot be read counts as not set.
bool NetComm::IsSessionFlagSet() {
  ServerInfo description;
  return QuerySessionInfo(description) && (description.permissions & 0x01) != 0;
}

std::int32_t NetComm::HostSessionType() const { return data_->hostSessionType; }

// The lengths the host put into its description: practice, qualifying and
// warm-up minutes (coded), and the qualifying lap limit.
NetCommService::SessionLengths NetComm::HostSessionLengths() const {
  ServerInfo description;
  SessionLengths lengths;
  // The cast is needed because QuerySessionInfo is not const. Without a description the lengths
  // stay as they were constructed.
  if (!const_cast<NetComm*>(this)->QuerySessionInfo(description)) return lengths;
  // Shifts the field down and masks it to its width. A sessionTimes of 3137 (3 * 1024 + 2 * 32 +
  // 1) gives code 1 for warm-up, 2 for qualifying and 3 for practice.
  const auto field = [](std::uint32_t word, int shift, int bits) {
    return static_cast<int>((word >> shift) & ((1u << bits) - 1u));
  };
  lengths.warmupMinutes = DecodeMinutes(field(description.sessionTimes, 0, 5));
  lengths.qualifyingMinutes = DecodeMinutes(field(description.sessionTimes, 5, 5));
  lengths.practiceMinutes = DecodeMinutes(field(description.sessionTimes, 10, 5));
  lengths.qualifyingLaps = field(description.raceLength, 22, 8);
  return lengths;
}
