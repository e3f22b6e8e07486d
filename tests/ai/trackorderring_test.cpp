// The track order ring and the nearby-car search over it, and the signed
// lap gap across the start line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "kinematiccar.h"

namespace {

// The slot ids from head along `next`.
std::vector<int> WalkFromHead(const TrackOrderRing& ring) {
  std::vector<int> ids;
  // A negative link ends the walk, and the count limit ends it if damaged links circle without
  // coming back to the head.
  for (int e = ring.head, n = 0; e >= 0 && n < TrackOrderRing::kEntries; ++n) {
    ids.push_back(e);
    e = ring.entries[static_cast<std::size_t>(e)].next;
    // The ring is closed, so a link back to the head means that every car on it has been listed
    // once.
    if (e == ring.head) break;
  }
  return ids;
}

// Car i takes slot i and the i-th distance. The ids stay in slot order, which is the active order
// handed to every Update; tests change distances through ring and then call Update again.
struct RingField {
  explicit RingField(const std::vector<float>& distances) {
    for (std::size_t i = 0; i < distances.size(); ++i) {
      ids.push_back(static_cast<int>(i));
      ring.SetDistance(static_cast<int>(i), distances[i]);
    }
  }
  void Update() { ring.Update(ids); }
  std::vector<std::int32_t> ids;
  TrackOrderRing ring;
};

// Five cars stay in slot order although their distances are unsorted; sorting by distance begins
// with six.
TEST(TrackOrderRing, FiveCarsKeepTheActiveOrder) {
  RingField f({10.0f, 50.0f, 20.0f, 40.0f, 30.0f});
  f.Update();
  EXPECT_EQ(WalkFromHead(f.ring), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Sorted from the largest distance down, with slots 1 and 2 tied at 50. Slot 6 then moves from 10
// to 55 and belongs between 60 and 50, while setting slot 2 to the same 50 again must not move it
// past slot 1.
TEST(TrackOrderRing, SixOrMoreAreSortedAndATieKeepsItsOrder) {
  RingField f({60.0f, 50.0f, 50.0f, 40.0f, 30.0f, 20.0f, 10.0f});
  f.Update();
  EXPECT_EQ(WalkFromHead(f.ring), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  f.ring.SetDistance(6, 55.0f);
  f.ring.SetDistance(2, 50.0f);
  f.Update();
  EXPECT_EQ(WalkFromHead(f.ring), (std::vector<int>{0, 6, 1, 2, 3, 4, 5}));
}

TEST(TrackOrderRing, TwentyCarsThatSwapPlacesAreSortedInOnePass) {
  std::vector<float> d(20);
  // Slot 0 starts at 1000 and slot 19 at 810, so the first Update already finds them in order.
  for (int i = 0; i < 20; ++i) d[static_cast<std::size_t>(i)] = 1000.0f - 10.0f * static_cast<float>(i);
  RingField f(d);
  f.Update();
  // Every second pair swaps, and the last car takes the lead.
  for (int i = 0; i + 1 < 19; i += 4) {
    // Slots 0 and 1 trade 1000 and 990, then 4 and 5, up to 16 and 17. The vector d keeps the old
    // distances, so both halves of a swap read unchanged values.
    f.ring.SetDistance(i, d[static_cast<std::size_t>(i + 1)]);
    f.ring.SetDistance(i + 1, d[static_cast<std::size_t>(i)]);
  }
  f.ring.SetDistance(19, 2000.0f);
  f.Update();
  const std::vector<int> order = WalkFromHead(f.ring);
  ASSERT_EQ(order.size(), 20u);
  // Checks neighbours for descending distance instead of naming the whole order.
  for (std::size_t k = 1; k < order.size(); ++k)
    EXPECT_GE(f.ring.entries[static_cast<std::size_t>(order[k - 1])].lapDistance,
              f.ring.entries[static_cast<std::size_t>(order[k])].lapDistance);
  EXPECT_EQ(order[0], 19);
}

// Slot ids run from 0 to 103. The ids tried lie just outside and far outside that range, and the
// cursors must stay at -1.
TEST(TrackOrderRing, IdsOutsideTheRingAreIgnored) {
  TrackOrderRing ring;
  for (const int id : {-1, 104, 105, 1000}) {
    ring.SetDistance(id, 5.0f);
    ring.SetCursors(id);
  }
  EXPECT_EQ(ring.cursorAhead, -1);
  EXPECT_EQ(ring.cursorBack, -1);
}

// The field of cars for the nearby-car search: cars at random places, their
// lap distances random too, some not in the world.
class NearCarField {
 public:
  // The seed makes a failing field repeatable. Places and lap distances are drawn independently,
  // so the order on the ring says nothing about which cars are near.
  NearCarField(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-300.0f, 300.0f);
    std::uniform_real_distribution<float> lap(0.0f, 3000.0f);
    for (int i = 0; i < count; ++i) {
      cars.push_back(std::make_unique<KinematicCar>(Vector3{place(random), 0.0f, place(random)}, 0.0f));
      // About one car in five is absent, yet it keeps its place on the ring, so the search has to
      // step over it.
      cars.back()->present = (random() % 5) != 0;
      drivers.push_back(std::make_unique<AIDriver>());
      drivers.back()->SetVehicle(cars.back().get(), &field);
      drivers.back()->SetSlotId(i);
      field.ring.SetDistance(i, lap(random));
      field.activeIds[static_cast<std::size_t>(i)] = i;
    }
    field.activeCars = count;
    // Runs once all distances are set, so that the ring is sorted before any search starts.
    field.ring.Update(std::span(field.activeIds.data(), static_cast<std::size_t>(count)));
  }

  // The search read straight off the sorted order: from the car's place,
  // cars "ahead" (along next) and "back" (along prev) in turn, two entered
  // ahead at most, until the walks meet or five are found.
  std::vector<int> Expected(int self) const {
    const std::vector<int> order = WalkFromHead(field.ring);
    const int n = static_cast<int>(order.size());
    const int at = static_cast<int>(std::find(order.begin(), order.end(), self) - order.begin());
    // Squared distance and slot id, nearest first, five at most.
    std::vector<std::pair<float, int>> found;
    // Returns whether the car was entered. With five found, a car gets in only if it is strictly
    // nearer than the farthest, which then drops out.
    const auto examine = [&](int id) {
      const KinematicCar& c = *cars[static_cast<std::size_t>(id)];
      if (!c.present) return false;
      const Vector3 a = cars[static_cast<std::size_t>(self)]->position;
      // Height is left out, and no root is needed since only the order of distances counts.
      const float d2 = (c.position.x - a.x) * (c.position.x - a.x) + (c.position.z - a.z) * (c.position.z - a.z);
      if (found.size() == 5 && !(d2 < found.back().first)) return false;
      // Inserts after equal distances, so of two equally near cars the one met first stays in
      // front.
      auto it = std::upper_bound(found.begin(), found.end(), d2,
                                 [](float v, const std::pair<float, int>& e) { return v < e.first; });
      found.insert(it, {d2, id});
      if (found.size() > 5) found.pop_back();
      return true;
    };
    int ahead = at;
    int back = at;
    // -2 is no slot id, so neither meeting test can match before the other walk has taken a step.
    int lastAhead = -2;
    int lastBack = -2;
    int entered = 0;
    while (found.size() < 5) {
      if (entered < 2) {
        ahead = (ahead + 1) % n;
        const int id = order[static_cast<std::size_t>(ahead)];
        // Stops where the walks meet, so no car is examined twice. With three cars the ahead walk
        // takes the second, the back walk the third, and the next step ahead meets that third one.
        if (id == lastBack) break;
        lastAhead = id;
        if (id == self) back = (back + n - 1) % n;
        else if (examine(id)) ++entered;
      }
      back = (back + n - 1) % n;
      const int id = order[static_cast<std::size_t>(back)];
      if (id == lastAhead) break;
      lastBack = id;
      examine(id);
    }
    std::vector<int> ids;
    for (const auto& e : found) ids.push_back(e.second);
    return ids;
  }

  DriverField field;
  std::vector<std::unique_ptr<KinematicCar>> cars;
  std::vector<std::unique_ptr<AIDriver>> drivers;
};

TEST(NearCars, TheWalkFindsWhatAPlainReadingOfItFinds) {
  // From the smallest pair, over sizes around the start of sorting at six, to a full ring of 104.
  for (const int count : {2, 6, 7, 20, 104}) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      NearCarField f(count, seed);
      for (int self = 0; self < count; ++self) {
        AIDriver& d = *f.drivers[static_cast<std::size_t>(self)];
        d.UpdateNearCars();
        std::vector<int> got;
        // A negative id marks an unused place in the list.
        for (const NearCar& n : d.near)
          if (n.other >= 0) got.push_back(n.other);
        // Compares the order as well as the set, so the driver's list must run from nearest to
        // farthest.
        ASSERT_EQ(got, f.Expected(self)) << count << " cars, seed " << seed << ", car " << self;
        for (const NearCar& n : d.near) {
          if (n.other >= 0) {
            EXPECT_TRUE(f.cars[static_cast<std::size_t>(n.other)]->present);
          }
        }
      }
    }
  }
}

// The raw difference 5 - 2995 = -2990 is more than half a lap of 3000, so one lap is added: 10.
// The other way round gives -10, so a positive gap means the other driver is ahead. In the last
// check -1995 becomes 1005.
TEST(LapGap, AcrossTheStartLineTheGapIsShort) {
  AIDatabase db;
  db.lap_length = 3000.0f;
  DriverField field;
  field.database = &db;
  KinematicCar car({}, 0.0f);
  AIDriver behind, ahead;
  // Both drivers can share a car, since the gap comes from their own lap distances.
  behind.SetVehicle(&car, &field);
  ahead.SetVehicle(&car, &field);
  behind.lapDistance = 2995.0f;
  ahead.lapDistance = 5.0f;
  EXPECT_FLOAT_EQ(behind.LapGapTo(&ahead), 10.0f);
  EXPECT_FLOAT_EQ(ahead.LapGapTo(&behind), -10.0f);
  ahead.lapDistance = 1000.0f;
  EXPECT_FLOAT_EQ(behind.LapGapTo(&ahead), 1005.0f);
}

}  // namespace
