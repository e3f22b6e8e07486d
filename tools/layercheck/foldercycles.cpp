/*
 * Reduces file includes to a graph of folders, finds the groups of folders that can all reach one
 * another, and compares them with an accepted list. FolderCycles builds the graph and keeps
 * components of two or more folders. CycleBreaches then reports cycles that no accepted block
 * contains, while ShrunkCycles reports accepted blocks that no longer match a cycle exactly.
 * Folder sets are ordered, which the subset tests and the steady report order rely on.
 */
#include "foldercycles.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using FolderGraph = std::map<std::string, std::set<std::string>>;

FolderGraph GraphOf(const std::vector<Include>& includes) {
  FolderGraph graph;
  for (const Include& include : includes) {
    const std::string from = FolderOf(include.file);
    const std::string to = FolderOf(include.header);
    // Makes a node even for a folder that includes nothing, since Visit looks every target up with
    // at(), which throws on a missing key.
    graph[to];
    if (from != to) graph[from].insert(to);
  }
  return graph;
}

// Tarjan's strongly connected components over the folder graph.
class Components {
 public:
  // All the searching happens here, starting from each folder not yet reached, so components is
  // complete once the object exists.
  explicit Components(const FolderGraph& graph) : graph_(graph) {
    for (const auto& [folder, targets] : graph_) {
      if (index_.count(folder) == 0) Visit(folder);
    }
  }
  std::vector<FolderSet> components;

 private:
  // index_ is the order of first visit; low_ is the smallest index found reachable through the
  // search that is still on the stack. With a -> b -> a, a gets 0 and b gets 1, then b's low drops
  // to 0, so b stays on the stack until a closes the component {a, b}.
  void Visit(const std::string& folder) {
    const int own = next_++;
    index_[folder] = own;
    low_[folder] = own;
    stack_.push_back(folder);
    onStack_.insert(folder);
    for (const std::string& target : graph_.at(folder)) {
      if (index_.count(target) == 0) {
        Visit(target);
        low_[folder] = std::min(low_[folder], low_[target]);
      } else if (onStack_.count(target) != 0) {
        low_[folder] = std::min(low_[folder], index_[target]);
      }
    }
    // A lower value means an earlier folder is the root of this component; the folder stays on the
    // stack for that root to collect.
    if (low_[folder] != own) return;
    FolderSet component;
    std::string member;
    // Everything above the root on the stack belongs to its component, and the root itself comes
    // off last.
    do {
      member = stack_.back();
      stack_.pop_back();
      onStack_.erase(member);
      component.insert(member);
    } while (member != folder);
    components.push_back(std::move(component));
  }

  // Read during construction only: FolderCycles passes a temporary graph that need not outlive the
  // constructor.
  const FolderGraph& graph_;
  std::map<std::string, int> index_;
  std::map<std::string, int> low_;
  std::vector<std::string> stack_;
  std::set<std::string> onStack_;
  int next_ = 0;
};

// std::includes needs both ranges sorted alike, which std::set guarantees.
bool Contains(const FolderSet& whole, const FolderSet& part) {
  return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

std::size_t SharedCount(const FolderSet& a, const FolderSet& b) {
  return static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [&b](const std::string& f) { return b.count(f); }));
}

// The accepted cycle sharing the most folders with `cycle` (empty when none shares any).
FolderSet ClosestAccepted(const FolderSet& cycle, const std::vector<FolderSet>& accepted) {
  FolderSet best;
  std::size_t bestShared = 0;
  for (const FolderSet& candidate : accepted) {
    const std::size_t shared = SharedCount(cycle, candidate);
    // Strictly greater, so the earliest block in the list wins a tie and a block sharing nothing
    // is never chosen.
    if (shared > bestShared) {
      best = candidate;
      bestShared = shared;
    }
  }
  return best;
}

// The first include from `folder` into another folder of the cycle, and the
// first from the cycle into `folder`.
std::string LoopIncludes(const std::string& folder, const FolderSet& cycle, const std::vector<Include>& includes) {
  std::string text;
  const auto first = [&](const std::function<bool(const std::string&, const std::string&)>& wanted) {
    for (const Include& include : includes) {
      const std::string from = FolderOf(include.file);
      const std::string to = FolderOf(include.header);
      if (from != to && cycle.count(from) && cycle.count(to) && wanted(from, to)) {
        text += "\n    " + include.file + ":" + std::to_string(include.line) + " includes " + include.header;
        return;
      }
    }
  };
  // In a cycle of two or more folders each has an include out to another member and one in from
  // another, so both searches find a line when given the includes the cycle came from.
  first([&](const std::string& from, const std::string&) { return from == folder; });
  first([&](const std::string&, const std::string& to) { return to == folder; });
  return text;
}

}  // namespace

std::string FolderOf(std::string_view path) {
  const std::size_t first = path.find('/');
  if (first == std::string_view::npos) return ".";
  const std::size_t second = path.find('/', first + 1);
  return std::string(path.substr(0, second == std::string_view::npos ? first : second));
}

std::vector<FolderSet> FolderCycles(const std::vector<Include>& includes) {
  std::vector<FolderSet> cycles;
  for (FolderSet& component : Components(GraphOf(includes)).components) {
    // A component of one folder is in no cycle, as GraphOf leaves out includes within a folder.
    if (component.size() > 1) cycles.push_back(std::move(component));
  }
  // Components come out in the order the search finishes them; sorting makes the order depend on
  // folder names instead.
  std::sort(cycles.begin(), cycles.end());
  return cycles;
}

std::optional<std::vector<FolderSet>> ReadAcceptedCycles(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the accepted cycles " + file.string();
    return std::nullopt;
  }
  std::vector<FolderSet> accepted;
  FolderSet block;
  const auto endBlock = [&] {
    // Skipping empty blocks lets several blank lines stand together. The clear afterwards is
    // needed because a moved-from set has no guaranteed contents.
    if (!block.empty()) accepted.push_back(std::move(block));
    block.clear();
  };
  for (std::string line; std::getline(in, line);) {
    // A comment line does not end a block, so comments may stand between the folders of one cycle.
    if (!line.empty() && line[0] == '#') continue;
    std::istringstream words(line);
    std::string folder;
    if (!(words >> folder)) {
      endBlock();
      continue;
    }
    do block.insert(folder);
    while (words >> folder);
  }
  // The last block may end at the end of the file without a blank line.
  endBlock();
  return accepted;
}

std::vector<std::string> CycleBreaches(const std::vector<FolderSet>& cycles, const std::vector<FolderSet>& accepted,
                                       const std::vector<Include>& includes) {
  std::vector<std::string> breaches;
  for (const FolderSet& cycle : cycles) {
    if (std::any_of(accepted.begin(), accepted.end(), [&](const FolderSet& a) { return Contains(a, cycle); }))
      continue;
    // If {a, b} is accepted and the cycle is {a, b, c}, only c is reported as joining. With no
    // block in common, known is empty and every folder is listed.
    const FolderSet known = ClosestAccepted(cycle, accepted);
    std::string text = "include cycle not on the accepted list: " + FolderList(cycle);
    for (const std::string& folder : cycle) {
      if (known.count(folder) == 0) text += "\n  " + folder + " joins it:" + LoopIncludes(folder, cycle, includes);
    }
    breaches.push_back(std::move(text));
  }
  return breaches;
}

std::vector<std::string> ShrunkCycles(const std::vector<FolderSet>& cycles, const std::vector<FolderSet>& accepted) {
  std::vector<std::string> notes;
  for (const FolderSet& block : accepted) {
    if (std::find(cycles.begin(), cycles.end(), block) != cycles.end()) continue;
    FolderSet remaining;
    for (const FolderSet& cycle : cycles) {
      // A block may have broken into several cycles: {a, b, c, d} split into {a, b} and {c, d}
      // still has all four remaining.
      if (Contains(block, cycle)) remaining.insert(cycle.begin(), cycle.end());
    }
    notes.push_back("accepted cycle " + FolderList(block) + " is no longer whole; still in a cycle: " +
                    (remaining.empty() ? std::string("none") : FolderList(remaining)));
  }
  return notes;
}

std::string FolderList(const FolderSet& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : " ") + folder;
  return text;
}
