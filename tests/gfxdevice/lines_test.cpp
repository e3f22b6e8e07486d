// Line lists and boxes: batch sizes, per-end colours and dropped segments on
// the null device (whose buffers keep what was written), and the pixels
// they land on when drawn on GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessgl.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::vector<LineSegment> Segments(int count) {
  std::vector<LineSegment> lines(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const float f = static_cast<float>(n);
    lines[n] = LineSegment{{f, 1.0f, 2.0f}, {f, 3.0f, 4.0f}, 0xFF000000u + n, 0xFF100000u + n};
  }
  return lines;
}

// The null device with the default buffers the GL device makes itself.
class NullLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(device_.CreateVertexBuffer(&device_.worldVertices, 1024, VertexBuffer::kWorldVertices, 14), 0);
    ASSERT_EQ(device_.CreateVertexBuffer(&device_.screenVertices, 64, VertexBuffer::kScreenVertices, 14), 0);
    ASSERT_EQ(device_.CreateIndexBuffer(&device_.boxIndices, 24, 2), 0);
  }
  void TearDown() override {
    device_.ReleaseVertexBuffer(device_.worldVertices, 0);
    device_.ReleaseVertexBuffer(device_.screenVertices, 0);
    device_.ReleaseIndexBuffer(device_.boxIndices);
  }
  // The colour word of vertex n of a default buffer.
  static std::uint32_t Colour(const VertexBuffer* buffer, int n, int stride, int offset) {
    const VertexStream& stream = buffer->streams[VertexBuffer::SlotOf(buffer->kinds)];
    std::uint32_t colour = 0;
    std::memcpy(&colour, stream.memory.data() + n * stride + offset, 4);
    return colour;
  }
  vornGraphicsDevice device_;
};

TEST_F(NullLinesTest, LongListsAreCutIntoBatches) {
  struct Case {
    bool world;
    int count;
    std::vector<std::int32_t> batches;
  };
  const Case cases[] = {
      {false, 33, {32, 1}}, {true, 1000, {512, 488}}, {true, 512, {512}}, {false, 1, {1}}, {true, 0, {}},
  };
  for (const Case& c : cases) {
    device_.lineBatches.clear();
    const std::vector<LineSegment> lines = Segments(c.count);
    if (c.world) {
      device_.DrawWorldLines(nullptr, nullptr, lines.data(), 0xFFFFFFFF, c.count);
    } else {
      device_.DrawScreenLines(nullptr, lines.data(), 0xFFFFFFFF, c.count);
    }
    EXPECT_EQ(device_.lineBatches, c.batches) << (c.world ? "world " : "screen ") << c.count;
  }
}

TEST_F(NullLinesTest, TheMarkerColourTakesEachEndFromItsRecord) {
  const std::vector<LineSegment> lines = Segments(3);
  struct Case {
    std::uint32_t colour;
    std::uint32_t expected[2];  // the ends of the third segment
  };
  const Case cases[] = {{kPerEndColours, {0xFF000002, 0xFF100002}}, {0xFF123456, {0xFF123456, 0xFF123456}}};
  for (const Case& c : cases) {
    device_.DrawWorldLines(nullptr, nullptr, lines.data(), c.colour, 3);
    device_.DrawScreenLines(nullptr, lines.data(), c.colour, 3);
    for (int end = 0; end < 2; ++end) {
      EXPECT_EQ(Colour(device_.worldVertices, 4 + end, 64, 24), c.expected[end]) << std::hex << c.colour;
      EXPECT_EQ(Colour(device_.screenVertices, 4 + end, 32, 16), c.expected[end]) << std::hex << c.colour;
    }
  }
}

TEST_F(NullLinesTest, SegmentsWithNonFiniteEndsAreDropped) {
  std::vector<LineSegment> lines = Segments(5);
  lines[1].from[0] = kNaN;
  lines[3].to[1] = kInfinity;
  device_.DrawWorldLines(nullptr, nullptr, lines.data(), kPerEndColours, 5);
  EXPECT_EQ(device_.lineBatches, (std::vector<std::int32_t>{3}));
  // The kept segments are 0, 2 and 4, packed.
  EXPECT_EQ(Colour(device_.worldVertices, 2, 64, 24), 0xFF000002u);
  EXPECT_EQ(Colour(device_.worldVertices, 4, 64, 24), 0xFF000004u);
  // A screen segment only reads x and y: a non-finite z is no reason to drop it.
  device_.lineBatches.clear();
  lines = Segments(2);
  lines[0].from[2] = kNaN;
  lines[1].to[0] = -kInfinity;
  device_.DrawScreenLines(nullptr, lines.data(), 0xFFFFFFFF, 2);
  EXPECT_EQ(device_.lineBatches, (std::vector<std::int32_t>{1}));
}

TEST_F(NullLinesTest, ABoxIsTwelveEdgesOfItsCorners) {
  const Vector3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  device_.DrawBox(nullptr, corners, 0xFF00FF00);
  EXPECT_EQ(device_.lineBatches, (std::vector<std::int32_t>{12}));
  for (int n = 0; n < 8; ++n) EXPECT_EQ(Colour(device_.worldVertices, n, 64, 24), 0xFF00FF00u) << n;
}

TEST(NullLines, WithoutTheDefaultBuffersNothingIsDrawn) {
  vornGraphicsDevice device;
  const std::vector<LineSegment> lines = Segments(4);
  device.DrawWorldLines(nullptr, nullptr, lines.data(), 0xFFFFFFFF, 4);
  device.DrawScreenLines(nullptr, lines.data(), 0xFFFFFFFF, 4);
  EXPECT_TRUE(device.lineBatches.empty());
  EXPECT_FALSE(device.inScene);
}

// A wall section of four vertices in the plane z = 10 facing -z, in the
// layout of the given vertex size (normal at byte 12; tangent frames where
// the layout has them).
DeviceSection WallSection(std::int32_t vertexSize) {
  DeviceSection section;
  if (vertexSize == 88) section.flags |= DeviceSection::kVertices88;
  if (vertexSize == 128) section.flags |= DeviceSection::kVertices128;
  const float corners[4][3] = {{-2, -2, 10}, {2, -2, 10}, {2, 2, 10}, {-2, 2, 10}};
  const float normal[3] = {0, 0, -1};
  section.vertexCount = 4;
  section.vertices.assign(static_cast<std::size_t>(4 * vertexSize), 0);
  for (int n = 0; n < 4; ++n) {
    std::memcpy(section.vertices.data() + n * vertexSize, corners[n], 12);
    std::memcpy(section.vertices.data() + n * vertexSize + 12, normal, 12);
  }
  return section;
}

TEST_F(NullLinesTest, MeshDebugDrawsWhatTheFlagsAsk) {
  struct Case {
    std::uint32_t debugFlags;
    std::int32_t vertexSize;
    std::vector<std::int32_t> batches;
  };
  const Case cases[] = {
      {0, 64, {}},                                           // no flag: nothing at all
      {0x4, 64, {}},                                         // a flag with no drawing
      {MeshDebugSubject::kNormals, 64, {4}},                 // one normal a vertex
      {MeshDebugSubject::kNormals, 88, {12}},                // with tangent and binormal
      {MeshDebugSubject::kNormals, 128, {12}},
      {MeshDebugSubject::kCollisionPoints, 64, {2}},         // the two segments
      {MeshDebugSubject::kBoundingBox, 64, {12}},            // a box
      {MeshDebugSubject::kNormals | MeshDebugSubject::kCollisionPoints, 64, {4, 2}},
  };
  MeshDebugSubject subject;
  subject.collisionSegments = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}}};
  const float length = 0.5f;
  for (const Case& c : cases) {
    DeviceSection section = WallSection(c.vertexSize);
    subject.debugFlags = c.debugFlags;
    device_.lineBatches.clear();
    VertexProgram* const program = device_.currentVertexProgram;
    device_.DrawMeshDebug(&length, &subject, &section);
    EXPECT_EQ(device_.lineBatches, c.batches) << std::hex << c.debugFlags << std::dec << " " << c.vertexSize;
    if (c.batches.empty()) {
      EXPECT_EQ(device_.currentVertexProgram, program) << "state changed";
    }
  }
}

// On GL: lines drawn over a black clear and read back.
class GlLinesTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LookAlongZ(view_);
    // The clear also resets depth, which the world lines test against.
    view_.flags = View::kClearTarget;
    view_.clearColour = 0xFF000000;
    device_->SetRenderTarget(nullptr, &view_);
    device_->SetViewViewport(&view_);
    device_->ClearView(&view_, 0);
  }
  std::uint32_t Rgb(int x, int y) { return ReadPixels(x, y, 1, 1)[0] & 0xFFFFFF; }
  // Whether a pixel of row y between columns left and right has the colour
  // (diagonal lines may fall on either side of an exact pixel corner).
  bool RowHas(int y, int left, int right, std::uint32_t rgb) {
    for (int x = left; x <= right; ++x)
      if (Rgb(x, y) == rgb) return true;
    return false;
  }
  View view_;
};

TEST_F(GlLinesTest, AScreenLineLandsOnItsPixels) {
  const float from[2] = {20.5f, 50.5f};
  const float to[2] = {300.5f, 50.5f};
  device_->DrawScreenLine(nullptr, from, to, 0xFFFF0000);
  EXPECT_EQ(Rgb(100, 50), 0xFF0000u);
  EXPECT_EQ(Rgb(100, 52), 0x000000u);
  EXPECT_EQ(Rgb(10, 50), 0x000000u);
}

TEST_F(GlLinesTest, AWorldLineIsSeenThroughTheView) {
  // A horizontal line at y = 2, z = 10: pixel row 120 - 24 = 96, columns
  // 160 - 60 .. 160 + 60.
  const LineSegment line{{-5.0f, 2.0f, 10.0f}, {5.0f, 2.0f, 10.0f}, 0xFF00FF00, 0xFF00FF00};
  device_->DrawWorldLines(&view_, nullptr, &line, kPerEndColours, 1);
  EXPECT_EQ(Rgb(160, 96), 0x00FF00u);
  EXPECT_EQ(Rgb(102, 96), 0x00FF00u);
  EXPECT_EQ(Rgb(160, 120), 0x000000u);
  EXPECT_EQ(Rgb(40, 96), 0x000000u);
}

TEST_F(GlLinesTest, ABoxDrawsItsEdgesThroughTheCurrentView) {
  // A 4 x 4 square face at z = 10 and 20, centred on the view's axis.
  const Vector3 corners[8] = {{-2, -2, 10}, {2, -2, 10}, {2, 2, 10}, {-2, 2, 10},
                              {-2, -2, 20}, {2, -2, 20}, {2, 2, 20}, {-2, 2, 20}};
  device_->DrawWorldLine(&view_, nullptr, Vector3{0, 100, 10}, Vector3{0, 100, 11}, 0xFF000000);
  device_->DrawBox(nullptr, corners, 0xFFFFFF00);
  // The near face's top edge is row 120 - 24 = 96 between columns 136 and
  // 184; the box's centre stays empty.
  EXPECT_EQ(Rgb(160, 96), 0xFFFF00u);
  EXPECT_EQ(Rgb(160, 144), 0xFFFF00u);
  EXPECT_EQ(Rgb(160, 120), 0x000000u);
}

TEST_F(GlLinesTest, MeshDebugDrawsNormalsAndCollisionSegments) {
  device_->DrawWorldLine(&view_, nullptr, Vector3{0, 100, 10}, Vector3{0, 100, 11}, 0xFF000000);
  DeviceSection section = WallSection(64);
  MeshDebugSubject subject;
  subject.debugFlags = MeshDebugSubject::kNormals | MeshDebugSubject::kCollisionPoints;
  // A collision segment up at x = 0.05, z = 10: column 160, rows 96 to 120.
  subject.collisionSegments = {{{0.05f, 0, 10}, {0.05f, 2, 10}}};
  const float length = 5.0f;
  device_->DrawMeshDebug(&length, &subject, &section);
  EXPECT_EQ(Rgb(160, 108), 0x303030u);
  // The normals run from each corner towards the eye: the corner (2, 2, 10)
  // at pixel 184, 96, its normal's far end at (2, 2, 5), pixel 208, 72.
  EXPECT_TRUE(RowHas(84, 194, 198, 0xA0A0A0u));
  EXPECT_EQ(Rgb(160, 130), 0x000000u);
}

TEST_F(GlLinesTest, ClearTargetFillsTheWholeTargetWhateverTheViewport) {
  device_->SetViewport(10, 10, 20, 20, 0, 1);
  device_->ClearTarget(0xFF0000FF);
  EXPECT_EQ(Rgb(0, 0), 0x0000FFu);
  EXPECT_EQ(Rgb(kWidth - 1, kHeight - 1), 0x0000FFu);
  EXPECT_EQ(Rgb(15, 15), 0x0000FFu);
}

}  // namespace
