// The collision-body sum: stored physics files carry its value, so the sum of
// a fixed body is pinned here, and it must depend on the vertices' order.
#include <gtest/gtest.h>

#include "vehicle/definition/collisionbodychecksum.h"

namespace {

TEST(CollisionBodyChecksumTest, FixedBodyKeepsItsValueAndOrderMatters) {
  CollisionBodyChecksum body;
  body.Add({1.0f, 2.0f, 3.0f});
  body.Add({-0.5f, 0.25f, 4.0f});
  // Enough vertices for the running factor to pass its bound more than once.
  for (int i = 0; i < 10; ++i) body.Add({static_cast<float>(i), 0.1f * i, -1.0f * i});
  EXPECT_EQ(body.Value(), -208354357);

  CollisionBodyChecksum swapped;
  swapped.Add({-0.5f, 0.25f, 4.0f});
  swapped.Add({1.0f, 2.0f, 3.0f});
  CollisionBodyChecksum inOrder;
  inOrder.Add({1.0f, 2.0f, 3.0f});
  inOrder.Add({-0.5f, 0.25f, 4.0f});
  EXPECT_NE(swapped.Value(), inOrder.Value());
  EXPECT_EQ(CollisionBodyChecksum{}.Value(), 0);
}

}  // namespace
