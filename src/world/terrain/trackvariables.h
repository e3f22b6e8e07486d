#pragma once
// TrackVariables: the named numbers of a terrain data file's [TRACKVARS]
// sections, kept while the file is read. A later definition of a name hides
// an earlier one. Names compare without regard to case.
#include <optional>
#include <string>
#include <vector>

class TrackVariables {
 public:
  static constexpr std::size_t kMaxName = 31;

  // Adds a variable (the name cut to kMaxName characters, upper case).
  void Define(const char* name, float value);
  // The value of the latest definition of name; none when it is unknown.
  std::optional<float> Find(const char* name) const;
  void Clear() { variables_.clear(); }

 private:
  struct Variable {
    std::string name;
    float value = 0.0f;
  };
  std::vector<Variable> variables_;  // latest last
};
