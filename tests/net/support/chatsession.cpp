/*
 * Runs a hosting NetComm by hand, one frame at a time, so that a test can follow chat between the
 * host and its bots. Waits go through HostFramesUntil, which drives the host while it polls; a
 * bot's own receive queue moves only when the bot is pumped, as BotHears does between frames.
 * Check hosting before using the session, since the constructor can stop early.
 */
#include "net/support/chatsession.h"

#include "app/game.h"
#include "net/session/dispatcher.h"
#include "net/support/loopbackhost.h"
#include "profile/session/serverinfo.h"

bool ChatBox::Has(const std::string& line) const {
  for (const std::string& kept : lines)
    if (kept == line) return true;
  return false;
}

ChatSession::ChatSession() {
  game.sessionType = 1;
  hosting = HostOnLoopback(host, 'C');
  if (!hosting) return;
  host.SynchronizeWithServer();
  host.PublishLocalPlayerInfo(ClientBot::Record("Hostess", 3));
  host.Data().dispatcher->SetReceiveQueue([](const VehicleMessage&) {});
  // The host counts as ready once its node table shows the name just published, which takes frames
  // to happen.
  HostFramesUntil([&] { return host.GetNodeName(host.GetLocalNodeID()) == "Hostess"; });
}

// The body runs before the members are destroyed, so the host leaves while the services registered
// above it still exist.
ChatSession::~ChatSession() { host.Exit(); }

void ChatSession::HostFrame() {
  host.RebuildNodeTables(false);
  host.ReceiveHook();
  host.SendStep();
}

bool ChatSession::HostFramesUntil(const std::function<bool()>& done) {
  return WaitUntil([&] {
    // The frame comes before the check, so the condition sees what this frame changed.
    HostFrame();
    return done();
  });
}

void ChatSession::HostFrames(double seconds) {
  WaitUntil(
      [&] {
        HostFrame();
        // Never satisfied on purpose, so frames run until the time is used up.
        return false;
      },
      seconds);
}

std::unique_ptr<ClientBot> ChatSession::JoinedBot(const std::string& name, int participation) {
  ServerInfo description;
  std::uint16_t port = 0;
  host.GetSessionInfo(description, &port);
  auto bot = std::make_unique<ClientBot>();
  // A failed join still returns the bot, not null, but nothing is published under its name.
  if (!bot->Join("127.0.0.1:" + std::to_string(port))) return bot;
  bot->Publish(ClientBot::Record(name, participation));
  const std::int32_t node = bot->Node();
  HostFramesUntil([&] { return host.GetNodeName(node) == name; });
  return bot;
}

VehicleMessage ChatSession::ChatRecord(const std::string& text) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(3, VehicleMessage::kForced, 4, static_cast<int>(text.size()),
                                             VehicleMessage::kNoSlot, 1);
  for (std::size_t i = 0; i < text.size(); ++i) record.WriteU8(i, static_cast<std::uint8_t>(text[i]));
  return record;
}

std::vector<std::string> ChatSession::ChatTexts(const ClientBot& bot) {
  std::vector<std::string> texts;
  for (const VehicleMessage& r : bot.received) {
    // Class 3 with type 4 is the pair that ChatRecord puts into its header; the two must change
    // together.
    if (r.Class() != 3 || r.Type() != 4) continue;
    std::string text;
    for (int i = 0; i < r.Length(); ++i) text.push_back(static_cast<char>(r.ReadU8(static_cast<std::size_t>(i))));
    texts.push_back(text);
  }
  return texts;
}

bool ChatSession::BotHears(ClientBot& bot, const std::string& text) {
  return HostFramesUntil([&] {
    // Pumping after the host's frame can pick up a record in the same round. Texts received before
    // the call count too, because the whole list is searched.
    bot.Pump();
    for (const std::string& heard : ChatTexts(bot))
      if (heard == text) return true;
    return false;
  });
}
