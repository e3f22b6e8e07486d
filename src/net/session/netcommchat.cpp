// NetComm: chat lines and whispers, the system texts shown to the player,
// and the in-race chat entry line with its quick-chat texts.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/multiplayeroptions.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/session/chattext.h"
#include "net/session/dispatchkinds.h"
#include "net/session/dispatchrecords.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

constexpr std::int32_t kChatLevel = 0;
constexpr std::int32_t kSystemLevel = 3;
constexpr std::uint32_t kLevelColour = 0x01020304u;
// A client's line is shorter than a host's because the host puts the sender's name in front before
// passing it on.
constexpr std::size_t kClientLine = 127;
constexpr std::size_t kHostLine = 159;
constexpr std::size_t kShownLine = 255;
constexpr std::size_t kNameLength = 63;
constexpr std::size_t kTypedLength = 125;
constexpr std::size_t kEntryLine = 189;
constexpr int kAllNodes = -1;
constexpr int kOrdinarySend = 0;
constexpr float kQuickChatInterval = 0.667f;
constexpr float kKeySuppression = 0.25f;
constexpr std::int32_t kTextEntryMode = 4;
constexpr std::int32_t kRealtimeChatControl = 58;
constexpr std::int32_t kFirstQuickChatControl = 59;
constexpr int kSpectator = 0;
constexpr int kPassenger = 2;
constexpr int kEscapeKey = 1;
constexpr int kBackspaceKey = 14;
constexpr int kEnterKey = 28;

std::string NodeName(const PlayerNodeInfo& info) { return FixedText(info.name); }

// Two bits of the flags: 0 spectator, 2 passenger, 3 driver.
int Participation(const PlayerNodeInfo& info) { return (info.flags >> PlayerNodeInfo::kParticipationShift) & 3; }

// Spectators and passengers chat only where the session lets them.
bool ChatAllowed(int participation) {
  if (participation == kSpectator) return multiplayerOptions.allowSpectatorChat.value != 0;
  if (participation == kPassenger) return multiplayerOptions.allowPassengerChat.value != 0;
  return true;
}

// A chat line shows on the console only while the race is in view and the
// player takes chat in the car.
bool ChatOnConsole() {
  return !Linked<OptionsService>().monitorMode && multiplayerOptions.allowChatInCar.value != 0;
}

void ShowChatLine(const std::string& line) {
  Linked<OptionsService>().AddChatLine(line.c_str());
  Linked<OnScreenService>().AddMessage(line.c_str(), kChatLevel, kLevelColour);
}

// The record's length is that of the text alone, with no terminating zero. Callers cut the text to
// the client or host limit beforehand.
void WriteText(VehicleMessage& record, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) record.WriteU8(i, static_cast<std::uint8_t>(text[i]));
  record.SetLength(static_cast<int>(text.size()));
}

}  // namespace

// Unlike received chat, a notice appears on screen whatever the player's chat options say.
void NetComm::ShowMessage(const char* text) {
  if (text == nullptr) return;
  Linked<OnScreenService>().AddMessage(text, kSystemLevel, kLevelColour);
  Linked<OptionsService>().AddChatLine(text);
  trace.Line(__FILE__, __LINE__, "Session notice: %s", text);
}

void NetComm::SendChat(const char* text, std::int32_t echo, const char* sender) {
  // Text taken as a command ends here: it is not sent, and the flood timer keeps running.
  if (text == nullptr || RunCommand(text)) return;
  NetCommData& d = *data_;
  std::string payload;
  // The host sends finished lines with the name in front. A client sends its bare text, because
  // the host adds the name from its own node table when the line arrives.
  if (IsServer()) {
    std::string name = sender != nullptr ? sender : "";
    // Only a null sender stands for this machine; an empty string is kept as an empty name.
    if (sender == nullptr) {
      PlayerNodeInfo own;
      std::int32_t node = -1;
      if (GetNodeInfo(GetLocalNodeIndex(), own, node)) name = NodeName(own);
    }
    payload = FormatChatLine(name.substr(0, kNameLength).c_str(), text, kHostLine + 1);
    if (!payload.empty() && !ChatHoldsPassword(payload.c_str())) ShowChatLine(payload);
  } else {
    payload = std::string(text).substr(0, kClientLine);
  }
  if (!ChatHoldsPassword(payload.c_str())) trace.Line(__FILE__, __LINE__, "Chat: %s", payload.c_str());
  if (!payload.empty() && d.state != NetCommData::kOffline) {
    VehicleMessage record = SessionRecord(SessionKind::kChat, 0);
    WriteText(record, payload);
    SendMessage(record, kOrdinarySend, kAllNodes, -1, true);
  }
  // The host has shown its line above. A client that passes echo 0 sees its line when the host's
  // relay to all nodes comes back.
  if (echo != 0 && !IsServer() && !ChatHoldsPassword(payload.c_str())) {
    const std::string name = Linked<PlayerFile>().GetDisplayName().substr(0, kNameLength);
    const std::string line = FormatChatLine(name.c_str(), payload, kClientLine + 1);
    if (!line.empty()) ShowChatLine(line);
  }
  // Restarts the wait that QuickChat checks, so typed lines hold back quick chat too.
  d.chatFloodTimer = 0.0f;
}

void NetComm::ReceiveChat(const VehicleMessage& record) {
  if (record.Length() == 0) return;
  // The host takes no more of a client's line than a client sends.
  const std::string text = ReadBoundedText(record, 0, IsServer() ? kClientLine : kHostLine);
  // On a client the line already carries the sender's name from the host, so it is shown as
  // received.
  if (!IsServer()) {
    if (ChatOnConsole()) Linked<OnScreenService>().AddMessage(text.c_str(), kChatLevel, kLevelColour);
    Linked<OptionsService>().AddChatLine(text.c_str());
    return;
  }
  // The sender is the node the transport received the record from.
  const std::int32_t node = record.sourceNode;
  PlayerNodeInfo info;
  info.Reset();
  std::int32_t index = -1;
  const bool listed = GetNodeInfoById(node, info, index);
  // Clears whatever a failed lookup may have left, so that no stale name or flags are used below.
  if (!listed) info.Reset();
  // A node the session does not list has no say in its chat.
  if (node != GetLocalNodeID() && (!listed || !ChatAllowed(Participation(info)))) {
    TRACE(2, "Chat from node %d dropped: not allowed to chat", node);
    return;
  }
  const std::string name = NodeName(info);
  if (StartsWithNoCase(text, "/w")) {
    Whisper(name.c_str(), text.c_str());
    return;
  }
  // A line holding a password is neither shown nor passed on.
  const bool secret = ChatHoldsPassword(text.c_str());
  if (!secret) {
    const std::string line = FormatChatLine(name.c_str(), text, kShownLine + 1);
    if (ChatOnConsole()) Linked<OnScreenService>().AddMessage(line.c_str(), kChatLevel, kLevelColour);
    if (line.empty()) return;
    Linked<OptionsService>().AddChatLine(line.c_str());
  }
  // The receiver gets the bare text and the node, without the name in front, and also gets lines
  // that hold a password or start with a slash.
  Linked<ChatLineReceiver>().Receive(text.c_str(), node);
  // Slash lines are for the host: they were shown here but go no further.
  if (secret || text[0] == '/') return;
  // Formatted again because the relay is held to 159 characters, while the host's own display
  // takes 255.
  const std::string line = FormatChatLine(name.c_str(), text, kHostLine + 1);
  VehicleMessage relay = SessionRecord(SessionKind::kChat, 0);
  WriteText(relay, line);
  SendMessage(relay, kOrdinarySend, kAllNodes, -1, true);
}

void NetComm::Whisper(const char* sender, const char* text) {
  if (text == nullptr) return;
  std::vector<std::string> names;
  {
    // The names are collected in table order, so the index that WhisperTarget returns also fits
    // the table's ids.
    const NetCommData::NodeTable& table = data_->nodes;
    for (std::int32_t i = 0; i < table.count && i < NetCommData::kMaxNodes; ++i)
      names.push_back(NodeName(table.info[static_cast<std::size_t>(i)]));
  }
  std::string message;
  const int chosen = WhisperTarget(text, names, message);
  // No node was chosen; the whisper is dropped without an answer to the sender.
  if (chosen < 0) return;
  const std::string whispered = ("/w " + message).substr(0, kHostLine);
  const std::string line = FormatChatLine(sender, whispered, kHostLine + 1);
  // A whisper to the host itself needs no record and is shown directly.
  if (chosen == GetLocalNodeIndex()) {
    ShowMessage(line.c_str());
    return;
  }
  VehicleMessage record = SessionRecord(SessionKind::kChat, 0);
  WriteText(record, line);
  SendMessage(record, kOrdinarySend, data_->nodes.ids[static_cast<std::size_t>(chosen)], -1, true);
}

bool NetComm::IsChatLineOpen() const { return data_->chatLineOpen; }

const std::string& NetComm::ChatLineText() const { return data_->chatText; }

void NetComm::OpenChatLine() {
  NetCommData& d = *data_;
  // A second call must not get past this: it would save the text entry mode as the mode to return
  // to, and CloseChatLine could not restore the real one.
  if (d.chatLineOpen) return;
  d.chatLineOpen = true;
  HWInputService& input = Linked<HWInputService>();
  d.savedInputMode = input.GetInputMode();
  input.SetInputMode(kTextEntryMode);
  input.ReleaseAllKeys();
  d.chatText.clear();
}

void NetComm::CloseChatLine() {
  NetCommData& d = *data_;
  if (!d.chatLineOpen) return;
  HWInputService& input = Linked<HWInputService>();
  input.SetInputMode(d.savedInputMode);
  d.chatLineOpen = false;
  input.ClearControlStates();
  Linked<OnScreenService>().ClearEntryLine();
}

// Returns whether ChatLineStep should run this frame. False comes only after an administration
// command was put into the entry line for the player to complete.
bool NetComm::QuickChat() {
  NetCommData& d = *data_;
  if (d.chatFloodTimer < kQuickChatInterval || Linked<OptionsService>().monitorMode) return true;
  HWInputService& input = Linked<HWInputService>();
  PlayerFileItems& items = Linked<PlayerFileItems>();
  for (std::size_t n = 0; n < items.quickChat.size(); ++n) {
    // Text n belongs to control 59 + n, so the fourth text is on control 62. The first pressed
    // control that is found wins.
    if (!input.IsControlPressed(kFirstQuickChatControl + static_cast<std::int32_t>(n))) continue;
    const std::string text = items.quickChat[n].value.Text();
    if (IsAdminCommand(text)) {
      OpenChatLine();
      // Set after OpenChatLine, which clears the text.
      d.chatText = text.substr(0, kTypedLength + 1);
      // Skipping the step keeps the keys typed in this frame out of the prepared text.
      return false;
    }
    SendChat(text.c_str(), 0, nullptr);
    return true;
  }
  return true;
}

void NetComm::ChatLineStep() {
  NetCommData& d = *data_;
  HWInputService& input = Linked<HWInputService>();
  if (d.chatLineOpen) {
    for (const std::int32_t key : input.TypedKeys()) {
      // Checked for each key, because Escape or Enter may close the line midway; the keys after it
      // are then dropped.
      if (!d.chatLineOpen || (input.GetInputMode() & kTextEntryMode) == 0) break;
      switch (key & 0xFF) {
        case kEscapeKey: CloseChatLine(); break;
        case kBackspaceKey: if (!d.chatText.empty()) d.chatText.pop_back(); break;
        case kEnterKey: {
          const std::string line = d.chatText;
          // Enter on an empty line just closes it.
          if (!line.empty()) SendChat(line.c_str(), 0, nullptr);
          CloseChatLine();
          break;
        }
        default: {
          const auto c = static_cast<unsigned char>(input.ScanCodeToChar(key));
          // Control characters are dropped, and so is further typing once the line holds 125
          // characters.
          if (c >= 32 && c <= 252 && d.chatText.size() < kTypedLength) d.chatText.push_back(static_cast<char>(c));
          break;
        }
      }
    }
    // The line was closed by a key in this very step. Escape and Enter are held back for a quarter
    // second so that the same press does not act elsewhere, and the return keeps the entry line
    // from being drawn again.
    if (!d.chatLineOpen) {
      Linked<OnScreenService>().RemoveMessagesContaining(textTable.Translate("Chat:"));
      input.SuppressKey(kEscapeKey, kKeySuppression);
      input.SuppressKey(kEnterKey, kKeySuppression);
      return;
    }
  } else if (input.IsControlPressed(kRealtimeChatControl)) {
    PlayerNodeInfo own;
    own.Reset();
    std::int32_t node = -1;
    GetNodeInfo(GetLocalNodeIndex(), own, node);
    if (!ChatAllowed(Participation(own))) {
      Linked<OnScreenService>().AddMessage(textTable.Translate("Chatting Disallowed"), kSystemLevel, kLevelColour);
    } else if (!Linked<OptionsService>().monitorMode) {
      OpenChatLine();
    }
  }
  if (!d.chatLineOpen) return;
  // Blinks once a second: at 0.3 s the product 0.6 rounds to 1 and the cursor shows, at 0.8 s 1.6
  // rounds to 2 and a blank takes its place.
  const bool cursorShown = std::llround(2.0 * d.chatLineClock) % 2 != 0;
  std::string entry = std::string(textTable.Translate("Chat:")) + " " + d.chatText + (cursorShown ? "_" : " ");
  if (entry.size() > kEntryLine) entry.resize(kEntryLine);
  Linked<OnScreenService>().SetEntryLine(entry.c_str());
}

void NetComm::ChatUpkeep(float frameTime) {
  NetCommData& d = *data_;
  // The timer must advance before QuickChat compares it with the 0.667 s interval. The cursor's
  // clock runs on the real frame time instead of the one passed in.
  d.chatFloodTimer += frameTime;
  d.chatLineClock += Linked<VidManService>().RealFrameTime();
  if (QuickChat()) ChatLineStep();
}
