/*
 * Traces a module's step and answers 0, which means carry on.
 */
#include "app/gamemodule.h"

#include "foundation/base/trace.h"

int GameModule::Entered(const char* step) const {
  TRACE(2, "Entered %s::%s()", className_, step);
  return 0;
}
