#pragma once
// The local player's chat line, as the chat page will submit it, and a
// peer's line, as the network session will hand it over.
#include <cstdint>

#include "app/services/net.h"

// Sends the line to the session (which runs its slash commands); then, where
// this machine has the say over the session (offline or hosting) or a car is
// learning the track, every computer driver may answer it.
void SubmitChatLine(const char* line);

// A chat line a peer of the session sent from transport node `node`: where
// this machine hosts the session, an administrator's "/throwyellow" calls a
// caution.
void ReceiveChatLine(const char* line, std::int32_t node);

// The session's way to hand a peer's line to ReceiveChatLine.
class PeerChatLines final : public ChatLineReceiver {
 public:
  void Receive(const char* line, std::int32_t node) override { ReceiveChatLine(line, node); }
};
