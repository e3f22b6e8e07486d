#include "app/carstateworld.h"

namespace {

CarStateWorld plainWorld;
CarStateWorld* registeredWorld = nullptr;

}  // namespace

CarStateWorld& CarStateWorld::Current() { return registeredWorld != nullptr ? *registeredWorld : plainWorld; }

void CarStateWorld::Register(CarStateWorld* world) { registeredWorld = world; }
