#pragma once
// The circuit's geometry by kind, for a run of samples: the ground (road,
// kerbs, verges and pit lane), the barriers and pit wall, and the vertical
// trigger quads of the timing lines and the pit-lane lines.
#include <vector>

#include "trackmesh.h"
#include "trackmodel.h"

// The pit wall's height above the ground.
inline constexpr double kPitWallHeight = 1.2;

// The ground between samples first and end (end excluded; the segment from
// the last sample runs to the first), every face up.
void AddGround(const TrackModel& model, int first, int end, TrackMesh& mesh);
// The barriers and the pit wall between the same samples, facing the track.
void AddWalls(const TrackModel& model, int first, int end, TrackMesh& mesh);
// The same walls cut into pieces along each barrier and the pit wall: a piece
// grows quad by quad until it is pieceLength long (measured at the foot) or
// its wall stops, so a piece is at most one quad longer than pieceLength.
struct WallPiece {
  TrackMesh mesh;
  double length = 0.0;
};
std::vector<WallPiece> WallPieces(const TrackModel& model, int first, int end, double pieceLength);

// The trigger kinds and where they stand.
enum class TriggerLine { kFinish, kSector1, kSector2, kPitIn, kPitOut };
// The lap distance of the line.
double TriggerDistance(const TrackModel& model, TriggerLine line);
// The line's quads from 0.5 m below to 4 m above the ground: across road and
// kerbs (the finish line also across the pit lane beside it), or across the
// pit lane for the pit-lane lines; facing the cars that come to it.
void AddTrigger(const TrackModel& model, TriggerLine line, TrackMesh& mesh);

inline constexpr double kTriggerBelow = 0.5;
inline constexpr double kTriggerAbove = 4.0;
