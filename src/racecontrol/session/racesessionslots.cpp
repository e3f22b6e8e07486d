/*
 * Empties the linked event buffer, so whatever is still waiting there is dropped.
 */
#include "racecontrol/session/racesessionslots.h"

#include "foundation/base/link.h"
#include "world/events/eventbuffer.h"

void RaceSessionSlots::ClearMessageQueues() { Linked<EventBuffer>().Reset(); }
