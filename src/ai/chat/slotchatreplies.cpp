/*
 * Offers the line to each active slot's driver in turn; every driver decides for itself, so
 * several may queue a reply.
 */
#include "ai/chat/slotchatreplies.h"

#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

void SlotChatReplies::ReplyToChat(const char* line) {
  DynMan& dynMan = Linked<DynMan>();
  const std::int32_t count = dynMan.ActiveSlotCount();
  for (std::int32_t n = 0; n < count; ++n) {
    Slot* slot = dynMan.Active(n);
    if (slot != nullptr) slot->AI().ReplyToChat(line);
  }
}
