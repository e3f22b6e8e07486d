#pragma once
// The libraries of the source tree as the build defines them: the folder each
// one builds and the targets it links. Read from the file the configure step
// writes, so the check follows the build and never a copy of it.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Library {
  std::string name;
  // Relative to the source root, '/' separated; "." holds only the files
  // directly in the root.
  std::string folder;
  std::vector<std::string> links;
};

class LayerMap {
 public:
  explicit LayerMap(std::vector<Library> libraries);
  // One library a line: name, folder, then the linked targets; '#' starts a
  // comment line. Nothing, with `error` naming the line, when a line is bad.
  static std::optional<LayerMap> Read(const std::filesystem::path& file, std::string& error);

  // The library that builds the file at `path` (relative to the source root):
  // the one with the deepest folder holding it; "" when none does.
  const std::string& OwnerOf(std::string_view path) const;
  // Whether library `from` links `to`, directly or through other targets.
  bool Reaches(const std::string& from, const std::string& to) const;

 private:
  std::vector<Library> libraries_;
  std::map<std::string, std::set<std::string>> reach_;
};
