/*
 * Clears the error state for a new instance and defines its destructor where CollisionPoints is
 * complete.
 */
#include "engine/instances/instance.h"

#include "engine/collision/collisionpoints.h"
#include "foundation/text/lasterror.h"

Instance::Instance(Scene* owner) : scene(owner) { ClearError(); }

Instance::~Instance() = default;
