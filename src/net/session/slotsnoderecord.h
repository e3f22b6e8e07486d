#pragma once
// The host's reading of a node's published player record: the slot and the
// administrator level are the host's own (what it assigned and granted),
// whatever the node publishes.
#include <cstdint>

class PlayerNodeInfo;

// Participation of a record (flags bits 1-2): 0 spectator, 2 passenger, 3 driver.
int Participation(const PlayerNodeInfo& record);
int AdminLevel(const PlayerNodeInfo& record);

// Puts the assigned slot (255: none) and the granted level into the record;
// true when the record published something else, which the host ignores.
bool ApplyHostAssignment(PlayerNodeInfo& record, int assignedSlot, int grantedAdminLevel);
