#pragma once
// A host NetComm on loopback with what its chat stands on: a chat box and a
// console that keep their lines, the controls and keys the chat line reads,
// the place received lines go to, the local events and the session's cars.
// Bots join under names and send chat lines in their wire form.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "net/session/netcomm.h"
#include "net/support/clientbot.h"
#include "net/support/hostlinks.h"
#include "world/events/eventbuffer.h"

class ChatBox : public OptionsService {
 public:
  void AddChatLine(const char* text) override { lines.emplace_back(text); }
  bool Has(const std::string& line) const;
  std::vector<std::string> lines;
};

class HeardLines : public ChatLineReceiver {
 public:
  void Receive(const char* line, std::int32_t node) override { heard.emplace_back(line, node); }
  std::vector<std::pair<std::string, std::int32_t>> heard;
};

// The chat controls pressed this frame, the keys typed and the characters
// they give.
class ChatKeys : public HWInputService {
 public:
  bool IsControlPressed(std::int32_t control) const override { return pressed.count(control) != 0; }
  std::vector<std::int32_t> TypedKeys() const override { return typed; }
  std::int32_t ScanCodeToChar(std::int32_t key) override { return key >= 0x100 ? key >> 8 : 0; }
  std::int32_t GetInputMode() const override { return mode; }
  void SetInputMode(std::int32_t m) override { mode = m; }
  std::set<std::int32_t> pressed;
  std::vector<std::int32_t> typed;
  std::int32_t mode = 1;
};

class ChatSession {
 public:
  ChatSession();
  ~ChatSession();

  // A bot joined under that name and participation, listed by the host.
  std::unique_ptr<ClientBot> JoinedBot(const std::string& name, int participation = 3);
  // A chat record as a client sends it.
  static VehicleMessage ChatRecord(const std::string& text);
  // Host frames until the condition holds; false after a few seconds.
  bool HostFramesUntil(const std::function<bool()>& done);
  void HostFrames(double seconds = 0.3);
  void HostFrame();
  // The texts of the chat records the bot received.
  static std::vector<std::string> ChatTexts(const ClientBot& bot);
  // Host frames until the bot received a chat text.
  bool BotHears(ClientBot& bot, const std::string& text);

  HostLinks links;
  ChatBox chatBox;
  LinkRegistration<OptionsService> chatBoxLink{chatBox};
  HeardLines received;
  LinkRegistration<ChatLineReceiver> receivedLink{received};
  ChatKeys keys;
  LinkRegistration<HWInputService> keysLink{keys};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
  NetComm host;
  bool hosting = false;
};
