#pragma once
// The seven drafting parameters: their keys in the "Drafting" data node,
// their defaults, and how a set given in part is completed.
#include <array>
#include <cstddef>

class DataNode;
struct WakeTable;

namespace DraftingParams {

enum Index : std::size_t {
  kBaseDropoff,
  kLeadingExponent,
  kFollowingExponent,
  kVehicleWidth,
  kSideEffect,
  kSideLeadingExponent,
  kSideFollowingExponent,
  kCount
};

using Set = std::array<double, kCount>;

// A parameter holding this value is not given.
constexpr double kNotGiven = -5e50;
inline constexpr std::array<const char*, kCount> kKeys{
    "BaseDropoff", "LeadingExponent", "FollowingExponent", "VehicleWidth",
    "SideEffect",  "SideLeadingExponent", "SideFollowingExponent"};
inline constexpr Set kDefaults{0.195, 2.0, 2.0, 1.9, 0.35, 2.0, 5.0};
inline constexpr Set kNoneGiven{kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven};

// Every parameter not given takes the node's child of its key, or the
// default when the node or the child is missing. A value that is not a
// number, or one outside the range the wake can be built from (exponents
// 0..1000, the others -1000..1000), is traced and takes the default.
Set Complete(const double given[kCount], const DataNode* node);

// The two parameter sets are the same, bit for bit.
bool Equals(const double a[kCount], const WakeTable* table);

}  // namespace DraftingParams
