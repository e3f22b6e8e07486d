/*
 * Reads the list of libraries, with their folders and links, and answers which library owns a path
 * and which libraries another one reaches. Read parses and checks the text; the constructor then
 * works out every library's full reach once, so later queries are plain lookups.
 */
#include "layermap.h"

#include <fstream>
#include <sstream>

namespace {

bool Holds(const std::string& folder, std::string_view path) {
  if (folder == ".") return path.find('/') == std::string_view::npos;
  // The slash test keeps the folder "ai/speed" from claiming "ai/speedway/x.h".
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

void CollectReach(const std::map<std::string, const Library*>& byName, const std::string& name,
                  std::set<std::string>& reached) {
  const auto found = byName.find(name);
  if (found == byName.end()) return;
  for (const std::string& link : found->second->links) {
    // Following only newly inserted names ends the recursion when libraries link in a loop. A
    // linked name with no line of its own still counts as reached, but leads no further.
    if (reached.insert(link).second) CollectReach(byName, link, reached);
  }
}

}  // namespace

LayerMap::LayerMap(std::vector<Library> libraries) : libraries_(std::move(libraries)) {
  std::map<std::string, const Library*> byName;
  // The pointers refer to elements of libraries_, so the member must be filled first; the map is
  // dropped when the constructor ends. If a name is listed twice, the later entry's links are
  // used.
  for (const Library& library : libraries_) byName[library.name] = &library;
  for (const Library& library : libraries_) CollectReach(byName, library.name, reach_[library.name]);
}

std::optional<LayerMap> LayerMap::Read(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the layers file " + file.string();
    return std::nullopt;
  }
  std::vector<Library> libraries;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // getline leaves the carriage return of a CRLF file, which would make a blank line look
    // non-empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Library library;
    if (!(words >> library.name >> library.folder)) {
      error = file.string() + ":" + std::to_string(number) + ": a library line needs a name and a folder";
      return std::nullopt;
    }
    for (std::string link; words >> link;) library.links.push_back(link);
    libraries.push_back(std::move(library));
  }
  if (libraries.empty()) {
    error = "the layers file " + file.string() + " names no library";
    return std::nullopt;
  }
  return LayerMap(std::move(libraries));
}

const std::string& LayerMap::OwnerOf(std::string_view path) const {
  // The result is a reference, so the "no owner" answer needs a string that outlives the call.
  static const std::string kNone;
  const Library* owner = nullptr;
  for (const Library& library : libraries_) {
    if (!Holds(library.folder, path)) continue;
    // The deepest folder wins: "ai/speed/x.h" goes to a library at "ai/speed" over one at "ai". Of
    // two libraries with the same folder, the first listed is kept.
    if (owner == nullptr || library.folder.size() > owner->folder.size()) owner = &library;
  }
  return owner != nullptr ? owner->name : kNone;
}

bool LayerMap::Reaches(const std::string& from, const std::string& to) const {
  const auto found = reach_.find(from);
  // An unknown library reaches nothing, and a library reaches itself only when its links lead back
  // to it.
  return found != reach_.end() && found->second.count(to) != 0;
}
