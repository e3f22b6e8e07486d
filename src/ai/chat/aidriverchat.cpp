// The computer drivers in the text chat: answers to the local player's
// lines, the learning commands, lines after a contact, and the five-second
// tick that sends what was queued.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "app/services/ai.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"

namespace {

constexpr std::int32_t kReplyFlag = 1;
// Queue bits of the dialog types, in the order the tick honours them, with
// the personality's type each stands for.
struct DialogBit {
  std::int32_t bit;
  std::size_t type;
};
constexpr std::array<DialogBit, 5> kDialogBits{{{4, 0}, {2, 1}, {8, 2}, {0x10, 3}, {0x20, 4}}};
constexpr float kFinishGoal = 10000000.0f;
constexpr float kContactBand = 0.1f;

// Both draws divisible: the first by `chance`, the second by the number of
// active cars.
bool Draw(RandGenerator& rand, std::int32_t chance, std::int32_t cars) {
  const std::int32_t first = rand.Next();
  const std::int32_t second = rand.Next();
  return chance > 0 && cars > 0 && first % chance == 0 && second % cars == 0;
}

constexpr std::size_t kNotFound = std::string_view::npos;

// Where part first occurs in line, case ignored; kNotFound when it does not,
// and for an empty part (an empty name names nobody).
std::size_t Find(const char* line, const char* part) {
  if (part == nullptr || part[0] == '\0') return kNotFound;
  const char* at = StrIStr(line, part);
  return at == nullptr ? kNotFound : static_cast<std::size_t>(at - line);
}

}  // namespace

void AIDriver::SendChat(const char* text, bool underName) {
  Linked<NetCommService>().SendChat(text, 1, underName ? DriverName() : nullptr);
}

void AIDriver::ReplyToChat(const char* line) {
  if (line == nullptr || vehicle == nullptr || field_ == nullptr || vehicle->ControlKind() != 1) return;
  const std::string_view text(line);
  const std::size_t named = Find(line, DriverName());
  if (named == 0) return;
  AIDatabase* database = field_->database;
  if (database != nullptr && database->learningMode) {
    if (Find(line, textTable.Translate("status")) != kNotFound) {
      char answer[256];
      std::snprintf(answer, sizeof answer, "I am currently hoping for %0.2f meters", static_cast<double>(learnGoal));
      SendChat(answer, false);
    } else if (Find(line, textTable.Translate("faster")) != kNotFound) {
      database->AddLearningBias();
    } else if (Find(line, textTable.Translate("finish")) != kNotFound) {
      learnGoal = kFinishGoal;
      SendChat("next lap will be my last", false);
    }
  }
  const char* reply = nullptr;
  bool translated = true;
  if (named != kNotFound || Find(line, DriverAbbreviation()) != kNotFound) {
    reply = "Lag.";
  } else if (Draw(field_->rand, chatCooldown + 20, field_->activeCars)) {
    chatCooldown += 20;
    if (text.find('!') != kNotFound) {
      reply = "Dude!!!";
    } else if (text.find('?') != kNotFound) {
      reply = "Dude???";
    } else {
      static constexpr std::array<const char*, 4> kReplies{"right on", "okie", "sure", "..."};
      const auto pick = static_cast<std::size_t>(field_->rand.Next() % 4);
      reply = kReplies[pick];
      translated = pick != 3;
    }
  }
  if (reply == nullptr) return;
  chatFlags |= kReplyFlag;
  texts[0] = translated ? textTable.Translate(reply) : reply;
  trace.Line(__FILE__, __LINE__, "Chat reply of %s queued: %s", DriverName(), texts[0].c_str());
}

void AIDriver::OnCarContact(const Vector3& contact) {
  if (field_ == nullptr) return;
  if (race_ != nullptr && race_->EngineFailed()) runEndAt = now + 5.0f;
  if (!Draw(field_->rand, chatCooldown + 5, field_->activeCars)) return;
  if (contact.z > kContactBand) chatFlags |= 4;
  if (contact.z < -kContactBand) chatFlags |= 2;
}

void AIDriver::FlushChat() {
  std::string text;
  if ((chatFlags & kReplyFlag) != 0) {
    text = texts[0];
  } else if (field_ != nullptr) {
    for (const DialogBit& d : kDialogBits) {
      if ((chatFlags & d.bit) == 0) continue;
      text = Linked<DialogPhrasesService>().GetRandomPhrase(personality.dialogType[d.type].c_str(), field_->rand);
      break;
    }
  }
  if (text.size() > NetCommService::kMaxChatLength) text.resize(NetCommService::kMaxChatLength);
  chatCooldown = std::max(0, chatCooldown - 1);
  chatFlags = 0;
  if (Linked<NetCommService>().GetState() != 0 && !text.empty()) SendChat(textTable.Translate(text.c_str()), true);
}
