/*
 * Puts team logos on the pit box materials. ApplyPitBoxLogos opens the logo archive, walks the pit
 * groups by box number and hands each material three texture names in order of preference. The
 * names are made by PitBoxLogoTextures from the group name and the mod's code, and are used only
 * if IsPlainFileName accepts all three.
 */
#include "racecontrol/grid/pitboxlogos.h"

#include <cctype>
#include <cstdio>

#include "app/materialtextures.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filenames.h"
#include "racecontrol/grid/pitgroups.h"

namespace {

constexpr std::size_t kCodeLength = 4;

std::string ModName() {
  for (const char* key : {"Mod Name", "Game Name"}) {
    // Only a missing key leads on to the next one; a key that is present decides.
    if (const char* value = dataTree.GetValue(key)) return value;
  }
  return "";
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return false;
  // The folder serves the check alone; the joined path is dropped and no file is opened.
  return JoinFileNameInside("logos", name).has_value();
}

std::string ModLogoCode(const std::string& modName) {
  std::string code = modName.substr(0, kCodeLength);
  // Starts at 1, so digits that begin the name do not count as a run, and later matches replace
  // earlier ones. "Cup 2005" gives 2005, and "Mod 19992" gives 9992, the last window of four
  // digits. Names shorter than four characters come back whole.
  for (std::size_t at = 1; at + kCodeLength <= modName.size(); ++at) {
    bool digits = true;
    for (std::size_t k = 0; k < kCodeLength; ++k) {
      digits = digits && std::isdigit(static_cast<unsigned char>(modName[at + k])) != 0;
    }
    if (digits) code = modName.substr(at, kCodeLength);
  }
  return code;
}

std::optional<std::array<std::string, 3>> PitBoxLogoTextures(std::int32_t box, const std::string& groupName,
                                                             const std::string& modName) {
  const std::string team = groupName.substr(0, kCodeLength);
  char material[16];
  std::snprintf(material, sizeof material, "PBOX%02d", box);
  // For box 3, group "Alpha" and mod "Cup 2005" the names are LogoAlph2005.bmp, LogoAlph.bmp and
  // PBOX03.bmp.
  std::array<std::string, 3> textures{"Logo" + team + ModLogoCode(modName) + ".bmp", "Logo" + team + ".bmp",
                                      std::string(material) + ".bmp"};
  for (const std::string& texture : textures) {
    if (!IsPlainFileName(texture)) return std::nullopt;
  }
  return textures;
}

int ApplyPitBoxLogos(PitGroups& groups, const std::string& trackFolder, const Scene* scene) {
  MASFile* archive = nullptr;
  // Into the second list: a material's new texture is looked up there only.
  if (OpenMASFile(&archive, (trackFolder + "LOGOMAP.MAS").c_str(), true) != 0) return 0;
  const std::string modName = ModName();
  int dressed = 0;
  // The first box without a group name ends the walk; the group list has no gaps.
  for (std::int32_t box = 0; box < PitGroups::kMaxGroups && groups.Name(box) != nullptr; ++box) {
    const auto textures = PitBoxLogoTextures(box, groups.Name(box), modName);
    char material[16];
    std::snprintf(material, sizeof material, "PBOX%02d", box);
    if (!textures) {
      TRACE(1, "pit box %s keeps its material: the logo of pit group \"%s\" is no plain file name", material,
            groups.Name(box));
      continue;
    }
    if (AdjustMaterialTextures(material, 0, (*textures)[0].c_str(), (*textures)[1].c_str(), (*textures)[2].c_str(),
                               false, scene) >= 0) {
      ++dressed;
    }
  }
  // Closed only after the loop, since the logos are read from the archive while the materials are
  // dressed.
  CloseMASFile(archive, true);
  return dressed;
}
