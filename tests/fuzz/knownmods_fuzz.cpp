// KnownSKMs.ini lives in the user's folder and may be damaged or edited.
// Checking it against the installed mods must be safe, and the list written
// after a check must make the next check find nothing new and nothing gone.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzzinput.h"
#include "profile/content/knownmods.h"

namespace {

const std::string& ModsFolder() {
  static const std::string folder = [] {
    const std::string mods = FuzzFolder() + "SKM/";
    const std::string sample = std::string(VELORA_CONTENT_DIR) + "SKM/MeridianGT.skm";
    for (const char* name : {"MeridianGT.skm", "Harbour Cup/HarbourCup.skm", "Ridge (Night)/RidgeNight.skm"}) {
      std::filesystem::create_directories(std::filesystem::path(mods + name).parent_path());
      std::filesystem::copy_file(sample, mods + name, std::filesystem::copy_options::overwrite_existing);
    }
    return mods;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& mods = ModsFolder();
  const std::string saveDir = FuzzFolder() + "UserData/";
  WriteFuzzInput(data, size, "UserData/KnownSKMs.ini");
  const KnownModsCheck first = CheckKnownModFiles(mods, saveDir);
  Require(first.found.size() == 3, "every installed mod is found");
  Require(first.rewritten == (!first.unknown.empty() || first.modGone), "the list is written when it differs");
  const KnownModsCheck second = CheckKnownModFiles(mods, saveDir);
  Require(second.unknown.empty() && !second.modGone && !second.rewritten && second.modToLoad.empty(),
          "the list written after a check holds exactly the installed mods");
  return 0;
}
