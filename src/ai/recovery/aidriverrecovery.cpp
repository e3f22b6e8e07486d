// Line permissions, the drift to the preferred line and the recovery of a
// car that has spun, stopped off its line or got stuck.
#include "ai/aidriver.h"

void AIDriver::CheckRecovery() {}

void AIDriver::Recover() {}

void AIDriver::Rejoin() {}

void AIDriver::CheckStuck() {}
