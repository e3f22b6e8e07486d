// NetComm: the slash commands typed into the chat line or read from a batch
// file. Administration commands run where the session is decided (the host,
// or offline); a client sends them to the host as chat.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/audio.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/batchfile.h"
#include "net/session/chattext.h"
#include "net/session/commandargs.h"
#include "net/session/dispatcher.h"
#include "net/session/dispatchkinds.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/transport/interface.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/ratecodes.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/caution/throwyellow.h"
#include "racecontrol/penalties/penaltybyte.h"
#include "racecontrol/rules/penaltyentry.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/slotmessage.h"

namespace {

// Both ends are allowed: ReadRate takes 10 and 10000 and refuses 9 and 10001.
constexpr std::int32_t kMinRate = 10;
constexpr std::int32_t kMaxRate = 10000;
constexpr std::size_t kWhisperLength = 125;
constexpr std::int32_t kGridEditEvent = 35;
constexpr std::int32_t kNoticeClass = 2;
constexpr std::int32_t kPenaltyMassType = 6;
constexpr std::int32_t kLapAdjustmentType = 7;
constexpr std::int32_t kForced = 3;
constexpr std::int32_t kEndingYellowState = 2;
// MarkScored tries the longer count first and falls back to this one; the grid and mass commands
// hand this count to ParseCommandArgs.
constexpr std::size_t kNameMatch = 10;
constexpr std::size_t kLongNameMatch = 23;

std::string Tr(const char* key) { return textTable.Translate(key); }

// The text after the command word.
std::string_view After(std::string_view text, std::string_view command) {
  // The start is held to the text's length, because substr throws when it begins past the end; a
  // text shorter than the command gives an empty view.
  return text.substr(std::min(text.size(), command.size()));
}

// " %d": blanks, then a signed decimal number.
bool ReadInt(std::string_view text, std::int32_t& out) {
  // strtol needs a terminated string, which a view does not promise. Text after the number is
  // ignored, so " 12 abc" reads as 12, and on failure the caller's value stays untouched.
  const std::string copy(text);
  char* end = nullptr;
  const long value = std::strtol(copy.c_str(), &end, 10);
  if (end == copy.c_str()) return false;
  // A long can be wider than 32 bits, so the value is held in range before the cast: "99999999999"
  // becomes 2147483647 instead of wrapping.
  out = static_cast<std::int32_t>(std::clamp(value, -2147483647L, 2147483647L));
  return true;
}

bool ReadFloat(std::string_view text, float& out) {
  const std::string copy(text);
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  // strtof also accepts the words "inf" and "nan" and returns infinity on overflow; those count as
  // unreadable, and the caller's value is kept.
  if (end == copy.c_str() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// The first `count` letters of both texts (all of a shorter one) are equal,
// without regard to case.
bool EqualStartNoCase(std::string_view a, std::string_view b, std::size_t count) {
  const std::string_view x = a.substr(0, count);
  const std::string_view y = b.substr(0, count);
  // The sizes must agree, or a short text would match a longer one that it merely begins. With a
  // count of 10, "Alexander Smith" and "Alexander Jones" are both cut to "Alexander " and are
  // equal.
  return x.size() == y.size() && StartsWithNoCase(x, y);
}

// Moves the car to the grid position; the cars between its old and its new
// place move one place towards the old.
void MoveOnGrid(SessionSlots& slots, SessionCar& moved, std::int32_t position) {
  // The old place is taken before the loop, and the moved car is skipped there and set last. From
  // 5 to 2, the cars at 2, 3 and 4 go to 3, 4 and 5; from 2 to 5, those at 3, 4 and 5 go to 2, 3
  // and 4. An unchanged position moves nobody.
  const std::int32_t from = moved.startPosition;
  for (std::int32_t i = 0; i < slots.ActiveCount(); ++i) {
    SessionCar* car = slots.Active(i);
    if (car == nullptr || car == &moved) continue;
    if (position < from && car->startPosition >= position && car->startPosition < from) ++car->startPosition;
    if (position > from && car->startPosition <= position && car->startPosition > from) --car->startPosition;
  }
  moved.startPosition = position;
}

}  // namespace

// Offline counts as authority, so a lone player can use the administration commands without
// hosting.
bool NetComm::HasAuthority() const { return data_->state == NetCommData::kOffline || IsServer(); }

void NetComm::SetGridEdited(bool edited) { data_->gridEdited = edited; }

bool NetComm::GridEdited() const { return data_->gridEdited; }


// True means the line is dealt with; false leaves it to the caller, as with text that has no
// leading slash. An unknown command therefore ends here on the host or offline, but is passed on
// by a client.
bool NetComm::RunCommand(const char* text) {
  if (text == nullptr || text[0] != '/') return false;
  const std::string_view line(text);
  using Handler = bool (NetComm::*)(std::string_view);
  // One row binds a command word to its handler, so a new command needs a row here and a method of
  // the same signature.
  struct Command {
    std::string_view word;
    bool needsAuthority;
    Handler handler;
  };
  // Longer words before the shorter ones they start with.
  static constexpr Command kCommands[] = {
      {"/w", false, &NetComm::WhisperCommand},
      {"/ping", false, &NetComm::PingCommand},
      {"/vote", false, &NetComm::VoteCommand},
      {"/callvote", false, &NetComm::VoteCommand},
      {"/set upload", false, &NetComm::SetUploadCommand},
      {"/set download", false, &NetComm::SetDownloadCommand},
      {"/set nagle", true, &NetComm::SetNagleCommand},
      {"/set warp", false, &NetComm::SetWarpCommand},
      {"/batch", false, &NetComm::BatchCommand},
      {"/admin", true, &NetComm::IgnoredCommand},
      {"/apwd", true, &NetComm::IgnoredCommand},
      {"/editgrid", true, &NetComm::EditGridCommand},
      {"/setmass", true, &NetComm::SetMassCommand},
      {"/score", true, &NetComm::ScoreCommand},
      {"/unscore", true, &NetComm::UnscoreCommand},
      {"/changelaps", true, &NetComm::ChangeLapsCommand},
      {"/addpenalty", true, &NetComm::AddPenaltyCommand},
      {"/subpenalty", true, &NetComm::SubPenaltyCommand},
      {"/throwyellow", true, &NetComm::ThrowYellowLine},
      {"/clearyellow", true, &NetComm::ClearYellowCommand},
      {"/restartwarmup", true, &NetComm::RestartWarmupCommand},
      {"/racelength", true, &NetComm::RaceLengthCommand},
      {"/unthrottle", true, &NetComm::UnthrottleCommand},
  };
  const Command* found = nullptr;
  for (const Command& command : kCommands) {
    // The longest matching word wins whatever the order of the rows. Only the start of the line is
    // compared, so the word need not be followed by a blank.
    if (StartsWithNoCase(line, command.word) && (found == nullptr || command.word.size() > found->word.size()))
      found = &command;
  }
  // A command this machine does not run goes to the host as chat.
  if (found == nullptr || (found->needsAuthority && !HasAuthority())) return HasAuthority();
  // The blank after the word is still in the arguments. The number readers skip it by themselves,
  // while handlers that compare names or open files strip it first.
  std::string_view arguments = After(line, found->word);
  // A whisper keeps its command word, because a client forwards the line unchanged to the host.
  if (found->word == "/w") arguments = line;
  return (this->*(found->handler))(arguments);
}

bool NetComm::WhisperCommand(std::string_view line) {
  const std::string text(line);
  if (IsServer()) {
    PlayerNodeInfo own;
    // The result of GetNodeInfo is not looked at, so the record is put in a known state before the
    // call.
    own.Reset();
    std::int32_t node = -1;
    GetNodeInfo(GetLocalNodeIndex(), own, node);
    const std::string name = FixedText(own.name);
    Whisper(name.c_str(), text.c_str());
  } else if (data_->state != NetCommData::kOffline) {
    VehicleMessage record = SessionRecord(SessionKind::kChat, 0);
    // The payload is cut to 125 bytes, the command word included, and the record's length is set
    // from the cut text so that both agree.
    const std::string payload = text.substr(0, kWhisperLength);
    for (std::size_t i = 0; i < payload.size(); ++i) record.WriteU8(i, static_cast<std::uint8_t>(payload[i]));
    record.SetLength(static_cast<int>(payload.size()));
    SendMessage(record, 0, -1, -1, true);
  }
  // The timer holds the seconds since the last chat line sent here, so a whisper counts as one.
  data_->chatFloodTimer = 0.0f;
  return true;
}

bool NetComm::PingCommand(std::string_view) {
  const NetCommData& d = *data_;
  char text[128];
  // The best round trip keeps its huge start value until SyncClock takes in a first time reply, so
  // until then there is nothing to show. The times are in seconds: 0.0834 is shown as 83ms.
  if (d.bestRoundTrip >= NetCommData::kNoRoundTrip) {
    std::snprintf(text, sizeof text, "%s %s", Tr("Ping:").c_str(), Tr("N/A").c_str());
  } else {
    std::snprintf(text, sizeof text, "%s %dms (%s %dms)", Tr("Ping:").c_str(),
                  static_cast<int>(std::lround(d.roundTrip * 1000.0f)), Tr("Best:").c_str(),
                  static_cast<int>(std::lround(d.bestRoundTrip * 1000.0f)));
  }
  ShowMessage(text);
  return true;
}

bool NetComm::VoteCommand(std::string_view) {
  if (!IsSessionFlagSet()) {
    ShowMessage(Tr("Voting not available on non-dedicated servers").c_str());
    return true;
  }
  // False marks the line as not handled, so the vote text goes on to the caller instead of ending
  // here.
  return false;
}

// A rate of 10-10000 kbps; otherwise the range text is shown.
bool NetComm::ReadRate(std::string_view arguments, const char* rangeText, std::int32_t& rate) {
  // The rate is written even when it is out of range, so callers may use it only after a true
  // result.
  if (ReadInt(arguments, rate) && rate >= kMinRate && rate <= kMaxRate) return true;
  ShowMessage(Tr(rangeText).c_str());
  return false;
}

void NetComm::ShowRate(const char* label, std::int32_t rate) {
  const std::string text = Tr(label) + " " + std::to_string(rate) + " " + Tr("kbps");
  ShowMessage(text.c_str());
}

bool NetComm::SetUploadCommand(std::string_view arguments) {
  std::int32_t rate = 0;
  // A refused rate still returns true: the user has seen the range text, and the line must not go
  // on as chat.
  if (!ReadRate(arguments, "Upload range is 10 to 10000 kbps", rate)) return true;
  multiplayerOptions.upstreamRatedKbps.value = rate;
  // Each machine stores the option, but only the host shares out an upload budget, so only there
  // is the allocator told.
  if (IsServer()) data_->allocator->SetUploadBudget(rate);
  ShowRate("Set upstream data rate to:", rate);
  return true;
}

bool NetComm::SetDownloadCommand(std::string_view arguments) {
  std::int32_t rate = 0;
  if (!ReadRate(arguments, "Download range is 10 to 10000 kbps", rate)) return true;
  multiplayerOptions.downstreamRatedKbps.value = rate;
  // The published description is fetched, changed in one field and published again, which keeps
  // its other fields. Its rate byte is made from both directions, so the stored upstream rate goes
  // in with the new downstream one.
  ServerInfo description;
  if (IsServer() && QuerySessionInfo(description)) {
    description.rate = SessionRateByte(multiplayerOptions.upstreamRatedKbps.value, rate);
    PublishSessionInfo(description);
  }
  PlayerNodeInfo own;
  // The machine's own player record carries the download rate too, and is updated on host and
  // client alike.
  if (GetLocalPlayerInfo(own)) {
    own.rate = EncodeRateByte(rate);
    PublishLocalPlayerInfo(own);
  }
  ShowRate("Set downstream data rate to:", rate);
  return true;
}

bool NetComm::SetNagleCommand(std::string_view arguments) {
  std::int32_t value = 0;
  // The result is ignored on purpose of the default: with no readable number the value stays 0,
  // which switches the algorithm off.
  ReadInt(arguments, value);
  multiplayerOptions.nagleAlgorithm.value = value != 0 ? 1 : 0;
  // Without a transport only the option is kept.
  if (data_->transport != nullptr) data_->transport->SetNagle(value != 0);
  ShowMessage(Tr(value != 0 ? "Nagle Algorithm ON" : "Nagle Algorithm OFF").c_str());
  return true;
}

bool NetComm::SetWarpCommand(std::string_view arguments) {
  float factor = 0.0f;
  if (ReadFloat(arguments, factor)) Linked<VoiceChatWarp>().SetWarpFactor(factor);
  return true;
}

// These words need authority, so a client never gets here and sends them to the host as chat;
// where the session is decided they have no effect.
bool NetComm::IgnoredCommand(std::string_view) { return true; }

bool NetComm::BatchCommand(std::string_view arguments) {
  PlayerNodeInfo own;
  // The table asks for no authority here because a client with administrator rights may run a
  // batch too. Its level is the two-bit field in the player flags, and a value other than 0 is
  // enough.
  const bool administrator =
      GetLocalPlayerInfo(own) && ((own.flags >> PlayerNodeInfo::kAdminShift) & 3) != 0;
  if (!HasAuthority() && !administrator) {
    ShowMessage(Tr("Must be administrator to run batch commands").c_str());
    return true;
  }
  while (!arguments.empty() && arguments.front() == ' ') arguments.remove_prefix(1);
  const std::optional<std::vector<std::string>> lines = ReadBatchFile(BatchFolder(), arguments);
  if (!lines) {
    ShowMessage(Tr("Could not find batch file").c_str());
    return true;
  }
  for (const std::string& command : *lines) {
    // The limit covers the whole queue, including commands left from an earlier batch. Lines
    // queued before it is reached stay and will run.
    if (data_->pendingCommands.size() >= kMaxPendingCommands) {
      TRACE(1, "NetComm: the batch file holds more commands than are kept; the rest are dropped");
      break;
    }
    // Nothing runs here; RunPendingCommands sends the queued lines one at a time.
    data_->pendingCommands.push_back(command);
  }
  return true;
}

bool NetComm::EditGridCommand(std::string_view arguments) {
  CommandArgs args;
  SessionSlots& slots = Linked<SessionSlots>();
  // The grid can be changed only during warmup, and the parsed car may be used only when
  // ParseCommandArgs succeeds.
  if (game.sessionType != Game::kWarmup || !ParseCommandArgs(arguments, kNameMatch, slots, args)) return true;
  if (args.number < 1 || args.number > NetCommData::kSlotCount) return true;
  MoveOnGrid(slots, *args.car, args.number);
  SetGridEdited(true);
  const std::string driver = args.car->CurrentDriverName();
  data_->dispatcher->SendEvent(kGridEditEvent, driver.c_str(), nullptr, args.number, -1, false);
  return true;
}

bool NetComm::SetMassCommand(std::string_view arguments) {
  CommandArgs args;
  const bool found = ParseCommandArgs(arguments, kNameMatch, Linked<SessionSlots>(), args);
  // The number is checked before the car, so a bad number ends quietly and the trace below speaks
  // only of an unknown car. The limit of 255 is what one payload byte can hold.
  if (!args.numberRead || args.number < 0 || args.number > 255) return true;
  if (!found) {
    TRACE(1, "NetComm: \"/setmass\" names no car of the session");
    return true;
  }
  // The record comes back by reference and is filled afterwards; the 2 matches the two bytes
  // written below.
  VehicleMessage& record = RaiseSlotMessage(kNoticeClass, kPenaltyMassType, 2, args.car->slotId, kForced);
  record.WriteU8(0, static_cast<std::uint8_t>(args.car->slotId));
  record.WriteU8(1, static_cast<std::uint8_t>(args.number));
  return true;
}

bool NetComm::MarkScored(std::string_view arguments, bool scored) {
  while (!arguments.empty() && arguments.front() == ' ') arguments.remove_prefix(1);
  SessionSlots& slots = Linked<SessionSlots>();
  // The first pass goes over every active car with 23 letters before the second accepts 10.
  // "Alexander Smith" thus finds its own driver even if "Alexander Jones" stands earlier, while a
  // name that differs only after the tenth letter still finds a car.
  for (const std::size_t letters : {kLongNameMatch, kNameMatch}) {
    for (std::int32_t i = 0; i < slots.ActiveCount(); ++i) {
      SessionCar* car = slots.Active(i);
      if (car == nullptr || !EqualStartNoCase(arguments, car->CurrentDriverName(), letters)) continue;
      car->scored = scored;
      return true;
    }
  }
  // A view has no terminator, so its length is passed along with the pointer.
  TRACE(1, "NetComm: no active car is driven by \"%.*s\"", static_cast<int>(arguments.size()), arguments.data());
  return true;
}

bool NetComm::ScoreCommand(std::string_view arguments) { return MarkScored(arguments, true); }

bool NetComm::UnscoreCommand(std::string_view arguments) { return MarkScored(arguments, false); }

bool NetComm::ChangeLapsCommand(std::string_view arguments) {
  CommandArgs args;
  if (!ParseCommandArgs(arguments, 1, Linked<SessionSlots>(), args)) return true;
  const std::int32_t n = args.number;
  // Zero would change nothing, and more than ten laps either way is refused.
  if (n == 0 || n < -10 || n > 10) return true;
  VehicleMessage& record = RaiseSlotMessage(kNoticeClass, kLapAdjustmentType, 2, args.car->slotId, kForced);
  record.WriteU8(0, static_cast<std::uint8_t>(args.car->slotId));
  // The number travels as a signed byte: -3 is stored as 253, and the reader has to take it as
  // signed to get -3 back.
  record.WriteU8(1, static_cast<std::uint8_t>(static_cast<std::int8_t>(n)));
  return true;
}

bool NetComm::AddPenaltyCommand(std::string_view arguments) {
  CommandArgs args;
  if (!ParseCommandArgs(arguments, 1, Linked<SessionSlots>(), args)) return true;
  if (args.number < -2 || args.number > 60) return true;
  // The number selects the kind: -2 is a longest-line penalty, -1 a drive-through, and 0 to 60 a
  // stop-and-go of that many seconds. So 15 gives a stop-and-go with 15 seconds, and -1 a
  // drive-through with 0.
  const std::int32_t kind = args.number == -2   ? PenaltyEntry::kLongestLine
                            : args.number == -1 ? PenaltyEntry::kDriveThru
                                                : PenaltyEntry::kStopGo;
  const std::int32_t seconds = args.number >= 0 ? args.number : 0;
  RaiseSlotMessage(VehicleRules::kPenaltyClass, VehicleRules::kPenaltyType, 1, args.car->slotId, kForced)
      .WriteU8(0, MakePenaltyByte(kind, seconds));
  return true;
}

bool NetComm::SubPenaltyCommand(std::string_view arguments) {
  CommandArgs args;
  if (!ParseCommandArgs(arguments, 1, Linked<SessionSlots>(), args)) return true;
  if (args.number < 0 || args.number > 3) return true;
  // A car without a rules object has no penalties to take away, so the command ends without
  // effect.
  VehicleRules* rules = Linked<VehicleRulesFactory>().Find(args.car->slotId);
  if (rules == nullptr) return true;
  // Numbers 0 to 2 are used directly as the penalty kind, so they depend on the values of the
  // PenaltyEntry constants; 3 stands for every kind.
  if (args.number < 3) {
    rules->RemovePenaltyOfKind(args.number);
    return true;
  }
  // The loop needs the kinds to be consecutive from kStopGo to kLongestLine. The inner loop ends
  // only because each removal leaves fewer penalties of that kind pending.
  for (std::int32_t kind = PenaltyEntry::kStopGo; kind <= PenaltyEntry::kLongestLine; ++kind) {
    while (rules->HasPendingPenalty(kind)) rules->RemovePenaltyOfKind(kind);
  }
  return true;
}

bool NetComm::ThrowYellowLine(std::string_view arguments) {
  // The steward's parser is given a whole line, so the word is put back in front. It is lower case
  // here however it was typed.
  const std::string line = "/throwyellow" + std::string(arguments);
  ThrowYellowCommand(Linked<Steward>(), line.c_str(), true);
  return true;
}

bool NetComm::ClearYellowCommand(std::string_view) {
  Linked<Steward>().SendYellowState(kEndingYellowState, 0);
  return true;
}

bool NetComm::RestartWarmupCommand(std::string_view) {
  // Sessions before warmup are left alone; from warmup on, the session moves back to it.
  if (game.sessionType >= Game::kWarmup && game.sessionType <= 13) MoveToSession(Game::kWarmup);
  return true;
}

bool NetComm::RaceLengthCommand(std::string_view arguments) {
  // A number that is not given stays at -1, and parsing stops at the first text that is not a
  // number.
  std::int32_t values[3] = {-1, -1, -1};
  std::string rest(arguments);
  char* at = rest.data();
  for (std::int32_t& value : values) {
    char* end = nullptr;
    const long read = std::strtol(at, &end, 10);
    if (end == at) break;
    // The value is limited before the narrowing cast; the option ranges below do the real check.
    value = static_cast<std::int32_t>(std::clamp(read, -1000000L, 1000000L));
    at = end;
  }
  PlayerFileItems& items = Linked<PlayerFileItems>();
  const auto within = [](const auto& option, auto value) {
    return value >= option.minValue && value <= option.maxValue;
  };
  constexpr int kMulti = kModeMultiplayer;
  const std::int32_t criterion = values[0];
  const std::int32_t a = values[1];
  const std::int32_t b = values[2];
  // Criterion 0 takes a percentage: 50 becomes a race length of 0.5.
  const float length = static_cast<float>(a) * 0.01f;
  bool accepted = false;
  // The first number picks what ends the race: 0 the length, 1 the laps, 2 the time, 3 laps and
  // time together. "3 40 60" is taken only if 40 laps and a time of 60 are both within their
  // options' limits.
  switch (criterion) {
    case 0: accepted = within(items.raceLength[kMulti], length); break;
    case 1: accepted = within(items.raceLaps[kMulti], a); break;
    case 2: accepted = within(items.raceTime[kMulti], a); break;
    case 3: accepted = within(items.raceLaps[kMulti], a) && within(items.raceTime[kMulti], b); break;
    default: break;
  }
  // Everything is checked before the first option is set, so a refused command leaves no
  // half-changed settings.
  if (!accepted) return true;
  // The same values go into the multiplayer and the current settings, so the two agree on the race
  // length.
  for (const int mode : {kMulti, static_cast<int>(kModeCurrent)}) {
    items.raceFinishCriteria[mode].Set(criterion);
    if (criterion == 0) items.raceLength[mode].Set(length);
    if (criterion == 1 || criterion == 3) items.raceLaps[mode].Set(a);
    if (criterion == 2) items.raceTime[mode].Set(a);
    if (criterion == 3) items.raceTime[mode].Set(b);
  }
  ServerInfo description;
  // The host publishes the new length after the options are set, because the description is filled
  // from them.
  if (IsServer() && QuerySessionInfo(description)) {
    description.FillRaceLength(items, multiplayerOptions);
    PublishSessionInfo(description);
  }
  return true;
}

bool NetComm::UnthrottleCommand(std::string_view arguments) {
  NetCommData& d = *data_;
  // The old exemption is cleared first, so at most one client is exempt. The command without a
  // name just clears it and shows "N/A".
  d.unthrottledName = "_";
  d.unthrottledIdentity = -1;
  for (std::int32_t i = 0; i < d.nodes.count && i < NetCommData::kMaxNodes; ++i)
    if (IsServer()) d.allocator->SetUnthrottled(d.nodes.ids[static_cast<std::size_t>(i)], false);
  while (!arguments.empty() && arguments.front() == ' ') arguments.remove_prefix(1);
  std::string shown = Tr("N/A");
  for (std::int32_t i = 0; !arguments.empty() && i < d.nodes.count && i < NetCommData::kMaxNodes; ++i) {
    const PlayerNodeInfo& info = d.nodes.info[static_cast<std::size_t>(i)];
    const std::string name = FixedText(info.name);
    // Equal sizes turn the start comparison into a full one without regard to case, so "Ann" does
    // not pick "Anna".
    if (name.size() != arguments.size() || !StartsWithNoCase(name, arguments)) continue;
    d.unthrottledName = name;
    d.unthrottledIdentity = info.identity;
    if (IsServer()) d.allocator->SetUnthrottled(d.nodes.ids[static_cast<std::size_t>(i)], true);
    shown = name;
    break;
  }
  const std::string text = Tr("Unthrottled Client:") + " " + shown;
  ShowMessage(text.c_str());
  return true;
}

void NetComm::RunPendingCommands(float frameTime) {
  NetCommData& d = *data_;
  // The countdown also falls while the queue is empty, so the first command of a later batch need
  // not wait a full interval.
  d.commandCountdown -= frameTime;
  if (d.pendingCommands.empty() || d.commandCountdown > 0.0f) return;
  // The countdown is set anew, not added to, so a long frame does not cause a burst of commands to
  // catch up.
  d.commandCountdown = kPendingCommandInterval;
  // The text is copied because pop_front destroys the entry it came from.
  const std::string command = d.pendingCommands.front();
  d.pendingCommands.pop_front();
  SendChat(command.c_str(), 0, nullptr);
}
