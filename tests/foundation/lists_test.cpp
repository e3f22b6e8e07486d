#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/containers/cursorlist.h"
#include "foundation/containers/itemlist.h"
#include "foundation/base/randgenerator.h"
#include "foundation/text/string.h"

namespace {

// A payload that counts the live instances of its test.
struct Tracked {
  Tracked(int id, int& counter) : id(id), alive(counter) { ++alive; }
  ~Tracked() { --alive; }
  int id;
  int& alive;
};

// The two lists name their "put the cursor on entry n" operation differently.
template <typename T>
T* SeekTo(CursorList<T>& list, int n) {
  return list.SetCursorAt(n);
}
template <typename T>
T* SeekTo(ItemList<T>& list, int n) {
  return list.SeekItem(n);
}

// Payload ids in list order, read by index (the cursor stays).
template <typename List>
std::vector<int> Ids(const List& list) {
  std::vector<int> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.GetItemAt(i)->id);
  return ids;
}

template <typename List>
class ListTest : public ::testing::Test {
 protected:
  // Adds n owned payloads with ids 0..n-1.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(list.Add(new Tracked(i, alive), true));
  }

  int alive = 0;
  List list;
};

// A list owns its nodes: it can be moved, never copied.
static_assert(!std::is_copy_constructible_v<CursorList<Tracked>> && !std::is_copy_assignable_v<CursorList<Tracked>>);
static_assert(!std::is_copy_constructible_v<ItemList<Tracked>> && !std::is_copy_assignable_v<ItemList<Tracked>>);
static_assert(std::is_nothrow_move_constructible_v<ItemList<Tracked>>);

using ListTypes = ::testing::Types<CursorList<Tracked>, ItemList<Tracked>>;
TYPED_TEST_SUITE(ListTest, ListTypes);

TYPED_TEST(ListTest, EmptyListHasNoEntriesAndNoCursor) {
  auto& list = this->list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.CurrentIndex(), -1);
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.GetItemAt(0), nullptr);
  EXPECT_FALSE(list.Add(nullptr, true));
  EXPECT_FALSE(list.Remove(nullptr, true));
  EXPECT_EQ(list.Count(), 0);
}

TYPED_TEST(ListTest, FirstAddSetsCursorLaterAddsLeaveIt) {
  auto& list = this->list;
  Tracked a(1, this->alive), b(2, this->alive), c(3, this->alive);
  ASSERT_TRUE(list.Add(&a, false));
  EXPECT_EQ(list.Current(), &a);  // before any First
  EXPECT_EQ(list.CurrentIndex(), 0);
  ASSERT_TRUE(list.Add(&b, false));
  EXPECT_EQ(list.Current(), &a);
  EXPECT_EQ(list.Next(), &b);
  ASSERT_TRUE(list.Add(&c, false));
  EXPECT_EQ(list.Current(), &b);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(list.Count(), 3);
}

TYPED_TEST(ListTest, WalkEndsWithNullUntilFirstRestartsIt) {
  this->Fill(3);
  auto& list = this->list;
  std::vector<int> seen;
  for (Tracked* t = list.First(); t != nullptr; t = list.Next()) seen.push_back(t->id);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.CurrentIndex(), -1);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Current(), nullptr);
  ASSERT_NE(list.First(), nullptr);
  EXPECT_EQ(list.Current()->id, 0);
  // An Add after the walk ended does not bring the cursor back.
  list.Next();
  list.Next();
  list.Next();
  ASSERT_TRUE(list.Add(new Tracked(3, this->alive), true));
  EXPECT_EQ(list.Current(), nullptr);
}

TYPED_TEST(ListTest, IndexAccessIsBoundedAndSeekMovesTheCursor) {
  this->Fill(4);
  auto& list = this->list;
  list.First();
  struct Case {
    int n;
    int id;  // -1: null
  };
  for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{3, 3}, Case{4, -1}, Case{1000, -1}}) {
    SCOPED_TRACE(c.n);
    Tracked* item = list.GetItemAt(c.n);
    EXPECT_EQ(item != nullptr ? item->id : -1, c.id);
    EXPECT_EQ(list.CurrentIndex(), 0);  // GetItemAt leaves the cursor
  }
  EXPECT_EQ(SeekTo(list, 2)->id, 2);
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(list.Next()->id, 3);
  EXPECT_EQ(SeekTo(list, 4), nullptr);
  EXPECT_EQ(list.CurrentIndex(), -1);
  EXPECT_EQ(SeekTo(list, -1), nullptr);
}

TYPED_TEST(ListTest, RemoveKeepsOrderTailAndMovesACursorOnTheEntry) {
  struct Case {
    int cursor;  // index of the cursor before the removal, -1 none
    int removed;
    std::vector<int> order;
    int current;  // id at the cursor afterwards, -1 none
  };
  const Case cases[] = {
      {0, 0, {1, 2, 3}, 1},   // head at the cursor
      {1, 1, {0, 2, 3}, 2},   // middle at the cursor
      {3, 3, {0, 1, 2}, -1},  // tail at the cursor: the cursor runs off the end
      {2, 0, {1, 2, 3}, 2},   // elsewhere: the cursor stays
      {0, 3, {0, 1, 2}, 0},
      {-1, 1, {0, 2, 3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cursor " << c.cursor << " removed " << c.removed);
    TypeParam list;
    int alive = 0;
    for (int i = 0; i < 4; ++i) list.Add(new Tracked(i, alive), true);
    SeekTo(list, c.cursor);
    ASSERT_TRUE(list.Remove(list.GetItemAt(c.removed), true));
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Ids(list), c.order);
    EXPECT_EQ(list.Current() != nullptr ? list.Current()->id : -1, c.current);
    // The tail is right: a new entry lands at the end, and a walk reaches it.
    list.Add(new Tracked(9, alive), true);
    std::vector<int> walked;
    for (Tracked* t = list.First(); t != nullptr; t = list.Next()) walked.push_back(t->id);
    std::vector<int> expected = c.order;
    expected.push_back(9);
    EXPECT_EQ(walked, expected);
  }
}

TYPED_TEST(ListTest, RemovingTheCurrentEntryDuringAWalkSkipsOne) {
  this->Fill(5);
  auto& list = this->list;
  std::vector<int> visited;
  for (Tracked* t = list.First(); t != nullptr; t = list.Next()) {
    visited.push_back(t->id);
    if (t->id % 2 == 0) list.Remove(t, true);
  }
  // 0 removed, the cursor moves to 1 and Next skips it to 2; 2 removed, 3 skipped; 4 removed.
  EXPECT_EQ(visited, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(this->alive, 2);
}

TYPED_TEST(ListTest, OwnershipDecidesWhatIsDeleted) {
  auto& list = this->list;
  int& alive = this->alive;
  Tracked borrowed(100, alive);
  auto* owned = new Tracked(1, alive);
  auto* released = new Tracked(2, alive);
  ASSERT_TRUE(list.Add(&borrowed, false));
  ASSERT_TRUE(list.Add(owned, true));
  ASSERT_TRUE(list.Add(released, true));
  ASSERT_TRUE(list.Add(std::make_unique<Tracked>(3, alive)));
  EXPECT_EQ(alive, 4);

  EXPECT_TRUE(list.Remove(released, false));  // left alive, owned by nobody
  EXPECT_EQ(alive, 4);
  delete released;
  EXPECT_TRUE(list.Remove(owned, true));
  EXPECT_EQ(alive, 2);
  EXPECT_FALSE(list.Remove(owned, true));  // absent now
  EXPECT_TRUE(list.Remove(&borrowed, true));  // not owned: allowDelete does not matter
  EXPECT_EQ(alive, 2);

  list.Clear();
  EXPECT_EQ(alive, 1);  // only the borrowed one is left
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.CurrentIndex(), -1);
  ASSERT_TRUE(list.Add(new Tracked(4, alive), true));
  EXPECT_EQ(list.Current()->id, 4);
}

TYPED_TEST(ListTest, DestructionDeletesOwnedPayloadsOnly) {
  int alive = 0;
  Tracked borrowed(0, alive);
  {
    TypeParam list;
    for (int i = 1; i <= 30; ++i) list.Add(new Tracked(i, alive), true);
    list.Add(&borrowed, false);
    EXPECT_EQ(alive, 31);
  }
  EXPECT_EQ(alive, 1);
}

TYPED_TEST(ListTest, SamePayloadTwiceIsTwoEntriesRemovedFirstOnly) {
  auto& list = this->list;
  Tracked a(1, this->alive), b(2, this->alive);
  list.Add(&a, false);
  list.Add(&b, false);
  list.Add(&a, false);
  EXPECT_EQ(list.Count(), 3);
  SeekTo(list, 2);
  ASSERT_TRUE(list.Remove(&a, true));
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));
  EXPECT_EQ(list.CurrentIndex(), 1);  // the second copy stays the cursor
  EXPECT_EQ(list.Current(), &a);
}

TYPED_TEST(ListTest, MoveHandsOverEntriesAndCursor) {
  this->Fill(3);
  SeekTo(this->list, 1);
  TypeParam moved(std::move(this->list));
  EXPECT_EQ(this->list.Count(), 0);
  EXPECT_EQ(this->list.First(), nullptr);
  EXPECT_EQ(Ids(moved), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(moved.CurrentIndex(), 1);

  TypeParam other;
  other.Add(new Tracked(7, this->alive), true);
  other = std::move(moved);  // other's own entry is deleted
  EXPECT_EQ(this->alive, 3);
  EXPECT_EQ(Ids(other), (std::vector<int>{0, 1, 2}));
}

// A payload that runs a check while it is deleted.
struct Watcher {
  ~Watcher() { check(this); }
  std::function<void(const Watcher*)> check;
};

// A removed or cleared payload is deleted only once its list is consistent
// again, so a payload whose destruction looks at the list finds it whole.
template <typename List>
void ExpectListWholeWhilePayloadsGo() {
  List list;
  int expectedCount = 0;
  auto check = [&](const Watcher* self) {
    EXPECT_EQ(list.Count(), expectedCount);
    for (int i = 0; i < list.Count(); ++i) EXPECT_NE(list.GetItemAt(i), self);
  };
  auto* first = new Watcher{check};
  list.Add(first, true);
  list.Add(new Watcher{check}, true);
  list.Add(new Watcher{check}, true);
  expectedCount = 2;
  EXPECT_TRUE(list.Remove(first, true));
  expectedCount = 0;
  list.Clear();
}

TEST(ListsTest, ListIsWholeWhileItsPayloadsAreDeleted) {
  ExpectListWholeWhilePayloadsGo<CursorList<Watcher>>();
  ExpectListWholeWhilePayloadsGo<ItemList<Watcher>>();
}

TEST(ItemListTest, NodesComeInBlocksThatGrowWithTheList) {
  struct Case {
    int entries;
    int pool;  // free nodes left after that many adds
  };
  // Blocks of 4 up to 20 entries, then a quarter of the count: 5 at 20, 6 at 24+.
  const Case cases[] = {{1, 3}, {4, 0}, {5, 3}, {20, 0}, {21, 4}, {25, 0}, {26, 5}, {31, 0}, {32, 6}};
  ItemList<Tracked> list;
  int alive = 0;
  int added = 0;
  for (const Case& c : cases) {
    while (added < c.entries) list.Add(new Tracked(added++, alive), true);
    EXPECT_EQ(list.PoolCount(), c.pool) << c.entries << " entries";
  }
}

TEST(ItemListTest, RemovedNodesAreReusedUntilClearFreesEveryBlock) {
  ItemList<Tracked> list;
  int alive = 0;
  std::vector<Tracked*> items;
  for (int i = 0; i < 6; ++i) {
    items.push_back(new Tracked(i, alive));
    list.Add(items.back(), true);
  }
  EXPECT_EQ(list.PoolCount(), 2);  // two blocks of 4
  for (int i = 0; i < 3; ++i) list.Remove(items[static_cast<std::size_t>(i)], true);
  EXPECT_EQ(list.PoolCount(), 5);
  for (int i = 0; i < 5; ++i) list.Add(new Tracked(10 + i, alive), true);
  EXPECT_EQ(list.PoolCount(), 0);  // no new block was needed
  EXPECT_EQ(Ids(list), (std::vector<int>{3, 4, 5, 10, 11, 12, 13, 14}));

  while (list.First() != nullptr) list.Remove(list.First(), true);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.PoolCount(), 8);  // the blocks stay with the list
  list.Clear();
  EXPECT_EQ(list.PoolCount(), 0);
  list.Add(new Tracked(20, alive), true);
  EXPECT_EQ(list.PoolCount(), 3);  // a fresh block of 4
  EXPECT_EQ(list.Current()->id, 20);
}

TEST(ItemListTest, FindComparesIdentityNotValue) {
  ItemList<String> list;
  String kept("same"), twin("same");
  list.Add(&kept, false);
  EXPECT_EQ(list.Find(&kept), &kept);
  EXPECT_EQ(list.Find(&twin), nullptr);
  EXPECT_EQ(list.Find(nullptr), nullptr);
}

// Texts in list order.
std::vector<std::string> Texts(const ItemList<String>& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.emplace_back(list.GetItemAt(i)->Text());
  return texts;
}

TEST(ItemListTest, SortOfTextsIsByUnsignedBytesAndNotStable) {
  ItemList<String> list;
  auto* b1 = new String("B");
  auto* a = new String("A");
  auto* b2 = new String("B");
  list.Add(b1, true);
  list.Add(a, true);
  list.Add(b2, true);
  list.Sort();
  EXPECT_EQ(list.GetItemAt(0), a);
  EXPECT_EQ(list.GetItemAt(1), b2);  // equal entries: the second half's first
  EXPECT_EQ(list.GetItemAt(2), b1);

  ItemList<String> texts;
  texts.Add(new String("zeta"), true);
  texts.Add(new String("\311cole"), true);  // above every ASCII letter
  texts.Add(new String(), true);            // no text sorts as ""
  texts.Add(new String("Zeta"), true);
  texts.Add(new String("alpha"), true);
  texts.Add(new String(""), true);
  texts.Sort();
  EXPECT_EQ(Texts(texts), (std::vector<std::string>{"", "", "Zeta", "alpha", "zeta", "\311cole"}));
}

// A record that begins with the float it is sorted by.
struct Timed {
  float time;
  int id;
};

TEST(ItemListTest, SortByFloatLeavesCursorFirstAndTailLast) {
  struct Case {
    std::vector<float> times;
    std::vector<int> ids;  // expected order of the ids (index into times)
  };
  const Case cases[] = {
      {{}, {}},
      {{5.0f}, {0}},
      {{2.0f, 1.0f}, {1, 0}},
      {{1.0f, 1.0f, 1.0f, 1.0f}, {3, 2, 1, 0}},  // all equal: reversed
      {{3.0f, -1.0f, 2.5f, 0.0f, 2.5f}, {1, 3, 4, 2, 0}},
  };
  const auto byTime = [](const Timed& a, const Timed& b) { return a.time < b.time; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times.size());
    ItemList<Timed> list;
    for (std::size_t i = 0; i < c.times.size(); ++i) list.Add(new Timed{c.times[i], static_cast<int>(i)}, true);
    list.Sort(byTime);
    EXPECT_EQ(Ids(list), c.ids);
    EXPECT_EQ(list.CurrentIndex(), c.ids.empty() ? -1 : 0);
    list.Add(new Timed{99.0f, 99}, true);
    std::vector<int> walked;
    for (Timed* t = list.First(); t != nullptr; t = list.Next()) walked.push_back(t->id);
    std::vector<int> expected = c.ids;
    expected.push_back(99);
    EXPECT_EQ(walked, expected);
  }
}

TEST(ItemListTest, SortOfALongListIsAnOrderedPermutation) {
  RandGenerator generator;
  generator.Seed(7);
  ItemList<Timed> list;
  std::vector<float> times;
  for (int i = 0; i < 1000; ++i) {
    times.push_back(static_cast<float>(generator.Next() % 100));
    list.Add(new Timed{times.back(), i}, true);
  }
  list.Sort([](const Timed& a, const Timed& b) { return a.time < b.time; });
  ASSERT_EQ(list.Count(), 1000);
  std::vector<float> sorted;
  std::vector<int> ids;
  for (Timed* t = list.First(); t != nullptr; t = list.Next()) {
    sorted.push_back(t->time);
    ids.push_back(t->id);
  }
  std::sort(times.begin(), times.end());
  EXPECT_EQ(sorted, times);
  std::sort(ids.begin(), ids.end());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i)], i);
}

}  // namespace
