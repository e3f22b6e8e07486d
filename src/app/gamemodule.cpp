#include "app/gamemodule.h"

#include "foundation/trace.h"

int GameModule::Entered(const char* step) const {
  TRACE(2, "Entered %s::%s()", className_, step);
  return 0;
}
