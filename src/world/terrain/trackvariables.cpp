/*
 * Keeps named track numbers for lookup regardless of letter case.
 */
#include "world/terrain/trackvariables.h"

#include "foundation/text/textutil.h"

void TrackVariables::Define(const char* name, float value) {
  // A null name is stored as an empty one.
  std::string upper(name != nullptr ? name : "");
  if (upper.size() > kMaxName) upper.resize(kMaxName);
  for (char& c : upper) c = AsciiToUpper(c);
  variables_.push_back(Variable{std::move(upper), value});
}

std::optional<float> TrackVariables::Find(const char* name) const {
  if (name == nullptr) return std::nullopt;
  // Searched from the newest, so a redefined name gives its latest value.
  for (auto it = variables_.rbegin(); it != variables_.rend(); ++it) {
    if (StrIEqual(it->name.c_str(), name)) return it->value;
  }
  return std::nullopt;
}
