/*
 * Puts chat lines and session notices on the on-screen console and then in the trace, with chat
 * first screened for passwords and cut to length. The other functions turn a join failure code
 * into text and stamp a record with the local node id.
 */
#include "app/services/net.h"

#include <string>

#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"

namespace {

// The in-race console's chat level and that level's own colour.
constexpr std::int32_t kChatLevel = 3;
constexpr std::uint32_t kLevelColour = 0x01020304u;

}  // namespace

bool ChatHoldsPassword(const char* text) {
  if (text == nullptr) return false;
  std::string folded(text);
  // Folds only A to Z, whatever the locale, so "/APwd x" is found as "/apwd x".
  for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return folded.find("/admin") != std::string::npos || folded.find("/apwd") != std::string::npos;
}

void NetCommService::SendChat(const char* text, std::int32_t /*mode*/, const char* sender) {
  // Tests the whole text before the cut, so a match past the limit still drops the line.
  if (text == nullptr || ChatHoldsPassword(text)) return;
  // The limit excludes the sender's prefix: 200 bytes become 127, plus the name and ": ".
  std::string line(text, std::char_traits<char>::length(text) < kMaxChatLength
                             ? std::char_traits<char>::length(text)
                             : kMaxChatLength);
  if (sender != nullptr && sender[0] != '\0') line = std::string(sender) + ": " + line;
  Linked<OnScreenService>().AddMessage(line.c_str(), kChatLevel, kLevelColour);
  trace.Line(__FILE__, __LINE__, "Chat: %s", line.c_str());
}

void NetCommService::ShowMessage(const char* text) {
  if (text == nullptr) return;
  Linked<OnScreenService>().AddMessage(text, kChatLevel, kLevelColour);
  trace.Line(__FILE__, __LINE__, "Session notice: %s", text);
}

const char* NetCommService::JoinFailureText(std::int32_t code) {
  static constexpr const char* kTexts[] = {"No join failure.",  "Incompatible game versions.", "The game is full.",
                                           "Current session closed.", "Bad password.", "Join timed out.",
                                           "Banned from server."};
  // Codes outside 1 to 6, such as -1 or 7, give entry 0 instead of indexing outside the table.
  return code >= 1 && code <= 6 ? kTexts[code] : kTexts[0];
}

void StampMessageSource(VehicleMessage& record) { record.sourceNode = Linked<NetCommService>().GetLocalNodeID(); }
