// Polygons and line drawing of the scene engine: vertex bookkeeping, the
// upload into a dynamic buffer and its release on the null device, the
// screen clip of lines; pixels of a drawn quad and of lines on GL.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/lines/linedrawing.h"
#include "engine/polygons/polygonops.h"
#include "engine/views/viewops.h"
#include "foundation/engine/texture.h"
#include "foundation/enginestatefixture.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessgl.h"

namespace {

// Exercises polygons and lines at three levels: on the null device the tests read a polygon's
// fields and the bytes it uploaded, the clip test feeds segments straight to the clipper, and the
// GL tests draw into the back buffer and read pixels back. A polygon comes from CreatePolygon,
// gets its vertices through SetScreenVertex or directly through WorldVertices, and then goes to
// DrawPolygon. Polygons sit on one global list, so both fixtures empty it in TearDown before their
// base class shuts down.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class NullPolygonTest : public EngineStateTest {
 protected:
  void TearDown() override {
    DestroyAllPolygons();
    EngineStateTest::TearDown();
  }
  // The polygon stays on the global list for TearDown to destroy, so callers must not delete it.
  // EXPECT is used because ASSERT returns without a value and cannot compile in a function that
  // returns a reference.
  static Polygon& Screen() {
    Polygon* polygon = nullptr;
    EXPECT_EQ(CreatePolygon(&polygon, Polygon::kScreenVertexType, nullptr, 0, 0, 0), 0);
    return *polygon;
  }
  // Corners run around the edge: left top, left bottom, right bottom, right top. The two values
  // before the colour are the texture coordinates, 0, 0 at left top and 1, 1 at right bottom.
  static void Quad(Polygon& polygon, float left, float top, float right, float bottom, std::uint32_t colour) {
    SetScreenVertex(polygon, 0, left, top, 0, 0, 0, colour);
    SetScreenVertex(polygon, 1, left, bottom, 0, 0, 1, colour);
    SetScreenVertex(polygon, 2, right, bottom, 0, 1, 1, colour);
    SetScreenVertex(polygon, 3, right, top, 0, 1, 0, colour);
  }
};

TEST_F(NullPolygonTest, VertexBookkeeping) {
  Polygon& polygon = Screen();
  EXPECT_EQ(polygon.capacity, 4);
  EXPECT_EQ(polygon.usedCount, 0);
  EXPECT_EQ(DrawPolygon(polygon, nullptr, nullptr, 0), -1);
  polygon.vertices.assign(polygon.vertices.size(), 0xAB);  // what an old allocation held
  // Index 5 lies past the capacity of 4, so the polygon grows to 5 + 1 = 6 vertices. The used
  // count also becomes 6, although vertices 0 to 4 were never set.
  EXPECT_EQ(SetScreenVertex(polygon, 5, 1, 2, 3, 4, 5, 0xFF00FF00u), 0);
  EXPECT_EQ(polygon.capacity, 6);
  EXPECT_EQ(polygon.usedCount, 6);
  ScreenVertex grown;
  EXPECT_EQ(GetScreenVertex(polygon, 4, &grown), 0);
  EXPECT_EQ(grown.colour, 0u);  // grown vertices are zeroed, never left as they were
  ScreenVertex fifth;
  EXPECT_EQ(GetScreenVertex(polygon, 5, &fifth), 0);
  EXPECT_EQ(fifth.rhw, 1.0f);
  EXPECT_EQ(fifth.colour, 0xFF00FF00u);

  struct Case {
    int (*operation)(Polygon&, std::int32_t);
    std::int32_t n;
    int result;
    const char* message;
  };
  // With six vertices, 6 is the highest value both setters accept and 7 the first they refuse. A
  // negative count has a message of its own, while a negative start shares the one for too large a
  // start.
  for (const Case& c : {Case{SetPolygonVertexCount, 6, 0, ""}, Case{SetPolygonVertexCount, 7, -1, "Too many verts specified."},
                        Case{SetPolygonVertexCount, -1, -1, "Invalid vertex count specified."},
                        Case{SetPolygonStartVertex, 6, 0, ""}, Case{SetPolygonStartVertex, 7, -1, "Invalid start vert specified."},
                        Case{SetPolygonStartVertex, -2, -1, "Invalid start vert specified."}}) {
    // The accepted cases expect an empty error text, which a message left by an earlier failure
    // would spoil.
    ClearError();
    EXPECT_EQ(c.operation(polygon, c.n), c.result) << c.n;
    EXPECT_EQ(LastErrorText(), c.message) << c.n;
  }
  EXPECT_EQ(SetScreenVertex(polygon, -1, 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(LastErrorText(), "Polygon vertex index out of range");
  // Valid indices are 0 to 5. The null destination does no harm because the range check fails
  // before anything is written.
  EXPECT_EQ(GetScreenVertex(polygon, 6, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Polygon vertex index out of range");

  Polygon* world = nullptr;
  ASSERT_EQ(CreatePolygon(&world, Polygon::kWorldVertexType, nullptr, 0, 0, 0), 0);
  // Index 0 is in range here, so it is the vertex type that makes the call fail.
  EXPECT_EQ(GetScreenVertex(*world, 0, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Wrong vertex type -  should be screen vertex");
  EXPECT_EQ(world->vertices.size(), 4u * 64u);
}

TEST_F(NullPolygonTest, CreationDestructionAndTextures) {
  EXPECT_EQ(CreatePolygon(nullptr, 1, nullptr, 0, 0, 0), -1);
  EXPECT_EQ(LastErrorText(), "Invalid pointer address for CreatePolygon");
  Texture first, second;
  Polygon* polygon = nullptr;
  ASSERT_EQ(CreatePolygon(&polygon, 1, &first, 0x20, 0x40, 0), 0);
  EXPECT_EQ(PolygonListCount(), 1);
  EXPECT_EQ(SetPolygonTexture(*polygon, &second, 7), 0);
  EXPECT_EQ(GetPolygonTexture(*polygon, 1), &second);
  EXPECT_EQ(GetPolygonTexture(*polygon, 2), nullptr);
  EXPECT_EQ(DestroyPolygon(polygon), 0);
  // Destroying the same polygon again has to be refused, and the list count below must stay at 0.
  EXPECT_EQ(DestroyPolygon(polygon), -1);
  EXPECT_EQ(LastErrorText(), "Invalid pointer for DestroyPolygon");
  EXPECT_EQ(PolygonListCount(), 0);
}

TEST_F(NullPolygonTest, UploadAndDeviceReset) {
  Polygon& polygon = Screen();
  Quad(polygon, 10, 20, 30, 40, 0xFFFF0000u);
  ASSERT_EQ(DrawPolygon(polygon, nullptr, nullptr, 0), 0) << LastErrorText();
  ASSERT_NE(polygon.buffer, nullptr);
  ScreenVertex uploaded;
  // bufferStart counts vertices, not bytes, so it is added to the index before multiplying by the
  // 32 bytes of a screen vertex; with a start of 0, vertex 2 begins at byte 64. Vertex 2 is the
  // right bottom corner, hence the expected x of 30.
  std::memcpy(&uploaded,
              polygon.buffer->streams[0].memory.data() + static_cast<std::size_t>(polygon.bufferStart + 2) * 32, 32);
  EXPECT_EQ(uploaded.x, 30.0f);
  EXPECT_EQ(uploaded.colour, 0xFFFF0000u);
  // The device reaches the polygons only through this hook. It is set for the one call and cleared
  // again so that it does not stay on the device after the test.
  CurrentGraphicsDevice().polygonBufferReleaser = ReleaseAllPolygonBuffers;
  CurrentGraphicsDevice().ReleasePolygonBuffers();
  CurrentGraphicsDevice().polygonBufferReleaser = nullptr;
  EXPECT_EQ(polygon.buffer, nullptr);
  // The release drops the buffer but keeps the vertices, and marks the polygon changed; the next
  // draw then uploads into a new buffer.
  EXPECT_NE(polygon.flags & Polygon::kChanged, 0u);
  EXPECT_EQ(DrawPolygon(polygon, nullptr, nullptr, 0), 0);
  EXPECT_NE(polygon.buffer, nullptr);
}

TEST_F(NullPolygonTest, AQuadOfFewerThanFourVerticesDrawsNothing) {
  Polygon& polygon = Screen();
  // Setting index 2 alone makes the used count 3, one short of a quad. The draw is refused before
  // any buffer is taken.
  SetScreenVertex(polygon, 2, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(DrawPolygon(polygon, nullptr, nullptr, 0), -1);
  EXPECT_EQ(polygon.buffer, nullptr);
  polygon.flags |= Polygon::kTriangleList;  // a list of three is whole
  EXPECT_EQ(DrawPolygon(polygon, nullptr, nullptr, 0), 0);
}

TEST(LineClipTest, SegmentsClippedToTheScreen) {
  constexpr float kW = 320, kH = 240;
  struct Case {
    float x1, y1, x2, y2;
    bool kept;
    float cx1, cy1, cx2, cy2;
  };
  const Case cases[] = {
      {-10, 5, -1, 50, false, 0, 0, 0, 0},       // left of the screen
      {330, 5, 400, 6, false, 0, 0, 0, 0},       // beyond the right edge
      {-10, 5, 30, 5, true, 0, 5, 30, 5},        // start moved to the left edge
      {10, 5, kW + 10, 5, true, 10, 5, kW, 5},   // end moved to the right edge
      {0, 0, kW, kH, true, 0, 0, kW, kH},        // ends on edges count as inside
      {10, -20, 10, 300, true, 10, 0, 10, kH},   // both top and bottom
  };
  for (const Case& c : cases) {
    // The different depths show that clipping moves x and y only. In the third case the start
    // moves a quarter of the way, from -10 to 0 on a line ending at 30; an interpolated depth
    // would be 7.5, but 7 is expected.
    LineSegment segment{{c.x1, c.y1, 7}, {c.x2, c.y2, 9}, 0, 0};
    EXPECT_EQ(ClipSegmentToScreen(segment, kW, kH), c.kept) << c.x1 << "," << c.y1;
    // The expected ends of a dropped segment are only fillers and are not compared.
    if (!c.kept) continue;
    EXPECT_EQ((std::vector<float>{segment.from[0], segment.from[1], segment.to[0], segment.to[1], segment.from[2]}),
              (std::vector<float>{c.cx1, c.cy1, c.cx2, c.cy2, 7}));
  }
}

// The engine on the OpenGL device drawing into the back buffer.
class GlPolygonTest : public HeadlessGlTest {
 protected:
  void TearDown() override {
    DestroyAllPolygons();
    HeadlessGlTest::TearDown();
  }
  // The alpha byte is masked off, so the expected values are plain red, green and blue.
  std::uint32_t Rgb(int x, int y) { return ReadPixels(x, y, 1, 1)[0] & 0xFFFFFF; }
  void ClearBlack() {
    device_->BeginScene(false);
    device_->ClearTarget(0xFF000000u);
  }
};

TEST_F(GlPolygonTest, ARedScreenQuadLandsOnItsPixels) {
  ClearBlack();
  Polygon* polygon = nullptr;
  ASSERT_EQ(CreatePolygon(&polygon, Polygon::kScreenVertexType, nullptr, 0, 0, 0), 0);
  SetScreenVertex(*polygon, 0, 40, 30, 0, 0, 0, 0xFFFF0000u);
  SetScreenVertex(*polygon, 1, 40, 90, 0, 0, 1, 0xFFFF0000u);
  SetScreenVertex(*polygon, 2, 120, 90, 0, 1, 1, 0xFFFF0000u);
  SetScreenVertex(*polygon, 3, 120, 30, 0, 1, 0, 0xFFFF0000u);
  ASSERT_EQ(DrawPolygon(*polygon, &device_->backBuffer, nullptr, 0), 0) << LastErrorText();
  // The quad spans x 40 to 120 and y 30 to 90: the first point is its centre, the second lies 20
  // pixels to its left and the third 10 below it.
  EXPECT_EQ(Rgb(80, 60), 0xFF0000u);
  EXPECT_EQ(Rgb(20, 60), 0x000000u);
  EXPECT_EQ(Rgb(80, 100), 0x000000u);
}

TEST_F(GlPolygonTest, AWorldTriangleIsSeenThroughItsView) {
  View* view = nullptr;
  ASSERT_EQ(CreateGlobalView(&view, "WORLD", 0), 0);
  SetViewRect(*view, 0, 0, kWidth, kHeight, 0);
  // The angle is 90 degrees in radians. The triangle at depth 10 lies between the clip distances 1
  // and 100 and surrounds the view's axis, so it covers the middle of the screen but not its
  // corner.
  SetViewFOV(*view, 0, 1.5707964f, kViewFovForce);
  SetViewClip(*view, 1.0f, 100.0f, 0);
  ClearBlack();
  Polygon* polygon = nullptr;
  ASSERT_EQ(CreatePolygon(&polygon, Polygon::kWorldVertexType, nullptr, 0, 0, 0), 0);
  // Without this flag the polygon counts as a quad, and three vertices would not be drawn.
  polygon->flags |= Polygon::kTriangleList;
  polygon->cullMode = 1;
  const float corners[3][3] = {{-2, -2, 10}, {0, 3, 10}, {2, -2, 10}};
  for (int n = 0; n < 3; ++n) {
    WorldVertex& vertex = polygon->WorldVertices()[n];
    vertex.x = corners[n][0];
    vertex.y = corners[n][1];
    vertex.z = corners[n][2];
    vertex.colour = 0xFF0000FFu;
  }
  // Writing through WorldVertices bypasses the bookkeeping that SetScreenVertex does, so the used
  // count is still 0 and DrawPolygon would refuse the polygon until it is set here.
  ASSERT_EQ(SetPolygonVertexCount(*polygon, 3), 0);
  ASSERT_EQ(DrawPolygon(*polygon, nullptr, view, 0), 0) << LastErrorText();
  EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0x0000FFu);
  EXPECT_EQ(Rgb(10, 10), 0x000000u);
  DestroyAllGlobalViews();
}

TEST_F(GlPolygonTest, LinesReachTheDeviceOnlyWhenSomethingIsLeft) {
  Surface& target = device_->backBuffer;
  target.kind |= Surface::kRenderTarget | Surface::kVideoCopyCurrent;
  device_->lineBatches.clear();
  // The first segment lies wholly left of the screen and the second starts at a NaN; neither may
  // reach the device.
  const LineSegment dropped[] = {{{-10, 5, 0}, {-1, 6, 0}, 0, 0}, {{kNaN, 5, 0}, {10, 6, 0}, 0, 0}};
  DrawSurfaceLines(&target, dropped, 0xFFFFFFFFu, 2);
  EXPECT_TRUE(device_->lineBatches.empty());
  // The video copy is marked out of date even when no line survives, and also, as checked below,
  // when the line count is 0.
  EXPECT_EQ(target.kind & Surface::kVideoCopyCurrent, 0u);
  target.kind |= Surface::kVideoCopyCurrent;
  DrawSurfaceLines(&target, dropped, 0xFFFFFFFFu, 0);
  EXPECT_TRUE(device_->lineBatches.empty());
  EXPECT_EQ(target.kind & Surface::kVideoCopyCurrent, 0u);
  ClearBlack();
  // The half coordinates put the line through the centres of pixel row 50, and its start left of
  // the screen has to be clipped. One surviving line gives one batch holding the count 1.
  const LineSegment drawn[] = {{{-20.5f, 50.5f, 0}, {100.5f, 50.5f, 0}, 0, 0}};
  DrawLine(&target, nullptr, drawn, 0xFF00FF00u, 1);
  EXPECT_EQ(device_->lineBatches, std::vector<std::int32_t>{1});
  EXPECT_EQ(Rgb(60, 50), 0x00FF00u);
}

}  // namespace
