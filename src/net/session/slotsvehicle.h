#pragma once
// The program's vehicle slot of a slot id; null while the program has no
// vehicle manager (tests of the session alone) or the id is outside it.
class Slot;

Slot* NetVehicleSlot(int slot);
