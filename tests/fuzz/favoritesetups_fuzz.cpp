// The favourites file is read from the profile folder, where anything may
// have been put: any bytes parse into a bounded list of entries whose
// values are bounded.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "profile/playerfile/favoritesetuplist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<AutoLoadEntry> entries = FavoriteSetupList::Parse(text);
  Require(entries.size() <= FavoriteSetupList::kMaxEntries, "the entries are bounded");
  for (const AutoLoadEntry& entry : entries) {
    Require(entry.Track.size() <= FavoriteSetupList::kMaxValue && entry.File.size() <= FavoriteSetupList::kMaxValue &&
                entry.Classes.size() <= FavoriteSetupList::kMaxValue,
            "the values are bounded");
  }
  return 0;
}
