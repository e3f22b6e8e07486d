// The height cache file: written and read back it gives the same tree; a
// damaged, foreign or outdated file is never used; writing keeps the old
// file when it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "foundation/base/link.h"
#include "foundation/files/filestream.h"
#include "hatmeshes.h"
#include "streampayload.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "world/heightcache/filemodifiedtime.h"
#include "world/heightcache/hatcacheinputs.h"
#include "world/heightcache/hatcachepath.h"
#include "world/ground/groundmesh.h"
#include "world/ground/meshrefine.h"
#include "world/heightcache/hatfilelayout.h"
#include "world/heightcache/hatgroundfrommesh.h"
#include "world/heightcache/heighttreeground.h"
#include "world/heightcache/hatgroundsource.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"
#include "world/terrain/terrainmaterial.h"

namespace {

// Writes height trees to cache files, reads them back, and damages the files at chosen byte
// offsets to see what is refused. A tree's digest stands for the geometry it was built from, and a
// cache with another digest does not count as current. For a fresh tree the bounds are computed
// first, then the cache is written, which builds the tree as well, and the grid is built last;
// after a read the grid is still to be built. The load tests drive the whole choice between
// reading and rebuilding through a ground source that counts how often it had to prepare a mesh.
// Later tests cover the steps around the file: the mesh turned into ground, material lookup,
// corner packing and the cache's path.
constexpr std::int32_t kDigest = 0x5EED;

// Writes the bytes as a plain (uncompressed) file with the engine header.
void WritePayload(const std::string& path, const std::string& bytes) {
  FileStream file;
  // A failed ASSERT leaves this function only; the calling test goes on and then fails at its own
  // checks.
  ASSERT_TRUE(file.OpenWrite(path, FileStream::kBackEndStandard, 0, true, false));
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(file.Close());
}

template <class T>
void Poke(std::string& bytes, std::size_t offset, T value) {
  // Copied bytewise because fields are not aligned in the file: a vertex height, a double, starts
  // 4 bytes into its record. T sets how many bytes are replaced, and the caller keeps offset +
  // sizeof(T) within the string.
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The offset of the first polygon record: down the first children to a leaf.
std::size_t FirstPolygonOffset(const std::string& bytes, std::size_t vertexCount) {
  // The tree follows the vertices. Byte 8 of a node is its kind, negative for a leaf. It is read
  // as a signed byte since plain char may be unsigned, and then a leaf would look like an inner
  // node and the walk would run on past it.
  std::size_t offset = hatfile::kHeadSize + vertexCount * hatfile::kVertexSize;
  while (static_cast<std::int8_t>(bytes[offset + 8]) >= 0) offset += hatfile::kNodeSize + hatfile::kDirectionSize;
  // An inner node is followed by its direction data, a leaf directly by its polygon record.
  return offset + hatfile::kNodeSize;
}

class GeneratedGround : public HatGroundSource {
 public:
  explicit GeneratedGround(HatGround source) : ground(std::move(source)) {}
  // Collects nothing; the returned digest alone says whether the geometry is the one in the cache.
  // A test changes the member to move the geometry.
  std::int32_t CollectScenePolygons() override { return digest; }
  void PrepareMesh(int mode, HatGround& out) override {
    // Counts rebuilds: a load that reads the cache leaves it unchanged.
    ++prepared;
    lastMode = mode;
    // A copy, so the ground can be given out again at the next rebuild.
    out = ground;
  }

  HatGround ground;
  std::int32_t digest = kDigest;
  int prepared = 0;
  int lastMode = 0;
};

class HeightCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inputs.cachePath = folder / "HAT/track.hat";
    inputs.sceneFilePath = folder / "track.scn";
    inputs.terrainDataFilePath = folder / "terrain.tdf";
    WriteWholeFile(inputs.sceneFilePath, "scene");
    WriteWholeFile(inputs.terrainDataFilePath, "terrain");
    std::filesystem::create_directories(folder / "HAT");
  }

  // Sets a file's time to `seconds` from now.
  static void SetTime(const std::string& path, int seconds) {
    // File times are set rather than waited for, so the order of files does not depend on how fast
    // the test runs or how fine the file system's clock is.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }
  // Scene and terrain data written well before the cache.
  void AgeSources() {
    SetTime(inputs.sceneFilePath, -100);
    SetTime(inputs.terrainDataFilePath, -100);
  }

  TempFolder folder;
  HatCacheInputs inputs;
};

TEST_F(HeightCacheTest, WrittenAndReadBackGivesTheSameTree) {
  const HatGround ground = BankedCurveGround();
  HeightTree written;
  written.digest = kDigest;
  InitSplitDirections();
  written.ComputeBounds(ground);
  // WriteCache builds the tree while it writes, so `written` has its polygons and nodes without a
  // call to Build.
  EXPECT_EQ(written.WriteCache(inputs.cachePath, ground), 0);
  written.BuildGrid();

  // A gzip file whose data after the engine header follows the layout.
  const std::string raw = ReadWholeFile(inputs.cachePath);
  ASSERT_GE(raw.size(), 2u);
  // The cast is needed because plain char may be signed; 0x8B would then compare as a negative
  // number.
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F);
  EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8B);
  const std::string payload = ReadStreamPayload(inputs.cachePath);
  ASSERT_GE(payload.size(), hatfile::kHeadSize);
  EXPECT_EQ(std::memcmp(payload.data(), hatfile::kText, hatfile::kTextSize), 0);
  std::int32_t head[4];
  std::memcpy(head, payload.data() + hatfile::kTextSize, 4);
  // The digest takes 4 bytes and the grid's origin and scale 32 more, so the three counts start 36
  // bytes after the text: polygons, nodes, vertices.
  std::memcpy(head + 1, payload.data() + hatfile::kTextSize + 36, 12);
  EXPECT_EQ(head[0], kDigest);
  EXPECT_EQ(head[1], static_cast<std::int32_t>(ground.triangles.size()));
  // The node count follows from the polygon count, which is why a reader can refuse a file where
  // the two disagree.
  EXPECT_EQ(head[2], SplitNode::CountNodes(head[1]));
  EXPECT_EQ(head[3], static_cast<std::int32_t>(ground.vertices.size()));

  HeightTree read;
  read.digest = kDigest;
  ASSERT_EQ(read.ReadCache(inputs.cachePath), 0);
  read.BuildGrid();
  EXPECT_EQ(read.originX, written.originX);
  EXPECT_EQ(read.inverseCellX, written.inverseCellX);
  EXPECT_EQ(read.originZ, written.originZ);
  EXPECT_EQ(read.inverseCellZ, written.inverseCellZ);
  ASSERT_EQ(read.Polygons().size(), written.Polygons().size());
  for (std::size_t i = 0; i < read.Polygons().size(); ++i) {
    const HatPolygon& a = read.Polygons()[i];
    const HatPolygon& b = written.Polygons()[i];
    // Compares the six coefficients from cxx on bit for bit, which is stricter than ==: it would
    // even tell 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(&a.cxx, &b.cxx, 6 * sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(a.lines.data(), b.lines.data(), sizeof(a.lines)), 0) << i;
    EXPECT_EQ(a.overlap, b.overlap);
    EXPECT_EQ(a.material, b.material);
  }
  ASSERT_EQ(read.Nodes().size(), written.Nodes().size());
  for (std::size_t i = 1; i < read.Nodes().size(); ++i) {
    const SplitNode& a = read.Nodes()[i];
    const SplitNode& b = written.Nodes()[i];
    EXPECT_EQ(a.min, b.min) << i;
    EXPECT_EQ(a.max, b.max) << i;
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.xIndex, b.xIndex) << i;
    EXPECT_EQ(a.zIndex, b.zIndex) << i;
  }
  // The same answers, polygon for polygon.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> coordinate(-5, 95), height(-2, 5);
  for (int i = 0; i < 2000; ++i) {
    HeightQuery a, b;
    a.Init(coordinate(random), height(random), coordinate(random), 10, nullptr);
    // Copied instead of drawn again, so both trees get the same point. The order in which the
    // arguments above are drawn is left to the compiler.
    b = a;
    const HatPolygon* pa = read.FindPolygon(a);
    const HatPolygon* pb = written.FindPolygon(b);
    ASSERT_EQ(pa == nullptr, pb == nullptr);
    if (pa == nullptr) continue;
    // The trees have arrays of their own, so positions within them are compared and not addresses.
    EXPECT_EQ(pa - read.Polygons().data(), pb - written.Polygons().data());
    EXPECT_EQ(a.resultHeight, b.resultHeight);
  }
}

TEST_F(HeightCacheTest, DamagedOrForeignCachesAreRejected) {
  const HatGround ground = BridgeGround();
  HeightTree written;
  written.digest = kDigest;
  written.ComputeBounds(ground);
  written.WriteCache(inputs.cachePath, ground);
  const std::string good = ReadStreamPayload(inputs.cachePath);
  const std::size_t vertices = ground.vertices.size();
  const std::size_t tree = hatfile::kHeadSize + vertices * hatfile::kVertexSize;
  const std::size_t polygon = FirstPolygonOffset(good, vertices);
  // Offset of the polygon count; the node count is 4 bytes further and the vertex count 8.
  const std::size_t counts = hatfile::kTextSize + 4 + 32;

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"good file", [](std::string&) {}},
      {"wrong text", [](std::string& b) { b[4] = 'X'; }},
      {"other geometry", [](std::string& b) { Poke<std::int32_t>(b, hatfile::kTextSize, kDigest + 1); }},
      {"not-a-number origin", [](std::string& b) { Poke<double>(b, hatfile::kTextSize + 4, std::nan("")); }},
      {"node count is not the tree's", [&](std::string& b) { Poke<std::int32_t>(b, counts + 4, 5); }},
      {"polygon count beyond the file", [&](std::string& b) {
         Poke<std::int32_t>(b, counts, 0x7FFFFFFF);
         // The node count is made to agree with the huge polygon count. Otherwise the mismatch
         // between them would refuse the file, as in the case before, and the size would not be
         // tested.
         Poke<std::int32_t>(b, counts + 4, static_cast<std::int32_t>(SplitNode::CountNodes(0x7FFFFFFF)));
       }},
      {"negative vertex count", [&](std::string& b) { Poke<std::int32_t>(b, counts + 8, -1); }},
      {"more vertices than indices reach", [&](std::string& b) { Poke<std::int32_t>(b, counts + 8, (1 << 21) + 1); }},
      {"vertex not finite", [&](std::string& b) { Poke<double>(b, hatfile::kHeadSize + 4, INFINITY); }},
      {"kind out of range", [&](std::string& b) { b[tree + 8] = 2; }},
      {"root claimed empty", [&](std::string& b) { b[tree + 8] = -3; }},
      {"direction beyond the table", [&](std::string& b) { b[tree + 9] = static_cast<char>(0xFF); }},
      {"corner index beyond the vertices", [&](std::string& b) {
         // Valid indices end at vertices - 1, so this is the first one out of range. Corner 0
         // takes the low 21 bits of the word.
         Poke<std::uint32_t>(b, polygon + 24, static_cast<std::uint32_t>(vertices));
       }},
      {"midpoint height not finite", [&](std::string& b) { Poke<double>(b, polygon, std::nan("")); }},
      {"cut in the middle of the tree", [&](std::string& b) { b.resize(tree + (b.size() - tree) / 2); }},
      {"one byte short", [](std::string& b) { b.pop_back(); }},
      {"one byte too many", [](std::string& b) { b.push_back(0); }},
      {"only the head", [&](std::string& b) { b.resize(hatfile::kHeadSize); }},
      {"empty", [](std::string& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the whole file, so damage does not add up.
    std::string bytes = good;
    c.damage(bytes);
    WritePayload(inputs.cachePath, bytes);
    HeightTree tree;
    tree.digest = kDigest;
    const bool good = std::string(c.name) == "good file";
    EXPECT_EQ(tree.ReadCache(inputs.cachePath), good ? 0 : -1);
    // A refused file must leave the tree empty, not filled up to the point of the damage. Building
    // the grid and searching then have to cope with no polygons and find nothing.
    EXPECT_EQ(tree.Polygons().empty(), !good);
    tree.BuildGrid();
    HeightQuery query;
    query.Init(0.3, 0.1, 0.7, 10, nullptr);
    EXPECT_EQ(tree.FindPolygon(query) != nullptr, good);
  }

  // The compressed file itself cut short.
  HeightTree again;
  again.digest = kDigest;
  // The last case left an empty file behind, so a whole one is written before the cut.
  again.WriteCache(inputs.cachePath, ground);
  std::string raw = ReadWholeFile(inputs.cachePath);
  // This time the cut hits the compressed bytes, so it is the unpacking that comes up short and
  // not a count in the layout.
  raw.resize(raw.size() * 2 / 3);
  WriteWholeFile(inputs.cachePath, raw);
  HeightTree cut;
  cut.digest = kDigest;
  EXPECT_EQ(cut.ReadCache(inputs.cachePath), -1);
  EXPECT_EQ(cut.ReadCache(folder / "missing.hat"), -1);
}

// Finite heights and coordinates no track has (a damaged file, a hand-made
// one) are refused with a trace line, and the load builds the ground again
// and rewrites the cache; values within reach of a real track read.
TEST_F(HeightCacheTest, ValuesBeyondAnyTrackAreRefusedAndTheGroundRebuilt) {
  GeneratedGround source(BridgeGround());
  HeightTree tree;
  // Makes both sources 100 s old. With the cache stamped 60 s ahead after the first load, the file
  // times speak for reading it, and a rebuild further down can come from its contents alone.
  AgeSources();
  tree.BuildOrLoad(HeightTree::kPrepareSmoothRefine, inputs, source);
  SetTime(inputs.cachePath, 60);
  const std::string good = ReadStreamPayload(inputs.cachePath);
  const std::size_t vertices = source.ground.vertices.size();
  const std::size_t polygon = FirstPolygonOffset(good, vertices);
  // A vertex record has x as a float at 0, the height as a double at 4 and z as a float at 12; the
  // cases below use these offsets.
  const std::size_t lastVertex = hatfile::kHeadSize + (vertices - 1) * hatfile::kVertexSize;

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* traced;  // null: the cache is read
  };
  const Case cases[] = {
      {"vertex heights of 1e300", [&](std::string& b) {
         for (std::size_t v = 0; v < vertices; ++v) Poke<double>(b, hatfile::kHeadSize + v * hatfile::kVertexSize + 4, 1e300);
       }, ", 1e+300, "},
      {"one height far below", [&](std::string& b) { Poke<double>(b, lastVertex + 4, -2e6); }, "lies beyond any track"},
      {"x beyond any track", [&](std::string& b) { Poke<float>(b, lastVertex, 3e38f); }, "lies beyond any track"},
      {"z beyond any track", [&](std::string& b) { Poke<float>(b, lastVertex + 12, -1.5e6f); }, "lies beyond any track"},
      {"an edge height of 1e300", [&](std::string& b) { Poke<double>(b, polygon + 8, 1e300); },
       "a polygon's edge height of 1e+300 lies beyond any track"},
      {"heights of a high mountain track", [&](std::string& b) {
         // The upper side of the check: 4800 m on every vertex is unusual but possible, so the
         // cache is read and no rebuild follows.
         for (std::size_t v = 0; v < vertices; ++v) Poke<double>(b, hatfile::kHeadSize + v * hatfile::kVertexSize + 4, 4800.0);
       }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(bytes);
    WritePayload(inputs.cachePath, bytes);
    SetTime(inputs.cachePath, 60);
    TempFolder logs;
    std::vector<std::string> messages;
    const int before = source.prepared;
    {
      ScopedTestTrace traceFile(logs.folder());
      tree.BuildOrLoad(HeightTree::kPrepareSmoothRefine, inputs, source);
      // Fetched inside the block, since the trace ends with it; the checks below need the lines
      // after that.
      messages = traceFile.Messages();
    }
    const bool refused = c.traced != nullptr;
    EXPECT_EQ(tree.loadedFromCache, !refused);
    EXPECT_EQ(source.prepared - before, refused ? 1 : 0);
    const std::string expected = "Height cache " + inputs.cachePath + ": ";
    const bool traced = std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
      // The start, the value and the consequence must stand in one line. The test for null comes
      // before find, which may not be given a null pointer.
      return m.rfind(expected, 0) == 0 && c.traced != nullptr && m.find(c.traced) != std::string::npos &&
             m.find("the ground is built again") != std::string::npos;
    });
    EXPECT_EQ(traced, refused) << ::testing::PrintToString(messages);
    // A rebuild rewrote the cache as it should be.
    if (refused) {
      // Payloads are compared because the damaged file was written uncompressed and the new one is
      // not bound to have the same raw bytes.
      EXPECT_EQ(ReadStreamPayload(inputs.cachePath), good);
    }
  }
}

TEST_F(HeightCacheTest, BuildOrLoadReadsOnlyACurrentCacheOfTheSameGeometry) {
  GeneratedGround source(BankedCurveGround());
  HeightTree tree;
  // One load after another; each step changes the files or the settings.
  struct Step {
    const char* name;
    std::function<void()> change;
    bool expectRead;
  };
  // The steps build on each other: each finds the files, times and digest the one before left, so
  // their order matters.
  const Step steps[] = {
      {"no cache yet", [] {}, false},
      {"cache newer than scene and terrain data", [&] { AgeSources(); }, true},
      {"terrain data touched", [&] { SetTime(inputs.terrainDataFilePath, 120); }, false},
      {"current again", [&] { AgeSources(); }, true},
      {"scene touched", [&] { SetTime(inputs.sceneFilePath, 120); }, false},
      {"geometry moved, old file times", [&] {
         AgeSources();
         // The file times speak for the cache here; the digest alone makes it outdated.
         source.digest = kDigest + 1;
       }, false},
      {"current for the moved geometry", [] {}, true},
      {"always rebuild", [&] { inputs.alwaysRebuild = true; }, false},
      {"always rebuild again", [] {}, false},
      {"setting off", [&] { inputs.alwaysRebuild = false; }, true},
      {"cache cut short", [&] {
         // The shortened file gets the current time and is still newer than the aged sources, so
         // only its contents can give it away.
         std::string raw = ReadWholeFile(inputs.cachePath);
         raw.resize(raw.size() / 2);
         WriteWholeFile(inputs.cachePath, raw);
       }, false},
      {"rewritten after the cut", [] {}, true},
      {"terrain data file missing", [&] { std::filesystem::remove(inputs.terrainDataFilePath); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const int before = source.prepared;
    tree.BuildOrLoad(HeightTree::kPrepareSmoothRefine, inputs, source);
    // A cache written now is stamped a minute ahead: touched sources (two
    // minutes ahead) are newer, aged ones older.
    if (!step.expectRead && std::filesystem::exists(inputs.cachePath)) SetTime(inputs.cachePath, 60);
    EXPECT_EQ(tree.loadedFromCache, step.expectRead);
    EXPECT_EQ(source.prepared - before, step.expectRead ? 0 : 1);
    // On a step that reads, this is still the mode of the last rebuild.
    EXPECT_EQ(source.lastMode, HeightTree::kPrepareSmoothRefine);
    // The tree takes the source's digest whether it was read or built.
    EXPECT_EQ(tree.digest, source.digest);
    HeightQuery query;
    query.Init(60.8, 10, 60.8, 20, nullptr);
    // Whichever way the tree came about, it must answer queries.
    EXPECT_NE(tree.FindPolygon(query), nullptr);
  }
}

TEST_F(HeightCacheTest, FailedWriteKeepsTheOldFileAndHugeGroundWritesNone) {
  HeightTree first;
  first.digest = kDigest;
  first.WriteCache(inputs.cachePath, PlaneGround());
  const std::string old = ReadWholeFile(inputs.cachePath);

  // The temporary file cannot be made: the old cache stays whole.
  std::filesystem::create_directories(inputs.cachePath + ".tmp");
  HeightTree second;
  second.digest = kDigest + 1;
  // 0 says that the tree was built, not that a file was written; a cache that cannot be saved
  // costs time at the next load but does not spoil this one.
  EXPECT_EQ(second.WriteCache(inputs.cachePath, BridgeGround()), 0);
  EXPECT_FALSE(second.Polygons().empty());
  EXPECT_EQ(ReadWholeFile(inputs.cachePath), old);
  std::filesystem::remove(inputs.cachePath + ".tmp");

  // More corner vertices than 21-bit indices number: the tree is built, no file.
  HatGround huge = PlaneGround();
  // The added vertices belong to no triangle, so the tree is the small plane's and just the vertex
  // count goes past the limit.
  huge.vertices.resize(static_cast<std::size_t>(HeightTree::kMaxCacheVertices) + 1);
  const std::string hugePath = folder / "HAT/huge.hat";
  HeightTree big;
  EXPECT_EQ(big.WriteCache(hugePath, huge), 0);
  EXPECT_EQ(big.Polygons().size(), huge.triangles.size());
  EXPECT_FALSE(std::filesystem::exists(hugePath));
}

TEST(HatGroundFromMeshTest, PreparedMeshGivesNumberedCornersAndMidpointHeights) {
  // A 40 m x 30 m crowned patch, prepared as a session load prepares it.
  GroundMesh mesh;
  // Highest along z = 15 and 0.225 m lower at the edges z = 0 and z = 30, with a rise of 2 cm per
  // metre along x.
  const auto crown = [](double x, double z) { return 1.0 + 0.02 * x - 0.001 * (z - 15) * (z - 15); };
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 6; ++j) {
      const auto p = [&](int a, int b) {
        const float x = 5.0f * static_cast<float>(a), z = 5.0f * static_cast<float>(b);
        return GroundPoint{x, crown(x, z), z};
      };
      // The longest side is the 7.07 m diagonal, far below the 150 m limit, so nothing is split
      // here and the patch starts with 8 * 6 * 2 = 96 triangles.
      mesh.AddSplitTriangle(p(i, j), p(i + 1, j), p(i + 1, j + 1), TriangleSpec{255, 0});
      mesh.AddSplitTriangle(p(i, j), p(i + 1, j + 1), p(i, j + 1), TriangleSpec{255, 0});
    }
  }
  PrepareMesh(HeightTree::kPrepareSmoothRefine, mesh);
  HatGround ground;
  HatGroundFromMesh(mesh, ground);
  ASSERT_EQ(ground.triangles.size(), mesh.Triangles().size());
  // Checked before the indices are used as subscripts below.
  ASSERT_TRUE(ground.IndicesValid());
  for (std::size_t t = 0; t < ground.triangles.size(); ++t) {
    const MeshTriangle& source = mesh.Triangles()[t];
    for (int k = 0; k < 3; ++k) {
      const HatVertex& v = ground.vertices[static_cast<std::size_t>(ground.triangles[t].corners[static_cast<std::size_t>(k)])];
      EXPECT_EQ(v.x, source.Corner(k)->x);
      EXPECT_EQ(v.z, source.Corner(k)->z);
      // The smoothed height goes into the ground, not the collected one; the midpoints do the
      // same.
      EXPECT_EQ(v.height, source.Corner(k)->adjusted);
      EXPECT_EQ(ground.triangles[t].midHeights[static_cast<std::size_t>(k)], source.Midpoint(k)->adjusted);
    }
  }
  // The root of the corner tree is numbered first.
  EXPECT_EQ(mesh.CornerRoot().Vertex()->index, 0);

  HeightTree tree;
  InitSplitDirections();
  tree.ComputeBounds(ground);
  ASSERT_TRUE(tree.Build(ground));
  tree.BuildGrid();
  for (const double x : {2.5, 17.0, 38.0}) {
    HeightQuery query;
    query.Init(x, 5, 12.0, 10, nullptr);
    ASSERT_NE(tree.FindPolygon(query), nullptr) << x;
    // At x = 17 the crown gives 1 + 0.34 - 0.009 = 1.331 m. The 3 cm allow for the smoothing's 2.5
    // cm and a little for the fitted surface.
    EXPECT_NEAR(query.resultHeight, crown(x, 12.0), 0.03) << x;  // smoothing moves at most 2.5 cm
  }
}

// One material for every index below its count.
class OneMaterial : public HatMaterials {
 public:
  // Returns the address of a member, so this object has to outlive whatever keeps the pointer.
  TerrainMaterial* GetTerrainMaterial(int index) override { return index == 0 ? &material : nullptr; }
  TerrainMaterial material;
};

TEST(HeightTreeGroundTest, MaterialUnderAPointUntilTheGroundIsFreed) {
  OneMaterial materials;
  LinkRegistration<HatMaterials> link{materials};
  const HatGround ground = PlaneGround();
  HeightTree tree;
  tree.ComputeBounds(ground);
  tree.Build(ground);
  tree.BuildGrid();
  HeightTreeGround terrain(tree);
  // The ground here lies at 7 m, so the point is 2 m above it and within the reach of 10 m.
  EXPECT_EQ(terrain.FindMaterial({50, 9, 20}, 10.0), &materials.material);
  EXPECT_EQ(terrain.FindMaterial({50, -9, 20}, 10.0), nullptr);  // the ground 16 m above: out of reach
  EXPECT_EQ(terrain.FindMaterial({-50, 9, 20}, 10.0), nullptr);
  terrain.Free();
  // HeightTreeGround works on the caller's tree and holds no copy, so freeing it empties the tree
  // seen here.
  EXPECT_TRUE(tree.Polygons().empty());
  // A lookup after Free gives null rather than the material found before.
  EXPECT_EQ(terrain.FindMaterial({50, 9, 20}, 10.0), nullptr);
}

TEST(HatFileLayoutTest, CornerIndicesAndOverlapFlagPackIntoTwoWords) {
  struct Case {
    std::array<std::int32_t, 3> corners;
    std::uint8_t overlap;
    std::uint32_t word0, word1;
  };
  const Case cases[] = {
      {{0x1FFFFF, 0x12345, 0x1ABCDE}, 1, 0x68BFFFFFu, 0xEAF37824u},
      {{0, 0, 0}, 0, 0u, 0u},
      {{1, 0x800, 1}, 0, 1u, 0x401u},  // corner 1's bit 11 lands in word 1's bit 0
  };
  for (const Case& c : cases) {
    // First case, traced: corner 0 fills bits 0 to 20 of word 0. Corner 1, 0x12345, puts its low
    // 11 bits, 0x345, above them, giving 0x68BFFFFF, and its rest, 0x24, into word 1. Corner 2 is
    // shifted up by 10 to 0x6AF37800, and the overlap flag in bit 31 makes it 0xEAF37824.
    const hatfile::CornerWords words = hatfile::PackCorners(c.corners, c.overlap);
    EXPECT_EQ(words.word0, c.word0);
    EXPECT_EQ(words.word1, c.word1);
    std::array<std::int32_t, 3> corners{};
    // Starts at a value outside 0 and 1, so an unpack that did not write the flag would show.
    std::uint8_t overlap = 9;
    hatfile::UnpackCorners(words, corners, overlap);
    EXPECT_EQ(corners, c.corners);
    EXPECT_EQ(overlap, c.overlap);
  }
}

// Just the part after the last separator is used, so ".." folders cannot lead out of the cache
// folder. Its last extension is cut off: "Kestrel.Ridge.scn" keeps "Kestrel.Ridge", and the dot in
// the folder "Loc.v2" does not count. A name with a drive colon is refused.
TEST(HeightCachePathTest, NameComesFromTheSceneFileAndStaysInTheFolder) {
  struct Case {
    const char* scene;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"GameData\\Locations\\Kestrel\\KestrelRidge.scn", "Log/HAT/KestrelRidge.hat"},
      {"GameData\\Loc.v2\\Kestrel", "Log/HAT/Kestrel.hat"},
      {"Kestrel.Ridge.scn", "Log/HAT/Kestrel.Ridge.hat"},
      {"GameData\\..\\..\\up.scn", "Log/HAT/up.hat"},
      {"C:evil.scn", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> path = HatCachePath("Log/", c.scene);
    if (c.expected == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.scene;
      continue;
    }
    ASSERT_TRUE(path.has_value()) << c.scene;
    std::string normal = *path;
    // Separators are made alike first, so the expected text holds whichever kind the path was
    // joined with.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    EXPECT_EQ(normal, c.expected);
  }
  // A missing file and an empty path give the same marker instead of a time, which is how a caller
  // learns that there is nothing to compare.
  EXPECT_EQ(GetFileModifiedTime("/no/such/file.scn"), kUnknownFileTime);
  EXPECT_EQ(GetFileModifiedTime(""), kUnknownFileTime);
}

}  // namespace
