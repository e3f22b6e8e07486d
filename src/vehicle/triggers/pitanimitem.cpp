/*
 * Empties the item's animation at both ends; Release deletes no scene instance.
 */
#include "vehicle/triggers/pitanimitem.h"

PitAnimItem::PitAnimItem() { animation.Release(); }

PitAnimItem::~PitAnimItem() { animation.Release(); }
