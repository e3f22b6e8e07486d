/*
 * Turns a received event record into one line of display text. EventText filters the type, tests
 * the payload against MinLength and only then takes a fixed text or formats one from the payload.
 * The builders it calls read their leading bytes without a length check of their own, so they
 * depend on that order. Phrases are looked up in the text table by their English wording, while
 * names and numbers go in as received.
 */
#include "net/session/dispatchtexts.h"

#include <array>
#include <cstdio>

#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "net/session/dispatchrecords.h"

namespace {

// The English wording is itself the lookup key, so editing a phrase anywhere below also changes
// which table entry it finds.
std::string T(const char* key) { return textTable.Translate(key); }

// A space is added only once something has been written, so empty parts at the front leave no gap.
// An empty part further on still brings its space: a, empty, b gives two spaces between a and b.
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

std::string Text(const VehicleMessage& record, std::size_t offset) {
  return ReadBoundedText(record, offset, kLineTextLength);
}

// Types with no payload: their fixed text.
const char* FixedText(int type) {
  // The order is fixed by the event type, starting at 5: type 12 takes index 7, which is "/vote
  // yes". An entry added or moved here shifts the texts of the types after it.
  static constexpr std::array<const char*, 12> kVotes{
      "/callvote nextsession", "/callvote nextrace",     "/callvote addai",  "/callvote add5ai",
      "/callvote kingme",      "/callvote restartweekend", "/callvote restartrace", "/vote yes",
      "/vote no",              "Vote ignored: Only active participants may vote",
      "Vote ignored: There is no vote in progress", "Vote ignored: You can only vote once per issue"};
  if (type >= 5 && type <= 16) return kVotes[static_cast<std::size_t>(type - 5)];
  switch (type) {
    case 20: return "Cannot call vote: there is a vote in progress";
    case 22: return "Cannot call vote: must be server or active participant";
    case 23: return "Cannot call vote: cannot restart race before race starts";
    case 24: return "Cannot call vote: cannot restart warmup before warmup starts";
    case 25: return "Cannot call vote: cannot advance session past race";
    case 27: return "Cannot call vote: no more race restarts allowed";
    case 28: return "Cannot call vote: no more AIs can be added";
    case 30: return "Cannot Wave Green Yet";
    case 32: return "Cannot call vote: player specified not found";
    case 34: return "Cannot call vote: circuit not found or request disallowed";
    // Null tells EventText that the type needs its payload, and it goes on to its own switch.
    default: return nullptr;
  }
}

// Every count but 1 takes the plural, 0 included.
std::string Plural(int count, const char* one, const char* many) { return T(count == 1 ? one : many); }

// Reads a policy byte, a name, the name's zero and a label. The label's offset follows from the
// name: a 4-letter name puts it at 1 + 4 + 1 = 6. When the name runs to the end of the record,
// that offset lies past the end and the label reads as empty.
std::string MismatchText(const VehicleMessage& record) {
  const int policy = record.ReadU8(0);
  const std::string name = Text(record, 1);
  const std::size_t labelAt = 1 + name.size() + 1;
  std::string text = name + " \"" + T(Text(record, labelAt).c_str()) + "\" " + T("mismatch");
  static constexpr std::array<const char*, 4> kTails{": server allows mismatches", ": will be kicked from race", "",
                                                     ": will be kicked from qualifying or race"};
  // The test keeps the byte within the table; a policy of 4 or more ends the line after
  // "mismatch".
  if (policy < 4) text += T(kTails[static_cast<std::size_t>(policy)]);
  return text;
}

// Codes 0 and 1 take a name after the code byte; the others need just the one byte that MinLength
// asks for. An unknown code gives an empty text, not null, so the event still counts as one with a
// text.
std::string AdminText(const VehicleMessage& record) {
  const int code = record.ReadU8(0);
  switch (code) {
    case 0: return Join({Text(record, 1), T("has become an administrator")});
    case 1: return Join({Text(record, 1), T("is no longer an administrator")});
    case 2: return T("Administrator password is not set on the server");
    case 3: return T("Non-administrators cannot call votes on this server");
    case 4: return T("Non-administrators cannot call votes on this server when administrator is present");
    case 5: return T("Administrator password has been reset");
    default: return "";
  }
}

// A 0xFF byte inside the proposer's text splits it into the name and an argument, which is moved
// behind the issue. With issue 3, 2 votes needed and the text abc, 0xFF, xyz, the untranslated
// line reads "load circuit xyz" proposed by abc: 2 votes needed to pass.
std::string ProposalText(const VehicleMessage& record) {
  const std::string issue = VoteIssueText(record.ReadU8(0));
  const int needed = record.ReadU8(1);
  const std::string proposer = Text(record, 2);
  std::string who = proposer;
  std::string argument;
  const std::size_t cut = proposer.find('\xFF');
  if (cut != std::string::npos) {
    who = proposer.substr(0, cut);
    argument = " " + proposer.substr(cut + 1);
  }
  std::string text = "\"" + issue + argument + "\" " + T("proposed by") + " " + who + ": ";
  if (needed == 0) return text + T("vote PASSED");
  return text + std::to_string(needed) + " " + Plural(needed, "vote needed to pass", "votes needed to pass");
}

// The shortest payload each type reads.
std::size_t MinLength(int type) {
  // Counts only the bytes read directly with ReadU8. A text after them may be missing, since
  // ReadBoundedText then gives an empty string.
  switch (type) {
    case 17: case 29: return 2;
    case 18: case 19: case 21: case 26: case 31: case 33: case 35: case 37: return 1;
    default: return 0;
  }
}

}  // namespace

std::string VoteIssueText(int issue) {
  static constexpr std::array<const char*, 11> kIssues{
      "advance to next session", "load next circuit", "load circuit", "restart race", "restart warmup",
      "restart weekend", "add AI", "add 5 AI", "assign remote server access", "kick", "ban"};
  // Issue bytes start at 1, so the index is one less: 10 finds "kick" at index 9. Zero falls
  // through to the "<no issue>" text.
  if (issue >= 1 && issue <= 11) return T(kIssues[static_cast<std::size_t>(issue - 1)]);
  return T("<no issue>");
}

std::optional<std::string> EventText(const VehicleMessage& record, const DriverOfSlot& driverOfSlot) {
  const int type = record.Type();
  // The class is not tested, so the caller has to pass event records; session messages use some of
  // the same type numbers. Each type let through has a text in FixedText or in the switch below,
  // and a type added here needs one too.
  if (!((type >= 5 && type <= 37) || type == 45)) return std::nullopt;
  if (record.UsedLength() < MinLength(type)) return std::nullopt;
  if (const char* fixed = FixedText(type)) return T(fixed);
  switch (type) {
    case 17: {
      const std::string issue = VoteIssueText(record.ReadU8(0));
      const int needed = record.ReadU8(1);
      const std::string head = Join({Text(record, 2), T("voted YES to"), issue}) + ": ";
      if (needed == 0) return head + T("vote PASSED");
      return head + std::to_string(needed) + " " + T("more to pass");
    }
    case 18: return Join({Text(record, 1), T("voted NO to"), VoteIssueText(record.ReadU8(0))});
    case 19:
      return Join({T("Cannot call vote: voting for"), VoteIssueText(record.ReadU8(0)), T("is disabled")});
    case 21: {
      const int seconds = record.ReadU8(0);
      return Join({T("Cannot call vote: vote just ended (wait"), std::to_string(seconds),
                   Plural(seconds, "second)", "seconds)")});
    }
    case 26: {
      const int voters = record.ReadU8(0);
      return Join({T("Cannot call vote:"), std::to_string(voters), Plural(voters, "voter required", "voters required")});
    }
    case 29: return ProposalText(record);
    case 31: return MismatchText(record);
    case 33: return AdminText(record);
    case 35:
      // The position is printed as sent, with nothing added to it.
      return Join({Text(record, 1), T("moved to position"), std::to_string(record.ReadU8(0)),
                   T("on the grid by the administrator")});
    case 36: return Join({Text(record, 0), T("has left the game but vehicle has been stored in the garage")});
    case 37: {
      const int slot = record.ReadU8(0);
      // Values above 103 choose the general wording, so driverOfSlot is asked about slots 0 to 103
      // only. When no callback is set, the name stays empty.
      if (slot > 103) return T("Longest line penalties being served");
      return Join({T("Longest line penalty being served by:"), driverOfSlot ? driverOfSlot(slot) : std::string()});
    }
    case 45: {
      const std::string text = Text(record, 0);
      return T("Unthrottled Client:") + " " + (text.empty() ? std::string("N/A") : text);
    }
    default: return std::nullopt;
  }
}
