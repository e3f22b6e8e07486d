/*
 * Stores the empty project as two floats, start then end, read back in that order.
 */
#include "camera/replay/studioprojectblock.h"

#include "camera/replay/replaybytes.h"

void EmptyStudioProject::WriteBinary(ReplayBytes& out) const {
  out.F32(start);
  out.F32(end);
}

bool EmptyStudioProject::ReadBinary(ReplayInput& in) { return in.F32(start) && in.F32(end); }
