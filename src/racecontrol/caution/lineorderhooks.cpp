// The line-order steps of the caution's restart; the line order fills them.
#include "racecontrol/steward.h"

bool Steward::SplitDoubleFile(std::int32_t /*value*/) { return false; }

void Steward::ApplyLongestLine() {}
