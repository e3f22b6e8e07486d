#pragma once
// TrackStat: the career's small statistic of one track: its name, a flag
// and three figures, all unset until the career fills them.
#include <array>
#include <string>

struct TrackStat {
  std::string name;
  int flag = 0;
  std::array<float, 3> figures{-1.0f, -1.0f, -1.0f};
};
