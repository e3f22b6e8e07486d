#pragma once
// The session messages' kinds: which (class, type) pairs the session object
// handles itself, which a client may send to the host, and which a client
// takes only from the host.
#include <cstdint>

namespace SessionKind {

// Session messages (class 3).
enum Type : int {
  kNextSession = 0,
  kJoinRequest = 1,
  kServerVerify = 2,
  kNextTrack = 3,
  kChat = 4,
  kVoiceBlock = 14,
  kVoiceNodeBlock = 15,
  kKickNotice = 19,
  kConsistencyReport = 22,
  kVehicleViewPoints = 23,
  kTrackClosed = 32,
  kTrackOpened = 33,
  kNameClaim = 34,
  kNameAccepted = 35,
  kNameRefused = 36,
  kCoDriverHandover = 37,
  kCoDriverTime = 38,
  kPassengerChange = 39,
  kFileRequest = 40,
  kFileHeader = 41,
  kAIEntry = 42,
  kAIRequest = 43,
  kSessionMove = 44,
  kViewerFocus = 45,
};

// Events (class 5) with handlers of their own.
enum Event : int {
  kGarageSetupSent = 38,
  kServerSessionSettings = 39,
  kServerVehicleRules = 40,
  kReturnToGarage = 41,
  kEventAIEntry = 42,
  kPitState = 43,
  kAdminStatus = 44,
};

constexpr int kSessionClass = 3;
constexpr int kEventClass = 5;

// Class 3 kinds that the session object handles itself (the rest go to the
// receive queue).
bool HandledHere(int type);
// Whether a client may send a kind to the host: never, always (the session
// object's own messages a client sends), or as the local dispatcher's
// receipts say (the vehicle and race-control kinds the queue carries).
enum class ClientKind { kNever, kAlways, kAskReceipts };
ClientKind ClientMaySend(int messageClass, int type);
// Kinds a client accepts only from the host: the host's session messages and
// its announcements (events 14-37, 39-41 and 44).
bool HostOnly(int messageClass, int type);
// Short name for traces; "unknown" for others.
const char* SessionTypeName(int type);

}  // namespace SessionKind
