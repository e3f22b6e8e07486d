/*
 * Reads the setting from the linked player file on each call.
 */
#include "racecontrol/pitarea/pitareadetail.h"

#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"

std::int32_t PitcrewDetail() { return Linked<PlayerFileItems>().pitcrewDetail.value; }
