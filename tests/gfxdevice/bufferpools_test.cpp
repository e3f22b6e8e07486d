// Vertex and index buffers and the four pools, the same cases on the null
// device (contents in memory only) and on the OpenGL device, then what
// reaches the GL buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "headlessgl.h"

namespace {

// The GL checks below count 64 bytes for a vertex of this kind and 32 bytes for one of kScreen;
// their byte offsets depend on these sizes.
constexpr std::uint32_t kWorld = VertexBuffer::kWorldVertices;
constexpr std::uint32_t kScreen = VertexBuffer::kScreenVertices;

struct Case {
  const char* name;
  std::function<void(vornGraphicsDevice&)> check;
};

// The list is built on the first call and then shared by both devices' tests, so the lambdas
// capture nothing and take everything from the device they are given. A case expects empty pools
// and may leave buffers behind; RunPoolCases clears them.
const std::vector<Case>& PoolCases() {
  static const std::vector<Case> cases = {
      {"a dynamic reservation past the end wraps to the start with a discard",
       [](vornGraphicsDevice& device) {
         VertexBuffer* first = nullptr;
         VertexBuffer* second = nullptr;
         std::int32_t start = -1;
         ASSERT_EQ(device.AllocDynamicVertices(nullptr, 2048, 2000, kWorld, &first, &start, false), 0);
         EXPECT_EQ(start, 0);
         EXPECT_EQ(first->capacity, 2048);
         device.UnlockVertexBuffer(first, 0);
         // 2000 + 100 = 2100 vertices do not fit in 2048, so the same buffer is reused from vertex
         // 0 and its used count restarts at 100 instead of growing.
         ASSERT_EQ(device.AllocDynamicVertices(nullptr, 2048, 100, kWorld, &second, &start, false), 0);
         EXPECT_EQ(second, first);
         EXPECT_EQ(start, 0);
         EXPECT_EQ(second->used, 100);
         // The wrapped range overlaps vertices handed out before, so the lock has to discard the
         // old contents. The next reservation fits behind it (100 + 100 = 200) and must not
         // discard, or the first 100 vertices would be lost.
         EXPECT_TRUE(second->streams[0].lockDiscards);
         device.UnlockVertexBuffer(second, 0);
         ASSERT_EQ(device.AllocDynamicVertices(nullptr, 2048, 100, kWorld, &second, &start, false), 0);
         EXPECT_EQ(start, 100);
         EXPECT_FALSE(second->streams[0].lockDiscards);
       }},
      {"a reservation beyond the capacity replaces the buffer",
       [](vornGraphicsDevice& device) {
         VertexBuffer* buffer = nullptr;
         std::int32_t start = -1;
         ASSERT_EQ(device.AllocDynamicVertices(nullptr, 2048, 10, kWorld, &buffer, &start, false), 0);
         device.UnlockVertexBuffer(buffer, 0);
         // 3000 vertices can never fit in 2048, so wrapping does not help. The pool still holds a
         // single buffer afterwards, which is why a caller has to take the pointer afresh from
         // each reservation.
         ASSERT_EQ(device.AllocDynamicVertices(nullptr, 2048, 3000, kWorld, &buffer, &start, false), 0);
         EXPECT_EQ(buffer->capacity, 3000);
         EXPECT_EQ(start, 0);
         ASSERT_EQ(device.dynamicVertices.buffers.size(), 1u);
         EXPECT_EQ(device.dynamicVertices.buffers[0].get(), buffer);
       }},
      {"two static users share a buffer until both are gone",
       [](vornGraphicsDevice& device) {
         VertexBuffer* a = nullptr;
         VertexBuffer* b = nullptr;
         std::int32_t startA = -1;
         std::int32_t startB = -1;
         ASSERT_EQ(device.AllocStaticVertices(nullptr, 1000, 100, kWorld, &a, &startA, 0, false), 0);
         // 100 + 200 = 300 vertices fit in the 1000 asked for, so the second user is placed behind
         // the first in the same buffer and the user count rises to 2.
         ASSERT_EQ(device.AllocStaticVertices(nullptr, 1000, 200, kWorld, &b, &startB, 0, false), 0);
         EXPECT_EQ(a, b);
         EXPECT_EQ(startA, 0);
         EXPECT_EQ(startB, 100);
         EXPECT_EQ(a->users, 2);
         device.CompactPools(true, true);
         ASSERT_EQ(device.staticVertices.buffers.size(), 1u);
         // The count is dropped by hand, in place of two users letting go. Compaction keeps a
         // buffer while its count is above 0 and destroys it at 0, so a and b must not be used
         // after the next call.
         a->users -= 2;
         device.CompactPools(true, true);
         EXPECT_TRUE(device.staticVertices.buffers.empty());
       }},
      {"a locked buffer gives its kept pointer",
       [](vornGraphicsDevice& device) {
         VertexBuffer* buffer = nullptr;
         ASSERT_EQ(device.CreateVertexBuffer(&buffer, 64, kWorld, 0), 0);
         void* first = device.LockVertexBuffer(buffer, 4, 8, 0);
         ASSERT_NE(first, nullptr);
         // Locking again returns the pointer of the first lock, even though another range is asked
         // for. Locks are not counted: the single unlock below clears the flag after two lock
         // calls.
         EXPECT_EQ(device.LockVertexBuffer(buffer, 0, 0, 0), first);
         EXPECT_NE(buffer->flags & VertexBuffer::kLocked, 0u);
         device.UnlockVertexBuffer(buffer, 0);
         EXPECT_EQ(buffer->flags & VertexBuffer::kLocked, 0u);
         device.ReleaseVertexBuffer(buffer, 0);
         EXPECT_EQ(buffer, nullptr);
       }},
      {"screen-vertex buffers come first in a pool",
       [](vornGraphicsDevice& device) {
         VertexBuffer* buffer = nullptr;
         std::int32_t start = -1;
         ASSERT_EQ(device.AllocStaticVertices(nullptr, 64, 10, kWorld, &buffer, &start, 0, false), 0);
         ASSERT_EQ(device.AllocStaticVertices(nullptr, 64, 10, VertexBuffer::kStandardVertices, &buffer, &start, 0,
                                              false),
                   0);
         // The three reservations of 10 would fit together in 64 vertices, but each kind gets a
         // buffer of its own. The screen buffer is asked for last and still has to stand at index
         // 0.
         ASSERT_EQ(device.AllocStaticVertices(nullptr, 64, 10, kScreen, &buffer, &start, 0, false), 0);
         ASSERT_EQ(device.staticVertices.buffers.size(), 3u);
         EXPECT_EQ(device.staticVertices.buffers[0]->kinds, kScreen);
       }},
      {"locks and reservations stay inside their buffers",
       [](vornGraphicsDevice& device) {
         VertexBuffer* buffer = nullptr;
         ASSERT_EQ(device.CreateVertexBuffer(&buffer, 64, kWorld, 0), 0);
         // 60 + 10 = 70 runs past the 64 vertices. The third call uses two values whose sum
         // overflows a signed 32-bit integer, so a range check that relied on the plain sum could
         // let it through.
         EXPECT_EQ(device.LockVertexBuffer(buffer, 60, 10, 0), nullptr);
         EXPECT_EQ(device.LockVertexBuffer(buffer, -1, 2, 0), nullptr);
         EXPECT_EQ(device.LockVertexBuffer(buffer, 0x7FFFFFFF, 0x7FFFFFFF, 0), nullptr);
         device.ReleaseVertexBuffer(buffer, 0);
         IndexBuffer* indices = nullptr;
         ASSERT_EQ(device.CreateIndexBuffer(&indices, 24, 2), 0);
         // 20 + 5 = 25 is one index too many, while 0 + 24 fills the buffer exactly and is
         // allowed. Index locks report a status, 0 or -1, where vertex locks return a pointer.
         EXPECT_EQ(device.LockIndexBuffer(indices, 20, 5), -1);
         EXPECT_EQ(device.LockIndexBuffer(indices, 0, 24), 0);
         device.ReleaseIndexBuffer(indices);
         std::int32_t start = -1;
         EXPECT_EQ(device.AllocStaticVertices(nullptr, 0, -5, kWorld, &buffer, &start, 0, false), -1);
         // This many vertices come to more bytes than 32 bits can count. Both devices have to fail
         // with the same text, and the pointer, cleared by the release above, has to stay null.
         EXPECT_EQ(device.CreateVertexBuffer(&buffer, 0x7FFFFFFF, VertexBuffer::kStandardVertices, 0), -1);
         EXPECT_STREQ(lastError.errorText, "Error creating DirectX vertex buffer");
         EXPECT_EQ(buffer, nullptr);
         // A static reservation larger than the size asked for gets a buffer
         // of its own size.
         ASSERT_EQ(device.AllocStaticVertices(nullptr, 16, 100, kWorld, &buffer, &start, 0, false), 0);
         EXPECT_EQ(buffer->capacity, 100);
       }},
      {"dynamic indices use the first buffer as a ring",
       [](vornGraphicsDevice& device) {
         IndexBuffer* buffer = nullptr;
         std::int32_t start = -1;
         ASSERT_EQ(device.AllocDynamicIndices(nullptr, 1000, 600, &buffer, &start), 0);
         EXPECT_EQ(start, 0);
         device.UnlockIndexBuffer(buffer);
         IndexBuffer* again = nullptr;
         // 600 + 600 = 1200 passes the end at 1000, so the ring starts again at 0. This
         // reservation is left locked on purpose for the next step.
         ASSERT_EQ(device.AllocDynamicIndices(nullptr, 1000, 600, &again, &start), 0);
         EXPECT_EQ(again, buffer);
         EXPECT_EQ(start, 0);
         // Reserved again before an unlock: the range sent covers both.
         ASSERT_EQ(device.AllocDynamicIndices(nullptr, 1000, 300, &again, &start), 0);
         EXPECT_EQ(start, 600);
         EXPECT_EQ(again->lockedOffset, 0u);
         // The open lock began at index 0 and now reaches 600 + 300 = 900, at 2 bytes an index.
         // Sending only the newest 300 would lose the 600 written before them.
         EXPECT_EQ(again->lockedBytes, 900u * 2);
         device.UnlockIndexBuffer(again);
         ASSERT_EQ(device.AllocDynamicIndices(nullptr, 1000, 2000, &again, &start), 0);
         EXPECT_EQ(again->capacity, 2000);
         EXPECT_EQ(device.dynamicIndices.buffers.size(), 1u);
       }},
  };
  return cases;
}

// Runs each case on empty pools. A failed ASSERT returns only from the case's own lambda, so the
// loop goes on, and clearing the pools first keeps buffers left by that case out of the next one.
void RunPoolCases(vornGraphicsDevice& device) {
  for (const Case& c : PoolCases()) {
    SCOPED_TRACE(c.name);
    device.DestroyBufferPools();
    c.check(device);
  }
  device.DestroyBufferPools();
}

TEST(BufferPools, NullDevice) {
  vornGraphicsDevice device;
  RunPoolCases(device);
}

class GlBufferPoolTest : public HeadlessGlTest {};

TEST_F(GlBufferPoolTest, SameCasesOnGl) { RunPoolCases(*device_); }

TEST_F(GlBufferPoolTest, LockedBytesReachTheGlBufferAtUnlock) {
  VertexBuffer* buffer = nullptr;
  std::int32_t start = -1;
  ASSERT_EQ(device_->AllocStaticVertices(nullptr, 0, 10, kScreen, &buffer, &start, 0, false), 0);
  ASSERT_EQ(buffer->capacity, 4096);  // the GL device's own default
  ASSERT_EQ(device_->AllocStaticVertices(nullptr, 4096, 4, kScreen, &buffer, &start, 0, false), 0);
  ASSERT_EQ(start, 10);
  auto* vertices = static_cast<std::uint8_t*>(buffer->lockedPointers[0]);
  ASSERT_NE(vertices, nullptr);
  // The pointer of a static reservation is the start of the whole buffer, so the caller adds its
  // own start: 10 * 32 = 320 bytes in. The values 1 to 128 fit in a byte and are never 0, so bytes
  // that were not sent stand out from a zeroed buffer.
  for (int n = 0; n < 4 * 32; ++n) vertices[start * 32 + n] = static_cast<std::uint8_t>(n + 1);
  device_->UnlockPools();
  const std::vector<std::uint8_t> sent = Gl().ReadBuffer(buffer->streams[0].deviceBuffer, 10 * 32, 4 * 32);
  for (int n = 0; n < 4 * 32; ++n) ASSERT_EQ(sent[static_cast<std::size_t>(n)], n + 1) << n;

  // A dynamic reservation sends only its own range, without overwriting.
  VertexBuffer* dynamic = nullptr;
  ASSERT_EQ(device_->AllocDynamicVertices(nullptr, 2048, 8, kWorld, &dynamic, &start, false), 0);
  device_->UnlockVertexBuffer(dynamic, 0);
  ASSERT_EQ(device_->AllocDynamicVertices(nullptr, 2048, 8, kWorld, &dynamic, &start, false), 0);
  ASSERT_EQ(start, 8);
  EXPECT_EQ(dynamic->streams[0].lockedOffset, 8u * 64);
  EXPECT_EQ(dynamic->streams[0].lockedBytes, 8u * 64);
  // Unlike the static case, the pointer of a dynamic reservation already stands at the reserved
  // range, so no start is added. The byte read back at 8 * 64 = 512 proves it.
  std::memset(dynamic->lockedPointers[0], 0xAB, 8 * 64);
  device_->UnlockVertexBuffer(dynamic, 0);
  EXPECT_EQ(Gl().ReadBuffer(dynamic->streams[0].deviceBuffer, 8 * 64, 1)[0], 0xAB);
}

// The test makes no setup call of its own: the fixture's device must already be in its default
// state when the body starts.
TEST_F(GlBufferPoolTest, TheDefaultStateMakesTheBoxIndices) {
  ASSERT_NE(device_->boxIndices, nullptr);
  const std::vector<std::uint8_t> bytes = Gl().ReadBuffer(device_->boxIndices->deviceBuffer, 0, 48);
  std::vector<std::uint16_t> indices(24);
  std::memcpy(indices.data(), bytes.data(), 48);
  // Twelve edges as pairs of 16-bit indices, 24 * 2 = 48 bytes: the loop 0-3, the loop 4-7, then
  // each corner n joined to n + 4.
  EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7}));
  ASSERT_NE(device_->screenVertices, nullptr);
  const std::vector<std::uint8_t> screen = Gl().ReadBuffer(device_->screenVertices->streams[0].deviceBuffer, 63 * 32, 32);
  float zAndRhw[2] = {};
  // Skips x and y, the first 8 bytes of the vertex at index 63, to reach z and the reciprocal w.
  std::memcpy(zAndRhw, screen.data() + 8, 8);
  EXPECT_EQ(zAndRhw[0], 1.0f);
  EXPECT_EQ(zAndRhw[1], 1.0f);
  EXPECT_EQ(device_->worldVertices->capacity, 1024);
  EXPECT_EQ(device_->boundFvf, 0x10144u);
  // A second default state changes nothing.
  IndexBuffer* before = device_->boxIndices;
  EXPECT_EQ(device_->SetDefaultState(), 0);
  EXPECT_EQ(device_->boxIndices, before);
}

}  // namespace
