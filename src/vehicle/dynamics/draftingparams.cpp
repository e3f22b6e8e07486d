/*
 * Completes a set of drafting parameters, each on its own: the vehicle's value first, then the
 * data node's, then the default. One bad entry therefore costs only itself. A vehicle value that
 * is out of range goes straight to the default, without a look at the node.
 */
#include "vehicle/dynamics/draftingparams.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "vehicle/dynamics/waketable.h"

namespace DraftingParams {
namespace {

constexpr double kLargestValue = 1000.0;

bool IsExponent(std::size_t i) {
  return i == kLeadingExponent || i == kFollowingExponent || i == kSideLeadingExponent ||
         i == kSideFollowingExponent;
}

// NaN and infinities fail first. An exponent of -1 is refused, while a VehicleWidth of -1 passes.
bool InRange(std::size_t i, double value) {
  if (!std::isfinite(value)) return false;
  return value <= kLargestValue && value >= (IsExponent(i) ? 0.0 : -kLargestValue);
}

// The child's text as a whole decimal number; false when it is anything else.
bool ParseNumber(const char* text, double& value) {
  if (text == nullptr) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  value = std::strtod(text, &end);
  if (end == text || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
  // Only trailing blanks may follow: "1.5 " passes, "1.5x" does not.
  return *end == '\0';
}

}  // namespace

Set Complete(const double given[kCount], const DataNode* node) {
  Set out{};
  for (std::size_t i = 0; i < kCount; ++i) {
    out[i] = kDefaults[i];
    double value = given[i];
    const char* source = "vehicle";
    if (value == kNotGiven) {
      const DataNode* child = node != nullptr ? node->FindChild(kKeys[i]) : nullptr;
      // A missing child is normal, so the default stays without a trace.
      if (child == nullptr) continue;
      source = "Drafting";
      if (!ParseNumber(child->value.Text(), value)) {
        TRACE(1, "Drafting: %s \"%s\" is not a number, %g is used", kKeys[i], child->value.Text(), kDefaults[i]);
        continue;
      }
    }
    if (!InRange(i, value)) {
      TRACE(1, "Drafting: %s %g of the %s is out of range, %g is used", kKeys[i], value, source, kDefaults[i]);
      continue;
    }
    out[i] = value;
  }
  return out;
}

// The byte comparison tells 0.0 from -0.0; a null table equals nothing.
bool Equals(const double a[kCount], const WakeTable* table) {
  return table != nullptr && std::memcmp(a, table->params.data(), sizeof(double) * kCount) == 0;
}

}  // namespace DraftingParams
