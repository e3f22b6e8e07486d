// The walls cut into shadow-casting pieces: along each barrier and the pit
// wall, pieces of about the asked length that together hold every wall quad
// once, on the circuits' own descriptions and on the test square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "trackdescriptions.h"
#include "trackfiles.h"
#include "trackgeometry.h"
#include "trackmodel.h"

namespace {

// What the samples say of the walls between first and end: their length at
// the foot, their quads, the longest quad and where a wall run stops.
struct WallSurvey {
  double length = 0.0;
  int quads = 0;
  double longestQuad = 0.0;
  int runEnds = 0;
};

WallSurvey Survey(const TrackModel& model, int first, int end) {
  const auto& samples = model.Samples();
  const int count = static_cast<int>(samples.size());
  const int pitSide = model.PitLane().side;
  auto lateral = [&](int i, int run) {
    const TrackSample& s = samples[static_cast<std::size_t>(i % count)];
    const int side = run == 2 ? pitSide : run;
    return (side == 0 ? -1.0 : 1.0) * (run == 2 ? s.pitWall : s.wall[side]);
  };
  auto present = [&](int i, int run) { return lateral(i, run) != 0.0 && lateral(i + 1, run) != 0.0; };
  WallSurvey survey;
  for (int run = 0; run < 3; ++run)
    for (int i = first; i < end; ++i) {
      if (!present(i, run)) continue;
      const TrackPoint a = TrackModel::SurfacePoint(samples[static_cast<std::size_t>(i)], lateral(i, run));
      const TrackPoint b = TrackModel::SurfacePoint(samples[static_cast<std::size_t>((i + 1) % count)], lateral(i + 1, run));
      const double quad = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
      survey.length += quad;
      survey.longestQuad = std::max(survey.longestQuad, quad);
      ++survey.quads;
      if (i + 1 == end || !present(i + 1, run)) ++survey.runEnds;
    }
  return survey;
}

TEST(WallPiecesTest, PiecesOfAboutTheLengthHoldEveryWallQuadOnce) {
  struct Case {
    const char* name;
    std::string file;  // a circuit's description, or empty for the square
    double pieceLength;
  };
  const Case cases[] = {{"square", "", kWallPieceLength},
                        {"square, long pieces", "", 80.0},
                        {"KestrelRidge", "KestrelRidge.trk", kWallPieceLength},
                        {"PortHalloran", "PortHalloran.trk", kWallPieceLength}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackDescription description;
    std::string error;
    if (c.file.empty()) {
      ASSERT_TRUE(ReadTrackDescriptionText(SquareDescription(), "square.trk", description, error)) << error;
    } else {
      ASSERT_TRUE(ReadTrackDescription(TrackDescriptionFolder() + c.file, description, error)) << error;
    }
    TrackModel model;
    ASSERT_TRUE(model.Build(description, error)) << error;
    const int count = static_cast<int>(model.Samples().size());
    // The whole lap, and a stretch cut out of its middle.
    for (const auto& [first, end] : {std::pair{0, count}, std::pair{count / 3, count / 3 + count / 4}}) {
      SCOPED_TRACE(first);
      const WallSurvey survey = Survey(model, first, end);
      ASSERT_GT(survey.quads, 0);
      const std::vector<WallPiece> pieces = WallPieces(model, first, end, c.pieceLength);
      TrackMesh walls;
      AddWalls(model, first, end, walls);
      double length = 0.0;
      int triangles = 0, shortPieces = 0;
      for (const WallPiece& piece : pieces) {
        EXPECT_GT(piece.length, 0.0);
        EXPECT_LT(piece.length, c.pieceLength + survey.longestQuad + 1e-9);
        if (piece.length < c.pieceLength) ++shortPieces;
        length += piece.length;
        triangles += piece.mesh.TriangleCount();
      }
      EXPECT_NEAR(length, survey.length, 1e-6 * survey.length);
      EXPECT_EQ(triangles, 2 * survey.quads);
      EXPECT_EQ(triangles, walls.TriangleCount());
      // Only where a wall stops may a piece fall short.
      EXPECT_LE(shortPieces, survey.runEnds);
      EXPECT_GE(static_cast<double>(pieces.size()), survey.length / (c.pieceLength + survey.longestQuad));
    }
  }
}

}  // namespace
