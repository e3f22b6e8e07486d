#pragma once
// SlotChatReplies: hands a chat line of the local player to the driver of
// every active vehicle slot.
#include "app/services/ai.h"

class SlotChatReplies final : public AIChatService {
 public:
  void ReplyToChat(const char* line) override;
};
