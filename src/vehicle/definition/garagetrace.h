#pragma once
// Trace lines of the garage's setup files and transfers, shown under the
// source "garage" whichever file writes them.
#include "foundation/base/trace.h"

#define GARAGE_TRACE(minLevel, ...)                                            \
  do {                                                                         \
    if (::trace.level >= (minLevel)) ::trace.Line("garage", __LINE__, __VA_ARGS__); \
  } while (0)
