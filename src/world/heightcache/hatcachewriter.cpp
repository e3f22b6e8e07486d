// HeightTree::WriteCache: the tree built from the prepared ground, and the
// cache file that lets a later load skip the preparation.
#include <algorithm>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "world/heightcache/hatbytewriter.h"
#include "world/heightcache/hatfilelayout.h"
#include "world/heighttree/heighttree.h"

namespace {

// Emits nodes and polygons recursively, so the call order is the file order. It keeps references,
// a span and a raw pointer, so the ground, the sources and the polygon array must outlive it.
class TreeWriter {
 public:
  TreeWriter(HatByteWriter& out, const HatGround& ground, std::span<const std::int32_t> sources,
             const HatPolygon* firstPolygon)
      : out_(out), ground_(ground), sources_(sources), firstPolygon_(firstPolygon) {}

  // The node and everything below it, in preorder.
  void Write(const SplitNode& node, bool root) {
    // The root's min and max go out as zero whatever the node holds; the nodes below it write
    // their own.
    out_.Put<float>(root ? 0.0f : node.min);
    out_.Put<float>(root ? 0.0f : node.max);
    out_.Put<std::int8_t>(static_cast<std::int8_t>(node.kind));
    if (node.IsSplit()) {
      // Only split nodes have this byte: the x index in the low four bits, the z index above it.
      // Indices 3 and 5 give 3 | 80 = 83.
      out_.Put<std::uint8_t>(static_cast<std::uint8_t>(node.xIndex | (node.zIndex << 4)));
      Write(node.children[0], false);
      Write(node.children[1], false);
      return;
    }
    for (int i = 0; i < node.LeafPolygonCount(); ++i) WritePolygon(node.polygons + i);
  }

 private:
  void WritePolygon(const HatPolygon* polygon) {
    // The build may place polygons in another order than the ground's triangles, so the polygon's
    // position in the tree's array is looked up in the sources to find the triangle it was fitted
    // to.
    const auto index = static_cast<std::size_t>(polygon - firstPolygon_);
    const HatTriangle& triangle = ground_.triangles[static_cast<std::size_t>(sources_[index])];
    for (const double height : triangle.midHeights) out_.Put<double>(height);
    const hatfile::CornerWords words = hatfile::PackCorners(triangle.corners, triangle.overlap);
    out_.Put<std::uint32_t>(words.word0);
    out_.Put<std::uint32_t>(words.word1);
    out_.Put<std::int16_t>(triangle.material);
  }

  HatByteWriter& out_;
  const HatGround& ground_;
  std::span<const std::int32_t> sources_;
  const HatPolygon* firstPolygon_;
};

}  // namespace

std::string HeightTree::SerialiseCache(const HatGround& ground, std::span<const std::int32_t> polygonSources) const {
  HatByteWriter out;
  // Room is counted with kDirectionSize for every node, although leaves write no index byte.
  out.bytes.reserve(hatfile::kHeadSize + ground.vertices.size() * hatfile::kVertexSize +
                    static_cast<std::size_t>(nodeCount_) * (hatfile::kNodeSize + hatfile::kDirectionSize) +
                    static_cast<std::size_t>(polygonCount_) * hatfile::kPolygonSize);
  out.PutBytes(hatfile::kText, hatfile::kTextSize);
  out.Put<std::int32_t>(digest);
  out.Put<double>(originX);
  out.Put<double>(inverseCellX);
  out.Put<double>(originZ);
  out.Put<double>(inverseCellZ);
  out.Put<std::int32_t>(static_cast<std::int32_t>(polygonCount_));
  out.Put<std::int32_t>(static_cast<std::int32_t>(nodeCount_));
  out.Put<std::int32_t>(static_cast<std::int32_t>(ground.vertices.size()));
  // Vertices carry no number in the file: their position is the number that the triangles' corners
  // refer to, so this order must not change.
  for (const HatVertex& v : ground.vertices) {
    out.Put<float>(v.x);
    out.Put<double>(v.height);
    out.Put<float>(v.z);
  }
  // A tree without nodes has no root to write; its bytes end after the vertices.
  if (nodeCount_ > 0) TreeWriter(out, ground, polygonSources, polygons_.get()).Write(nodes_[0], true);
  // The bytes are a member of a local object, so without the move the return would copy them.
  return std::move(out.bytes);
}

int HeightTree::WriteCache(const std::string& path, const HatGround& ground) {
  std::vector<std::int32_t> sources;
  if (!Build(ground, &sources)) return 0;
  // Checked before serialising, because the corner numbers must fit the packed words of each
  // polygon.
  if (static_cast<std::int64_t>(ground.vertices.size()) > kMaxCacheVertices) {
    TRACE(1, "Height cache \"%s\" not written: %zu corner vertices, the file numbers at most %lld", path.c_str(),
          ground.vertices.size(), static_cast<long long>(kMaxCacheVertices));
    return 0;
  }
  const std::string bytes = SerialiseCache(ground, sources);
  FileStream file;
  if (!file.OpenWriteReplacing(path, FileStream::kBackEndGzipLevel9, 0, true, false)) {
    TRACE(1, "Height cache \"%s\" could not be created", path.c_str());
    return 0;
  }
  // Chunks of 16 MiB keep each count within an int. For example, 40000000 bytes go out as
  // 16777216, 16777216 and 6445568.
  constexpr std::size_t kChunk = std::size_t{1} << 24;
  for (std::size_t done = 0; done < bytes.size();) {
    const int count = static_cast<int>(std::min(kChunk, bytes.size() - done));
    if (file.Write(bytes.data() + done, count) != count) break;
    done += static_cast<std::size_t>(count);
  }
  if (!file.Close()) TRACE(1, "Height cache \"%s\" could not be written; the old file stays", path.c_str());
  return 0;
}
