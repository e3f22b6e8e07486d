// HeightTree::ReadCache: the tree from a height cache file. Nothing in the
// file is trusted: the counts must agree with each other and with the bytes
// that are there, every node and polygon is taken inside its array, the tree
// may be no deeper than a built one can be, and every index must name a
// vertex. Any failure leaves the tree empty.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "world/heightcache/hatbytereader.h"
#include "world/heightcache/hatfilelayout.h"
#include "world/heighttree/heighttree.h"

namespace {

// Deeper than any tree a build makes (one over 2^31 triangles is 33 deep).
constexpr int kMaxDepth = 64;

// No track's ground lies further than this from its origin (m), in any
// direction: a larger coordinate or height comes from a damaged file.
constexpr double kMostCoordinate = 1.0e6;

bool IsPlausible(double value) { return std::isfinite(value) && std::fabs(value) <= kMostCoordinate; }

// The whole rest of the file, or nothing when it is damaged or longer than
// `most` bytes. The buffer grows with the bytes actually read (to at most four
// times their count), never with what the file claims, and is never zeroed.
struct FileRest {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

bool ReadRest(FileStream& file, std::uint64_t most, FileRest& out) {
  constexpr std::size_t kFirst = std::size_t{1} << 20;
  std::size_t capacity = 0;
  out.size = 0;
  for (;;) {
    if (out.size == capacity) {
      capacity = capacity == 0 ? kFirst : capacity * 4;
      auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
      if (out.size > 0) std::memcpy(larger.get(), out.bytes.get(), out.size);
      out.bytes = std::move(larger);
    }
    const std::size_t want = std::min(capacity - out.size, std::size_t{1} << 24);
    const int got = file.Read(out.bytes.get() + out.size, static_cast<int>(want));
    if (file.Failed()) return false;
    out.size += static_cast<std::size_t>(std::max(got, 0));
    if (out.size > most) return false;
    if (got < static_cast<int>(want)) return true;
  }
}

class TreeReader {
 public:
  TreeReader(HatByteReader& in, std::span<const HatVertex> vertices, std::span<SplitNode> nodes,
             std::span<HatPolygon> polygons)
      : in_(in), vertices_(vertices), nodes_(nodes), polygons_(polygons) {}

  bool Read(SplitNode& node, int depth) {
    std::int8_t kind = 0;
    if (depth > kMaxDepth || !in_.Get(node.min) || !in_.Get(node.max) || !in_.Get(kind)) return false;
    if (kind < SplitNode::kLeafTwo || kind > 1) return false;
    node.kind = kind;
    if (node.IsSplit()) {
      std::uint8_t direction = 0;
      if (!in_.Get(direction)) return false;
      node.xIndex = direction & 0x0F;
      node.zIndex = static_cast<std::uint8_t>(direction >> 4);
      if (node.xIndex >= kSplitTableSize || node.zIndex >= kSplitTableSize) return false;
      if (nodes_.size() - nextNode_ < 2) return false;
      SplitNode* child = &nodes_[nextNode_];
      nextNode_ += 2;
      node.children = child;
      return Read(child[0], depth + 1) && Read(child[1], depth + 1);
    }
    const int count = node.LeafPolygonCount();
    if (polygons_.size() - nextPolygon_ < static_cast<std::size_t>(count)) return false;
    node.polygons = &polygons_[nextPolygon_];
    for (int i = 0; i < count; ++i) {
      if (!ReadPolygon(polygons_[nextPolygon_++])) return false;
    }
    return true;
  }

  // True when every node and polygon was taken.
  bool Complete() const { return nextNode_ == nodes_.size() && nextPolygon_ == polygons_.size(); }

  // The midpoint height that stopped the read; 0 when none did.
  double implausible = 0.0;

 private:
  bool ReadPolygon(HatPolygon& polygon) {
    HatTriangle triangle;
    hatfile::CornerWords words;
    for (double& height : triangle.midHeights) {
      if (!in_.Get(height)) return false;
      if (!IsPlausible(height)) {
        implausible = height;
        return false;
      }
    }
    if (!in_.Get(words.word0) || !in_.Get(words.word1) || !in_.Get(triangle.material)) return false;
    hatfile::UnpackCorners(words, triangle.corners, triangle.overlap);
    for (const std::int32_t corner : triangle.corners) {
      if (static_cast<std::size_t>(corner) >= vertices_.size()) return false;
    }
    FitGroundPolygon(polygon, vertices_, triangle);
    return true;
  }

  HatByteReader& in_;
  std::span<const HatVertex> vertices_;
  std::span<SplitNode> nodes_;
  std::span<HatPolygon> polygons_;
  std::size_t nextNode_ = 1;  // node 0 is the root
  std::size_t nextPolygon_ = 0;
};

}  // namespace

int HeightTree::ReadCache(const std::string& path) {
  FreeArrays();
  FileStream file;
  if (!file.OpenRead(path, 0)) return -1;
  std::array<std::uint8_t, hatfile::kHeadSize> head{};
  if (file.Read(head.data(), static_cast<int>(head.size())) != static_cast<int>(head.size())) return -1;
  HatByteReader in(head);
  char text[hatfile::kTextSize];
  std::int32_t fileDigest = 0, polygons = 0, nodes = 0, vertices = 0;
  std::array<double, 4> grid{};
  in.GetBytes(text, sizeof(text));
  in.Get(fileDigest);
  for (double& value : grid) in.Get(value);
  in.Get(polygons);
  in.Get(nodes);
  in.Get(vertices);
  if (in.Failed() || std::memcmp(text, hatfile::kText, sizeof(text)) != 0 || fileDigest != digest) return -1;
  for (const double value : grid) {
    if (!std::isfinite(value)) return -1;
  }
  if (polygons < 0 || vertices < 0 || vertices > kMaxCacheVertices || nodes != SplitNode::CountNodes(polygons)) {
    return -1;
  }
  // Every node takes 9 or 10 bytes, every polygon 34 and every vertex 16.
  const auto fixed = static_cast<std::uint64_t>(vertices) * hatfile::kVertexSize +
                     static_cast<std::uint64_t>(polygons) * hatfile::kPolygonSize;
  const std::uint64_t least = fixed + static_cast<std::uint64_t>(nodes) * hatfile::kNodeSize;
  const std::uint64_t most = least + static_cast<std::uint64_t>(nodes) * hatfile::kDirectionSize;
  FileRest rest;
  if (!ReadRest(file, most, rest) || rest.size < least) return -1;

  HatByteReader body({rest.bytes.get(), rest.size});
  std::vector<HatVertex> table(static_cast<std::size_t>(vertices));
  for (std::size_t n = 0; n < table.size(); ++n) {
    HatVertex& v = table[n];
    body.Get(v.x);
    body.Get(v.height);
    body.Get(v.z);
    if (!IsPlausible(v.x) || !IsPlausible(v.height) || !IsPlausible(v.z)) {
      TRACE(1, "Height cache %s: vertex %zu at (%g, %g, %g) lies beyond any track; the ground is built again",
            path.c_str(), n, static_cast<double>(v.x), v.height, static_cast<double>(v.z));
      return -1;
    }
  }
  originX = grid[0];
  inverseCellX = grid[1];
  originZ = grid[2];
  inverseCellZ = grid[3];
  Allocate(polygons);
  bool ok = true;
  if (nodeCount_ > 0) {
    TreeReader reader(body, table, {nodes_.get(), static_cast<std::size_t>(nodeCount_)},
                      {polygons_.get(), static_cast<std::size_t>(polygonCount_)});
    ok = reader.Read(nodes_[0], 0) && reader.Complete();
    if (reader.implausible != 0.0) {
      TRACE(1, "Height cache %s: a polygon's edge height of %g lies beyond any track; the ground is built again",
            path.c_str(), reader.implausible);
    }
  }
  if (!ok || body.Failed() || body.Remaining() != 0) {
    Destroy();
    return -1;
  }
  return 0;
}
