/*
 * Tests a name by joining it to "data"; the joined path is dropped.
 */
#include "engine/safefilename.h"

#include "foundation/files/filenames.h"

bool IsSafeContentName(std::string_view name) { return JoinFileNameInside("data", name).has_value(); }
