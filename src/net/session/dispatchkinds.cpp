/*
 * Decides which side of a session may send a message, judged by its class and type. Session
 * messages are looked up in one table that holds each type's name and direction, while event
 * messages are judged by type numbers and ranges. ClientMaySend tries the events a client may send
 * first and then falls back on HostOnly; what neither settles is left to the receipt query.
 * Nothing here keeps state, so calls can come in any order.
 */
#include "net/session/dispatchkinds.h"

#include <array>

namespace SessionKind {
namespace {

// The values are bits, so kBoth (3) passes a test for kFromClient (1) while kFromHost (2) fails
// it.
enum Flow : std::uint8_t { kNone = 0, kFromClient = 1, kFromHost = 2, kBoth = 3 };

struct Kind {
  int type;
  const char* name;
  Flow flow;
};

// The size must match the rows: a larger number would add zeroed entries that match type 0 and
// have a null name. If a type is listed twice, the first row wins.
constexpr std::array<Kind, 24> kKinds{{
    {kNextSession, "NextSession", kFromHost},
    {kJoinRequest, "JoinRequest", kFromClient},
    {kServerVerify, "ServerVerify", kFromHost},
    {kNextTrack, "NextTrack", kFromHost},
    {kChat, "Chat", kBoth},
    {kVoiceBlock, "VoiceBlock", kBoth},
    {kVoiceNodeBlock, "VoiceNodeBlock", kBoth},
    {kKickNotice, "KickNotice", kFromHost},
    {kConsistencyReport, "ConsistencyReport", kFromClient},
    {kVehicleViewPoints, "VehicleViewPoints", kFromHost},
    {kTrackClosed, "TrackClosed", kFromHost},
    {kTrackOpened, "TrackOpened", kFromHost},
    {kNameClaim, "NameClaim", kFromClient},
    {kNameAccepted, "NameAccepted", kFromHost},
    {kNameRefused, "NameRefused", kFromHost},
    {kCoDriverHandover, "CoDriverHandover", kBoth},
    {kCoDriverTime, "CoDriverTime", kBoth},
    {kPassengerChange, "PassengerChange", kBoth},
    {kFileRequest, "FileRequest", kFromClient},
    {kFileHeader, "FileHeader", kFromHost},
    {kAIEntry, "AIEntry", kFromHost},
    {kAIRequest, "AIRequest", kFromClient},
    {kSessionMove, "SessionMove", kFromHost},
    {kViewerFocus, "ViewerFocus", kFromClient},
}};

const Kind* Find(int type) {
  for (const Kind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

}  // namespace

bool HandledHere(int type) {
  return Find(type) != nullptr;
}

ClientKind ClientMaySend(int messageClass, int type) {
  if (messageClass == kSessionClass) {
    if (!HandledHere(type)) return ClientKind::kAskReceipts;
    // Find can't return null here, because HandledHere has just found the same type.
    return (Find(type)->flow & kFromClient) != 0 ? ClientKind::kAlways : ClientKind::kNever;
  }
  if (messageClass == kEventClass) {
    // Vote requests (5-13), garage setups and the slot's own pit-stop state.
    if ((type >= 5 && type <= 13) || type == kGarageSetupSent || type == kPitState) return ClientKind::kAlways;
    return HostOnly(messageClass, type) ? ClientKind::kNever : ClientKind::kAskReceipts;
  }
  return ClientKind::kAskReceipts;
}

bool HostOnly(int messageClass, int type) {
  if (messageClass == kSessionClass) {
    const Kind* kind = Find(type);
    // Compared for equality, not by bit, so a kind that flows both ways, such as Chat, is not
    // host-only.
    return kind != nullptr && kind->flow == kFromHost;
  }
  if (messageClass == kEventClass) {
    return (type >= 14 && type <= 37) || type == kServerSessionSettings || type == kServerVehicleRules ||
           type == kReturnToGarage || type == kEventAIEntry || type == kAdminStatus || type == 45;
  }
  return false;
}

const char* SessionTypeName(int type) {
  const Kind* kind = Find(type);
  return kind != nullptr ? kind->name : "unknown";
}

}  // namespace SessionKind
