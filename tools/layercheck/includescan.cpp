/*
 * Walks a source tree and records each quoted include that resolves to a regular file inside it.
 * ScanIncludes fixes an absolute, normalised base and sorts the files, ScanFile reads them line by
 * line, and InTree turns each candidate into a path relative to that base. Lines are matched as
 * text, so conditional compilation and block comments are not taken into account.
 */
#include "includescan.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;

namespace {

bool IsSourceFile(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc" || extension == ".inl";
}

// The path of a name relative to the root when the file is in the tree.
std::optional<std::string> InTree(const fs::path& root, const fs::path& candidate) {
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing.
  std::error_code error;
  if (!fs::is_regular_file(candidate, error)) return std::nullopt;
  // Normalising folds "ai/../core/x.h" into "core/x.h", so a header has one name however it is
  // spelled; a leading ".." then means it lies outside the root.
  const fs::path relative = candidate.lexically_normal().lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative.generic_string();
}

// The name of a quoted include on the line; "" when the line is no such include.
std::string_view QuotedInclude(std::string_view line) {
  // On an all-blank rest the search returns npos, which min cuts to the size, leaving an empty
  // view.
  const auto skipSpace = [&line] { line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size())); };
  skipSpace();
  if (line.empty() || line[0] != '#') return {};
  line.remove_prefix(1);
  skipSpace();
  constexpr std::string_view kWord = "include";
  if (line.substr(0, kWord.size()) != kWord) return {};
  line.remove_prefix(kWord.size());
  skipSpace();
  if (line.empty() || line[0] != '"') return {};
  const std::size_t end = line.find('"', 1);
  return end == std::string_view::npos ? std::string_view{} : line.substr(1, end - 1);
}

void ScanFile(const fs::path& root, const fs::path& file, std::vector<Include>& includes) {
  std::ifstream in(file);
  const std::string name = file.lexically_relative(root).generic_string();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string_view quoted = QuotedInclude(line);
    if (quoted.empty()) continue;
    const fs::path named{std::string(quoted)};
    // The including file's own folder goes first, so a header there hides one of the same name
    // under the root.
    std::optional<std::string> header = InTree(root, file.parent_path() / named);
    if (!header) header = InTree(root, root / named);
    if (header) includes.push_back({name, number, *header});
  }
}

}  // namespace

std::vector<Include> ScanIncludes(const fs::path& root) {
  fs::path base = fs::absolute(root).lexically_normal();
  // A root given with a trailing slash normalises to a path with an empty last part; dropping it
  // makes base end in the folder's name.
  if (!base.has_filename()) base = base.parent_path();
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base)) {
    if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting keeps reports repeatable and decides which
  // include LoopIncludes finds first.
  std::sort(files.begin(), files.end());
  std::vector<Include> includes;
  for (const fs::path& file : files) ScanFile(base, file, includes);
  return includes;
}
