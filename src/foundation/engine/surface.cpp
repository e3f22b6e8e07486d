/*
 * Destroying a surface also frees its depth surface, but releases none of the device objects in
 * its slots.
 */
#include "foundation/engine/surface.h"

Surface::~Surface() = default;
