/*
 * Remembers ground answers in a short row per waypoint. Recall searches the row for an identical
 * question; after a miss, Keep stores the new answer over the oldest one. ScopedGroundMemo sets
 * which memo is active.
 */
#include "ai/groundmemo.h"

#include <algorithm>
#include <bit>

namespace {

// One pointer for the whole process, not one per thread.
GroundMemo* active = nullptr;

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Entries do not store the limit, so Row accepts only questions that carry the default one.
const std::uint32_t kDefaultLimitBits = Bits(GroundQuery{}.limit);

}  // namespace

// The question in exact bits (its waypoint is the row, its search offset the
// memo's) and its answer.
struct GroundMemo::Entry {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t z = 0;
  std::int32_t hintIn = 0;
  bool used = false;
  bool found = false;
  std::int32_t hintOut = -1;
  float height = 0.0f;
  Vector3 normal;
  float grip = 1.0f;

  // The hint is part of the question because the search starts from it.
  bool Asks(const GroundQuery& q) const {
    return used && x == Bits(q.point.x) && z == Bits(q.point.z) && y == Bits(q.point.y) && hintIn == q.hint;
  }
};

CacheAnswerCheck GroundMemo::check;

GroundMemo::GroundMemo(std::int32_t waypoints, float searchOffset)
    : waypoints_(std::max(waypoints, 0)), offsetBits_(Bits(searchOffset)) {
  const auto rows = static_cast<std::size_t>(waypoints_);
  entries_ = std::make_unique<Entry[]>(rows * kWays);
  next_ = std::make_unique<std::uint8_t[]>(rows);
}

GroundMemo::~GroundMemo() = default;

GroundMemo::Entry* GroundMemo::Row(const GroundQuery& query) const {
  if (query.nearWaypoint < 0 || query.nearWaypoint >= waypoints_ || Bits(query.searchOffset) != offsetBits_ ||
      Bits(query.limit) != kDefaultLimitBits)
    return nullptr;
  // Rows lie end to end: waypoint 3 starts at entry 12.
  return &entries_[static_cast<std::size_t>(query.nearWaypoint) * kWays];
}

bool GroundMemo::Recall(GroundQuery& query, bool& found) const {
  const Entry* row = Row(query);
  if (row == nullptr) return false;
  for (int i = 0; i < kWays; ++i) {
    const Entry& e = row[i];
    if (!e.Asks(query)) continue;
    // A kept miss is a hit too: it returns true with found false and leaves the query as it was.
    found = e.found;
    if (found) {
      query.height = e.height;
      query.normal = e.normal;
      query.grip = e.grip;
      query.hint = e.hintOut;
    }
    return true;
  }
  return false;
}

void GroundMemo::Keep(const GroundQuery& asked, const GroundQuery& answer, bool found) {
  Entry* row = Row(asked);
  if (row == nullptr) return;
  std::uint8_t& next = next_[static_cast<std::size_t>(asked.nearWaypoint)];
  // The question's hint comes from `asked`, since a look-up may overwrite the hint in the query it
  // answers.
  row[next] = Entry{Bits(asked.point.x), Bits(asked.point.y), Bits(asked.point.z), asked.hint, true, found,
                    answer.hint,         answer.height,       answer.normal,       answer.grip};
  // The ways run 0, 1, 2, 3 and back to 0, so a fifth answer replaces the first.
  next = static_cast<std::uint8_t>((next + 1) % kWays);
}

ScopedGroundMemo::ScopedGroundMemo(GroundMemo& memo) : previous_(active) { active = &memo; }
// Nested scopes must end in reverse order, or an outdated memo would become active again.
ScopedGroundMemo::~ScopedGroundMemo() { active = previous_; }
GroundMemo* ScopedGroundMemo::Active() { return active; }
