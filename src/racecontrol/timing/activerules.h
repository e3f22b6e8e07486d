#pragma once
// The rules records of the cars taking part in the session (the active
// slots, in list order).
#include <vector>

class VehicleRules;

std::vector<VehicleRules*> ActiveRulesRecords();
