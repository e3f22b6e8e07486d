#pragma once
// Trace lines of the vehicle file reading: at level 1 and above, under the
// source name "setup" whatever file writes them.
#include "foundation/base/trace.h"

#define SETUP_TRACE(...)                                                  \
  do {                                                                    \
    if (::trace.level >= 1) ::trace.Line("setup", __LINE__, __VA_ARGS__); \
  } while (0)
