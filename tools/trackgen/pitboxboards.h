#pragma once
// The pit boxes' boards: a hoarding behind each box's garages, facing the
// pit lane, made as the box's own instance ("PITBOXnn", numbered from 01, so
// race control shows it only while a car holds the box) in the box's own
// material ("PBOXnn", from 00), whose picture race control replaces with the
// logo of the box's pit group. The plain board pictures ("PBOXnn.bmp") travel
// in the circuit's archive; the logos ("Logo<first four letters of the
// group>.bmp") in the archive "LOGOMAP.MAS" of the circuit's folder.
#include <string>
#include <vector>

#include "trackmesh.h"
#include "trackmodel.h"

struct PitBoxBoard {
  std::string instance;  // "PITBOX01" ...
  TrackMesh mesh;
  TrackPoint foot;  // the middle of its lower edge
};

struct NamedPicture {
  std::string name;
  std::string bytes;  // a 32-bit BMP
};

// The logo archive's name, in the circuit's folder.
inline constexpr const char* kLogoArchive = "LOGOMAP.MAS";

// A board for every pit box the circuit's waypoints give it; none without a
// pit lane.
std::vector<PitBoxBoard> MakePitBoxBoards(const TrackModel& model);
// The plain picture of every board the circuit has.
std::vector<NamedPicture> PitBoxPictures(std::size_t boards);
// A logo for each pit group name (a team's colours, the same for the same
// name on every run).
std::vector<NamedPicture> PitGroupLogos(const std::vector<std::string>& groups);
// The pit group names of the mod file's "PITGROUPORDER" entries (text after
// the first comma); false with a message when the file cannot be read.
bool ReadPitGroupNames(const std::string& modFile, std::vector<std::string>& groups, std::string& error);
