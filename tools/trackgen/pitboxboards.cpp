#include "pitboxboards.h"

#include <cmath>
#include <cstdio>

#include "aiwfile.h"
#include "aiwtrack.h"
#include "bitmapfile.h"
#include "foundation/datatree/datanode.h"
#include "foundation/datatree/datatree.h"
#include "foundation/datatree/pitgroupentry.h"
#include "trackmaterials.h"

namespace {

// The board stands this far out from the box, past the garages' rows, as
// wide and high as given, its foot on the box's level.
constexpr double kBoardOut = 13.0;
constexpr double kBoardHalfWidth = 2.0;
constexpr double kBoardHeight = 2.0;
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 32;

std::string Numbered(const char* pattern, std::size_t number) {
  char name[16];
  std::snprintf(name, sizeof name, pattern, static_cast<int>(number));
  return name;
}

std::string BoardMaterial(std::size_t number) { return kPitBoxBoard + Numbered("%02d", number); }

TrackPoint PointOf(const LayoutPoint& p) { return {p.x, p.y, p.z}; }

TrackPoint Scaled(const TrackPoint& p, double k) { return {p.x * k, p.y * k, p.z * k}; }

TrackPoint Sum(const TrackPoint& p, const TrackPoint& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }

// A board: its face turned back to the box, the picture upright.
PitBoxBoard Board(const AIWPlace& box, const std::vector<AIWPlace>& garages, std::size_t number) {
  // The garages' first and second rows lie straight out from the box.
  const TrackPoint near = PointOf(garages[0].position);
  const TrackPoint far = PointOf(garages[1].position);
  const double dx = far.x - near.x, dz = far.z - near.z;
  const double length = std::hypot(dx, dz);
  const TrackPoint out{dx / length, 0.0, dz / length};
  const TrackPoint along{-out.z, 0.0, out.x};
  const TrackPoint boxAt = PointOf(box.position);
  const TrackPoint foot = Sum(boxAt, Scaled(out, kBoardOut));
  const TrackPoint up{0.0, 1.0, 0.0};
  // Seen from the box, `along` runs to the right when the board is on the
  // box's left and the other way round; the picture reads left to right.
  const TrackPoint right = Scaled(along, out.x * along.z - out.z * along.x > 0.0 ? -1.0 : 1.0);
  const TrackPoint topLeft = Sum(Sum(foot, Scaled(right, -kBoardHalfWidth)), Scaled(up, kBoardHeight));
  const TrackPoint topRight = Sum(topLeft, Scaled(right, 2.0 * kBoardHalfWidth));
  const TrackPoint bottomLeft = Sum(topLeft, Scaled(up, -kBoardHeight));
  const TrackPoint bottomRight = Sum(topRight, Scaled(up, -kBoardHeight));
  TrackMesh mesh;
  mesh.AddQuad(BoardMaterial(number), topLeft, topRight, bottomRight, bottomLeft,
               Sum(boxAt, Scaled(up, kBoardHeight / 2.0)));
  mesh.SetPictureFrame(topLeft, Scaled(right, 2.0 * kBoardHalfWidth), Scaled(up, -kBoardHeight));
  return {Numbered("PITBOX%02d", number + 1), mesh, foot};
}

// A colour of the name's own, the same on every run (FNV-1a of its bytes).
std::uint32_t ColourOf(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return 0xFF000000u | (hash & 0x00FFFFFFu) | 0x00404040u;
}

// A board picture: the colour with a white band across its middle.
std::string BandedPicture(std::uint32_t colour) {
  return BitmapFile(kPictureWidth, kPictureHeight, [colour](int, int y) {
    const bool band = y >= kPictureHeight * 3 / 8 && y < kPictureHeight * 5 / 8;
    return band ? 0xFFFFFFFFu : colour;
  });
}

}  // namespace

std::vector<PitBoxBoard> MakePitBoxBoards(const TrackModel& model) {
  const AIWFile waypoints = BuildAIWFile(LayoutOfTrack(model, "boards"));
  std::vector<PitBoxBoard> boards;
  for (std::size_t n = 0; n < waypoints.pits.size() && n < waypoints.garages.size(); ++n) {
    if (waypoints.garages[n].size() < 2) continue;
    boards.push_back(Board(waypoints.pits[n], waypoints.garages[n], n));
  }
  return boards;
}

std::vector<NamedPicture> PitBoxPictures(std::size_t boards) {
  constexpr std::uint32_t kPlainBoard = 0xFF707880u;
  std::vector<NamedPicture> pictures;
  for (std::size_t n = 0; n < boards; ++n) pictures.push_back({BoardMaterial(n) + ".bmp", BandedPicture(kPlainBoard)});
  return pictures;
}

std::vector<NamedPicture> PitGroupLogos(const std::vector<std::string>& groups) {
  std::vector<NamedPicture> logos;
  for (const std::string& group : groups) {
    const std::string name = "Logo" + group.substr(0, 4) + ".bmp";
    bool known = false;
    for (const NamedPicture& logo : logos) known = known || logo.name == name;
    if (!known) logos.push_back({name, BandedPicture(ColourOf(group))});
  }
  return logos;
}

bool ReadPitGroupNames(const std::string& modFile, std::vector<std::string>& groups, std::string& error) {
  DataTree tree;
  if (!tree.ReadFile(modFile.c_str(), nullptr)) {
    error = "cannot read " + modFile;
    return false;
  }
  const DataNode* order = tree.FindChild("PITGROUPORDER");
  for (const DataNode* entry = order != nullptr ? order->firstChild : nullptr; entry != nullptr;
       entry = entry->nextSibling) {
    PitGroupEntry read;
    if (read.Read(PitGroupEntry::TextOf(*entry)) == PitGroupEntry::Fault::kNone) groups.push_back(read.name);
  }
  return true;
}
