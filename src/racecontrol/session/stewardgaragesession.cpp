/*
 * Reads a scoring setting for the garage as a whole number; a missing key returns false and leaves
 * value untouched.
 */
#include "racecontrol/session/stewardgaragesession.h"

#include <cstdlib>

#include "foundation/datatree/datanode.h"
#include "racecontrol/scoring/scoringsetting.h"

bool StewardGarageSession::ScoringSetting(const char* key, std::int32_t& value) {
  const DataNode* node = GetScoringSetting(key);
  if (node == nullptr) return false;
  // Text with no leading number gives 0 and still counts as found.
  value = static_cast<std::int32_t>(std::strtol(node->value.Text(), nullptr, 10));
  return true;
}
