#pragma once
// A circuit's centre-line description: our own key=value text from which
// every file of a track is made. Read with ReadTrackDescription; TrackModel
// turns it into samples.
//
//   START=(x, z) HEADING=degrees     start/finish point and heading (0 runs
//                                    towards +z, 90 towards +x)
//   STRAIGHT=length  ELEVATION=y BANK=degrees WIDTH=(left, right)
//   ARC=(radius, degrees) ELEVATION=y BANK=degrees WIDTH=(left, right)
//                                    one element per line, in driving order;
//                                    an arc's angle is positive to the right;
//                                    the values hold at the element's end
//                                    (the last element's are also the start's);
//                                    banking lifts the left edge when positive
//   GRASS=(left, right)              ground beyond the outermost paved edge
//   WALL=(left, right)               barrier distance beyond that edge, 0 none
//   KERBWIDTH=w                      and KERBLEFT=(from, to), KERBRIGHT=(from, to)
//   GRAVELLEFT=(from, to, width), GRAVELRIGHT=(from, to, width)
//                                    a gravel run-off in the grass, starting
//                                    1 m beyond the outermost paved edge
//   SECTORS=(end of sector 1, end of sector 2)
//   PITSIDE=LEFT|RIGHT               and PITLANE=(entry, exit, offset, width)
//   GRID=(spacing, stagger)          distance between grid spots and their
//                                    sideways offset from the centre line
//   FLAGPOLE=(distance, lateral)     a waving flag beside the track (lateral
//                                    negative to the left, positive right)
//   SOUND=(kind, distance, lateral)  a trackside sound source: 1 crowd, 2 air
//                                    horns, 5 a zone that changes what the
//                                    listener hears, 6 the public address,
//                                    7 the pit horn
// Distances are metres, lap distances from the start line.
#include <string>
#include <vector>

struct TrackElement {
  int line = 0;
  double length = 0.0;  // along the centre line
  double radius = 0.0;  // 0 for a straight
  double angle = 0.0;   // radians, positive to the right (0 for a straight)
  // At the element's end:
  double elevation = 0.0;
  double banking = 0.0;  // radians
  double widthLeft = 0.0;
  double widthRight = 0.0;
};

struct TrackSoundSource {
  int kind = 0;
  double distance = 0.0;
  double lateral = 0.0;
};

struct KerbRange {
  int line = 0;
  int side = 0;  // 0 left, 1 right
  double from = 0.0;
  double to = 0.0;  // may be below from: the kerb runs over the start line
};

struct GravelRange {
  int line = 0;
  int side = 0;  // 0 left, 1 right
  double from = 0.0;
  double to = 0.0;  // may be below from: the gravel runs over the start line
  double width = 0.0;
};

// Grass left between the paved edge and a gravel run-off.
inline constexpr double kGravelInset = 1.0;

struct PitLaneDescription {
  int line = 0;
  int side = 1;  // 0 left, 1 right
  double entry = 0.0;
  double exit = 0.0;
  double offset = 0.0;  // centre line to the lane's centre on its parallel part
  double width = 0.0;
};

struct TrackDescription {
  std::string file;  // as named to the reader, for messages
  int startLine = 0;
  double startX = 0.0;
  double startZ = 0.0;
  double heading = 0.0;  // radians
  std::vector<TrackElement> elements;
  double grass[2] = {0.0, 0.0};
  double wall[2] = {0.0, 0.0};
  double kerbWidth = 0.0;
  std::vector<KerbRange> kerbs;
  std::vector<GravelRange> gravels;
  int sectorLine = 0;
  double sectors[2] = {0.0, 0.0};
  bool hasPitLane = false;
  PitLaneDescription pitLane;
  int gridLine = 0;
  double gridSpacing = 0.0;
  double gridStagger = 0.0;
  bool hasFlag = false;
  double flagDistance = 0.0;
  double flagLateral = 0.0;
  bool hasScreen = false;
  double screenDistance = 0.0;
  double screenLateral = 0.0;
  // A sign that turns about its post (ROTATINGSIGN=(lap distance, lateral)).
  bool hasRotatingSign = false;
  double rotatingSignDistance = 0.0;
  double rotatingSignLateral = 0.0;
  std::vector<TrackSoundSource> sounds;
};

// Reads the description; false with a message naming the file and line.
// Shape checks that need the whole lap (closure, crossings, distances beyond
// the lap) are TrackModel::Build's.
bool ReadTrackDescription(const std::string& path, TrackDescription& out, std::string& error);
// The same over text held in memory; name stands for the file in messages.
bool ReadTrackDescriptionText(const std::string& text, const std::string& name, TrackDescription& out,
                              std::string& error);
// "<file> line <n>: <message>" (without a line number when line is 0).
std::string TrackError(const std::string& file, int line, const std::string& message);
