#pragma once
// Small waypoint files for the AI tests, written as text and read through
// the real reader: one record per line, and an AIWorld whose weather and
// pit-lane limit the tests set.
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aiworld.h"
#include "foundation/base/link.h"
#include "tempfolder.h"

struct RecordText {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int branch = 0;
  int prev = -1, next = -1, branchNext = -1;
  float width = 6.0f;
  float lineDry = 0.0f, lineWet = 0.0f;
  std::string extra;  // more key lines, each ending in "\n"
};

// One waypoint record; the perp is +x and the normal +y (a path along +z).
inline std::string Record(const RecordText& r) {
  char text[512];
  std::snprintf(text, sizeof(text),
                "wp_pos=(%g,%g,%g)\nwp_perp=(1,0,0)\nwp_normal=(0,1,0)\nwp_width=(%g,%g,%g,%g)\n"
                "wp_dwidth=(%g,%g,2,2)\nwp_path=(%g,%g)\nwp_branchID=%d\n%swp_ptrs=(%d,%d,%d)\n",
                r.x, r.y, r.z, r.width, r.width, r.width + 2, r.width + 2, r.width + 2, r.width + 2, r.lineDry,
                r.lineWet, r.branch, r.extra.c_str(), r.prev, r.next, r.branchNext);
  return text;
}

// A straight path of `count` records `step` metres apart along +z, closed
// into a loop (the last links back to the first) or ending in a record
// linked to itself.
inline std::vector<RecordText> StraightPath(int count, float step, bool closed, float width = 6.0f) {
  std::vector<RecordText> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    RecordText& r = records[static_cast<std::size_t>(i)];
    r.z = i * step;
    r.width = width;
    r.prev = i > 0 ? i - 1 : (closed ? count - 1 : 0);
    r.next = i + 1 < count ? i + 1 : (closed ? 0 : i);
  }
  return records;
}

// A pit lane of `count` records at x = -8 beside a straight path of
// records `step` apart: it leaves the path's record `from` and joins its
// record `to`, its records lying level with the path's from + 1 on.
inline void AddPitLane(std::vector<RecordText>& records, int from, int to, int count, float step) {
  const int first = static_cast<int>(records.size());
  records[static_cast<std::size_t>(from)].branchNext = first;
  for (int k = 0; k < count; ++k) {
    RecordText r;
    r.x = -8.0f;
    r.z = static_cast<float>(from + 1 + k) * step;
    r.branch = 1;
    r.prev = k == 0 ? from : first + k - 1;
    r.next = k + 1 == count ? to : first + k + 1;
    records.push_back(r);
  }
}

inline std::string FileOf(const std::vector<RecordText>& records, const std::string& head = "") {
  std::string text = head + "number_waypoints=" + std::to_string(records.size()) + "\n";
  for (const RecordText& r : records) text += Record(r);
  return text;
}

class TestAIWorld : public AIWorld {
 public:
  void TrackWetness(float& first, float& second) override {
    first = wetness;
    second = wetness;
  }
  std::int32_t StartLocation() override { return startLocation; }
  const float* PitLaneSpeedLimit() override { return &pitLimit; }
  void SetWeatherValue(const char* key, std::span<const float> values) override {
    weather[key] = std::vector<float>(values.begin(), values.end());
  }
  bool PlayerPitSpot(std::int32_t& controlKind, std::int32_t& pitSpot) override {
    controlKind = playerControlKind;
    pitSpot = playerPitSpot;
    return hasPlayer;
  }

  float wetness = 0.0f;
  std::int32_t startLocation = 0;
  float pitLimit = 22.0f;
  std::map<std::string, std::vector<float>> weather;
  bool hasPlayer = false;
  std::int32_t playerControlKind = 0;
  std::int32_t playerPitSpot = -1;
};

// A database read from the text, in a temporary folder, with the test world
// registered for as long as it lives.
class DatabaseFromText {
 public:
  explicit DatabaseFromText(const std::string& text) { read = Load(text); }
  bool Load(const std::string& text) {
    const std::string path = folder / "track.aiw";
    WriteWholeFile(path, text);
    return db.ReadWaypointFile(path);
  }

  TempFolder folder;
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  bool read = false;
};
