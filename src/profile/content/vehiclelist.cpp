/*
 * Keeps the vehicle list in step with the files on disk and answers lookups in it. Scan sets aside
 * the entries that still pass the mod filter, reuses or reads one for each vehicle file it
 * accepts, sorts them and rebuilds the indexes, then updates found, the remap and the filter list
 * to match. The lookups share found as their cursor, and SelectPlayerLivery works on the vehicle
 * it points to. A change to the order of entries needs RebuildIndexes before the next lookup.
 */
#include "profile/content/vehiclelist.h"

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <utility>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "profile/content/contentfolders.h"
#include "profile/content/contentservices.h"
#include "profile/content/contenttext.h"
#include "profile/content/matchfilter.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclescancontext.h"

VehicleList vehicleList;

namespace {

std::string FilePartKey(const std::string& fileName) { return FoldCase(PathFileName(std::string_view(fileName))); }

}  // namespace

void VehicleList::Clear() {
  entries.clear();
  byName.clear();
  byFilePart_.clear();
  // Replaces the filter list's pointers to the entries just deleted.
  vehicleFilterList.Build(-1, nullptr);
}

VehicleEntry* VehicleList::Entry(std::int32_t position) const {
  return position >= 0 && position < Count() ? entries[static_cast<std::size_t>(position)].get() : nullptr;
}

std::int32_t VehicleList::Scan() {
  const char* modFilter = dataTree.GetValue("Vehicle Filter");
  // Pace cars are let in whatever the mod asks for: GT becomes GT|PACECAR.
  const std::string filter = modFilter != nullptr ? std::string(modFilter) + "|PACECAR" : std::string("*");

  // The entries that still pass the filter are kept aside by file name; the
  // rest go with the old array.
  const std::size_t oldCount = entries.size();
  const std::int32_t oldFound = found;
  std::vector<VehicleEntry*> carried(oldCount, nullptr);  // by old position
  std::unordered_map<std::string, std::unique_ptr<VehicleEntry>> kept;
  for (std::unique_ptr<VehicleEntry>& entry : entries) {
    if (MatchFilter(entry->ClassText().c_str(), filter.c_str()))
      kept.emplace(FoldCase(entry->fileName), std::move(entry));
  }

  const std::string folder = VehiclesFolder();
  VehicleScanContext context;
  context.IndexFolder(folder);
  std::vector<std::unique_ptr<VehicleEntry>> listed;
  listed.reserve(context.VehicleFiles().size());
  std::unordered_set<std::string> fileParts;
  for (const std::string& name : context.VehicleFiles()) {
    const std::string part(PathFileName(std::string_view(name)));
    bool skip = false;
    if (fileParts.count(FoldCase(part)) != 0) {
      TRACE(1, "ATTENTION: Skipping vehicle because the filename %s matches an existing vehicle", part.c_str());
      skip = true;
    }
    if (part.size() > kMaxContentFileName) {
      TRACE(1, "ATTENTION: Skipping vehicle because the filename %s exceeds the maximum length by %d character(s)",
            part.c_str(), static_cast<int>(part.size() - kMaxContentFileName));
      skip = true;
    }
    if (skip) continue;

    const std::string fullName = UpperCase(folder + name);
    std::unique_ptr<VehicleEntry> entry;
    if (auto old = kept.find(FoldCase(fullName)); old != kept.end()) {
      entry = std::move(old->second);
      kept.erase(old);
      // listIndex is still the position from before this scan, as RebuildIndexes has not run yet;
      // the pointer stays valid while its owner moves between containers and is sorted.
      if (entry->listIndex >= 0 && static_cast<std::size_t>(entry->listIndex) < oldCount) {
        carried[static_cast<std::size_t>(entry->listIndex)] = entry.get();
      }
    } else {
      entry = std::make_unique<VehicleEntry>();
      entry->fileName = fullName;
      if (entry->Read(filter.c_str(), &context) == -1) {
        TRACE(1, "Did not add vehicle %s (either because it did not pass filter or error)", fullName.c_str());
        continue;
      }
    }
    // Only an accepted vehicle claims its file-name part, so one that fails Read does not block a
    // file of the same name in another folder.
    fileParts.insert(FoldCase(part));
    context.AddListed(*entry);
    listed.push_back(std::move(entry));
  }

  entries = std::move(listed);
  SortByCategory();
  RebuildIndexes();

  // The cursor stays on its vehicle when that is still listed.
  if (oldFound >= 0 && static_cast<std::size_t>(oldFound) < oldCount && carried[static_cast<std::size_t>(oldFound)]) {
    found = carried[static_cast<std::size_t>(oldFound)]->listIndex;
  }
  // When the old vehicle is gone the number stays and is clamped: 9 with five vehicles left
  // becomes 4. An empty list ends at -1, for which Found returns null.
  if (found < 0) found = 0;
  if (found > Count() - 1) found = Count() - 1;

  lastRemap_.assign(oldCount, -1);
  for (std::size_t i = 0; i < oldCount; ++i) {
    if (carried[i] != nullptr) lastRemap_[i] = carried[i]->listIndex;
  }
  Linked<ContentServices>().RemapVehicleSlots(lastRemap_);

  // Frees the entries whose files were not listed again; Build then replaces the filter list's
  // pointers to them.
  kept.clear();
  vehicleFilterList.Build(-1, nullptr);
  Linked<ContentServices>().ClassifyOwnedVehicles();
  return Count();
}

void VehicleList::SortByCategory() {
  // A selection sort that takes the first smallest category into place i;
  // the smallest is kept in a tournament tree so that each step is O(log n).
  const std::size_t n = entries.size();
  std::vector<std::pair<std::string, std::size_t>> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = {FoldCase(entries[i]->category), i};
  std::sort(keys.begin(), keys.end());
  std::vector<std::int32_t> rank(n);
  for (std::size_t i = 0, r = 0; i < n; ++i) {
    // Equal categories share a rank: gt, lmp, gt gives 0, 1, 0.
    if (i > 0 && keys[i].first != keys[i - 1].first) ++r;
    rank[keys[i].second] = static_cast<std::int32_t>(r);
  }

  using Slot = std::pair<std::int32_t, std::size_t>;  // (rank, position)
  // Compares greater than a live slot, so a finished position or a padding leaf does not win.
  const Slot removed{INT32_MAX, SIZE_MAX};
  std::size_t leaves = 1;
  while (leaves < n) leaves <<= 1;
  // Node 1 is the root and leaf i sits at leaves + i; three entries give four leaves and eight
  // nodes, with node 0 unused.
  std::vector<Slot> tree(2 * leaves, removed);
  for (std::size_t i = 0; i < n; ++i) tree[leaves + i] = {rank[i], i};
  for (std::size_t p = leaves - 1; p > 0; --p) tree[p] = std::min(tree[2 * p], tree[2 * p + 1]);
  auto set = [&](std::size_t position, Slot value) {
    std::size_t p = leaves + position;
    tree[p] = value;
    for (p >>= 1; p > 0; p >>= 1) tree[p] = std::min(tree[2 * p], tree[2 * p + 1]);
  };

  for (std::size_t i = 0; i < n; ++i) {
    // Equal ranks are decided by the lower position, and positions below i are already removed, so
    // this is never before i.
    const std::size_t smallest = tree[1].second;
    // The swap can reorder equals: ranks 1, 1, 0 for A, B, C exchange A with C and give C, B, A.
    if (smallest != i) {
      std::swap(entries[i], entries[smallest]);
      std::swap(rank[i], rank[smallest]);
      set(smallest, {rank[smallest], smallest});
    }
    set(i, removed);
  }
}

void VehicleList::RebuildIndexes() {
  byName.clear();
  byFilePart_.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i]->listIndex = static_cast<std::int32_t>(i);
    byName.push_back(entries[i].get());
    byFilePart_.emplace(FilePartKey(entries[i]->fileName), static_cast<std::int32_t>(i));
  }
  // Find searches with the same comparison, so both must change together.
  std::sort(byName.begin(), byName.end(),
            [](const VehicleEntry* a, const VehicleEntry* b) { return LessIgnoringCase(a->fileName, b->fileName); });
}

bool VehicleList::Find(const char* name) {
  if (name == nullptr) return false;
  const auto at = std::lower_bound(byName.begin(), byName.end(), name, [](const VehicleEntry* entry, const char* key) {
    return LessIgnoringCase(entry->fileName, key);
  });
  if (at != byName.end() && CompareIgnoringCase((*at)->fileName, name) == 0) {
    found = (*at)->listIndex;
    return true;
  }
  // The folder is not stripped from the name, so a name that includes one can match by full name
  // only.
  if (const auto part = byFilePart_.find(FoldCase(name)); part != byFilePart_.end()) {
    found = part->second;
    return true;
  }
  return false;
}

VehicleEntry* VehicleList::Found() const { return Entry(found); }

bool VehicleList::FindByName(const char* name) {
  // The cut comes before the extension is added, so the name searched may reach 31 characters.
  std::string wanted = Bounded(name != nullptr ? name : "", kMaxFindByNameLength);
  if (StrIStr(wanted.c_str(), ".veh") == nullptr) wanted += ".veh";
  if (const auto part = byFilePart_.find(FoldCase(wanted)); part != byFilePart_.end()) {
    found = part->second;
    return true;
  }
  Linked<ContentServices>().RequestMissingFile(wanted.c_str(), true);
  found = 0;
  return false;
}

bool VehicleList::SelectPlayerLivery(std::string& livery) const {
  const VehicleEntry* entry = Found();
  if (entry == nullptr) return false;
  for (const SkinEntry& skin : entry->skins) {
    if (StrIEqual(skin.file.c_str(), livery.c_str())) return false;
  }
  std::string chosen;
  for (const SkinEntry& skin : entry->skins) {
    if (StrIEqual(skin.file.c_str(), entry->defaultLivery.c_str())) {
      chosen = skin.file;
      break;
    }
  }
  if (chosen.empty() && !entry->skins.empty()) chosen = entry->skins.front().file;
  // Only matters for a vehicle without skins: an already empty livery then counts as unchanged.
  if (StrIEqual(chosen.c_str(), livery.c_str())) return false;
  livery = chosen;
  return true;
}

VehicleEntry* FindVehicleByFile(const char* name) {
  // A miss leaves found where it was.
  if (name == nullptr || !vehicleList.Find(name)) return nullptr;
  return vehicleList.Found();
}
