/*
 * Sends typed chat lines out, with a possible AI reply, and passes received ones to the steward's
 * yellow-flag command. Null lines are ignored.
 */
#include "menus/chatline.h"

#include "app/services/ai.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "racecontrol/caution/throwyellow.h"
#include "racecontrol/steward.h"

void SubmitChatLine(const char* line) {
  if (line == nullptr) return;
  NetCommService& net = Linked<NetCommService>();
  net.SendChat(line, 1, nullptr);
  const int state = net.GetState();
  const bool authority = state == 0 || state == 1 || state == 2;
  // In other net states the AI replies only when learning mode is on.
  if (authority || Linked<AIDatabaseService>().LearningModeOn()) Linked<AIChatService>().ReplyToChat(line);
}

void ReceiveChatLine(const char* line, std::int32_t node) {
  if (line == nullptr) return;
  PeerThrowYellowCommand(Linked<Steward>(), line, node);
}
