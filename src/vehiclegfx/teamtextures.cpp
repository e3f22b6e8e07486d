/*
 * Finds the pictures for a car's paint materials and hands them to the scene. ApplyTeamTextures
 * opens the car's archive, looks up the event's livery and goes through the wanted slots; for
 * each, ChooseTeamTextures turns the names from ChooseSkinNames into a material name, a stage and
 * three files to try. Slot numbers are indexes into kSkinSlots throughout, so the table and the
 * slot constants must agree. RenameSkinMaterials gives the base-named materials a slot's number,
 * which callers then have to pass as the suffix to reach them.
 */
#include "vehiclegfx/teamtextures.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/config.h"
#include "app/materialtextures.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/archives/masfile.h"
#include "foundation/files/filenames.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"

namespace {

struct SkinSlot {
  const char* material;
  const char* suffix;
};

// The position is the slot number: kHelmetSlot, the pit crew range, the extras and kPitBoxSkinSlot
// all rely on this order. The first two have no suffix and so take the skin file under its plain
// name.
constexpr std::array<SkinSlot, kSkinSlotCount> kSkinSlots{{
    {"wccarbody", ""},        {"wcspinner", ""},         {"wcwindow", "window"},   {"wcrims", "rims"},
    {"wcdriver", "driver"},   {"wcarms", "arms"},        {"wcwing", "wing"},       {"wchelmet", "helmet"},
    {"wcpitbody", "pitbody"}, {"wcpithelmet", "pithelmet"}, {"wclollipop", "lollipop"}, {"wcrefueler", "refueler"},
    {"wcextra0", "extra0"},   {"wcextra1", "extra1"},    {"wcextra2", "extra2"},   {"wcextra3", "extra3"},
    {"wcextra4", "extra4"},   {"wcextra5", "extra5"},    {"wcextra6", "extra6"},   {"wcextra7", "extra7"},
    {"wcextra8", "extra8"},   {"wcextra9", "extra9"},    {"pitbox", "pitbox"},
}};

constexpr std::int32_t kHelmetSlot = 7;
constexpr std::int32_t kFirstPitCrewSlot = 8;
constexpr std::int32_t kLastPitCrewSlot = 11;
constexpr std::int32_t kFirstExtraSlot = 12;

std::string_view FilePart(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An empty start never matches; otherwise an empty root would make every candidate count as a full
// path.
bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return !start.empty() && text.size() >= start.size() &&
         StrIEqual(std::string(text.substr(0, start.size())).c_str(), std::string(start).c_str());
}

// The texture file of a candidate: a name under the installation's vehicles
// root as it is, else inside the car folder with the slot's suffix before
// the extension; "" when the name would lead out of the installation.
std::string CandidateFile(const std::string& carFolder, const std::string& candidate, const std::string& suffix) {
  std::string file;
  // The root is the first folder of VehiclesDir, so "A\B\" gives "A"; without a backslash the
  // whole text is taken.
  const std::string_view root = std::string_view(config.VehiclesDir).substr(0, config.VehiclesDir.find('\\'));
  if (StartsWithIgnoringCase(candidate, root)) {
    file = candidate;
  } else {
    const std::size_t dot = candidate.find('.');
    const std::size_t lastDot = candidate.rfind('.');
    // A name without a dot gets ".dds": "red" with the suffix "window" becomes "redwindow.dds",
    // the same as "red.dds" would.
    const std::string extension = dot == std::string::npos ? std::string(".dds") : candidate.substr(dot);
    file = carFolder + candidate.substr(0, lastDot) + suffix + extension;
  }
  // The join serves only as a check; its result is dropped and file is returned as built.
  return JoinFileNameInside(".", file).has_value() ? file : std::string();
}

}  // namespace

// at() throws std::out_of_range for a slot outside the table, a negative one included, since the
// cast makes it huge.
const char* SkinMaterialName(std::int32_t slot) { return kSkinSlots.at(static_cast<std::size_t>(slot)).material; }
const char* SkinTextureSuffix(std::int32_t slot) { return kSkinSlots.at(static_cast<std::size_t>(slot)).suffix; }

std::string VehicleFolder(const VehicleEntry& entry) {
  const std::size_t slash = entry.fileName.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : entry.fileName.substr(0, slash + 1);
}

SkinNames ChooseSkinNames(const VehicleEntry& entry, const std::string& playerSkin, const std::string& livery,
                          const std::string& helmet) {
  std::string chosen = playerSkin;
  if (!livery.empty()) {
    // A livery name may come from another machine: only one of the entry's
    // own liveries is taken, else its default livery.
    chosen = entry.defaultLivery;
    for (const SkinEntry& pair : entry.trackLiveries) {
      if (StrIStr(pair.file.c_str(), livery.c_str()) != nullptr) chosen = pair.file;
    }
    for (const SkinEntry& skin : entry.skins) {
      if (StrIStr(skin.file.c_str(), livery.c_str()) != nullptr) chosen = skin.file;
    }
  }
  SkinNames names;
  names.fill(chosen);
  if (!helmet.empty()) names[kHelmetSlot] = helmet;
  return names;
}

std::string EventLivery(const VehicleEntry& entry, const std::string& eventName) {
  for (const SkinEntry& pair : entry.trackLiveries) {
    if (StrIEqual(pair.caption.c_str(), eventName.c_str())) return pair.file;
  }
  return {};
}

TeamTextureChoice ChooseTeamTextures(const VehicleEntry& entry, const SkinNames& names, std::int32_t slot,
                                     const char* suffix, const std::string& eventLivery) {
  TeamTextureChoice choice;
  choice.material = std::string(SkinMaterialName(slot)) + (suffix != nullptr ? suffix : "");
  std::string textureSuffix = SkinTextureSuffix(slot);
  if (slot >= kFirstExtraSlot && slot < kPitBoxSkinSlot) {
    // Slot 15 reads entry 3 of the car's extras; a text given there replaces the table's "extra3".
    const auto extra = static_cast<std::size_t>(slot - kFirstExtraSlot);
    choice.stage = entry.extraTexStages[extra];
    if (!entry.extras[extra].empty()) textureSuffix = entry.extras[extra];
  }
  const std::string& skin = names[static_cast<std::size_t>(slot)];
  std::string alternative;
  if (!skin.empty()) {
    const std::string_view file = FilePart(skin);
    // The picture's folder is kept and "Misc\" put before its name: "Skins\red.dds" gives
    // "Skins\Misc\red.dds".
    alternative = skin.substr(0, skin.size() - file.size()) + "Misc\\" + std::string(file);
  } else if (!FilePart(entry.defaultLivery).empty()) {
    alternative = "Misc\\" + std::string(FilePart(entry.defaultLivery));
  }
  const bool pitCrew = slot >= kFirstPitCrewSlot && slot <= kLastPitCrewSlot;
  // In order of preference. Five sources compete for three places, so the default livery is
  // reached only when at least two earlier ones are absent, empty or rejected.
  const std::string* candidates[] = {&skin, &alternative, &eventLivery, pitCrew ? &entry.pitcrewLivery : nullptr,
                                     &entry.defaultLivery};
  const std::string carFolder = VehicleFolder(entry);
  std::size_t found = 0;
  for (const std::string* candidate : candidates) {
    if (found == choice.files.size()) break;
    if (candidate == nullptr || candidate->empty()) continue;
    choice.files[found] = CandidateFile(carFolder, *candidate, textureSuffix);
    // A rejected name does not advance found, so the next candidate overwrites its place.
    if (!choice.files[found].empty()) ++found;
  }
  for (; found < choice.files.size(); ++found) choice.files[found] = choice.material + ".dds";
  return choice;
}

void ApplyTeamTextures(const VehicleEntry* entry, const SkinNames& names, std::string* livery, const char* suffix,
                       const Scene* scene, std::int32_t slot) {
  if (entry == nullptr) return;
  const std::string carFolder = VehicleFolder(*entry);
  MASFile* archive = nullptr;
  // A car whose archive cannot be opened is still painted; the null pointer makes the close at the
  // end be skipped.
  if (OpenMASFile(&archive, (carFolder + "TEAM.MAS").c_str(), true) != 0) archive = nullptr;
  std::string eventName;
  GetSeasonRaceEventName(eventName, 128);
  const std::string eventLivery = EventLivery(*entry, eventName);
  const std::int32_t first = slot == kAllSkinSlots ? 0 : slot;
  // With kAllSkinSlots the loop runs from 0 to 21. A single slot gives first equal to last, and
  // one outside the table runs no pass at all.
  const std::int32_t last = slot == kAllSkinSlots ? kPitBoxSkinSlot - 1 : slot;
  for (std::int32_t d = std::max(first, 0); d <= last && d < kSkinSlotCount; ++d) {
    const TeamTextureChoice choice = ChooseTeamTextures(*entry, names, d, suffix, eventLivery);
    const int used = AdjustMaterialTextures(choice.material.c_str(), choice.stage, choice.files[0].c_str(),
                                            choice.files[1].c_str(), choice.files[2].c_str(), false, scene);
    if (d != 0 || livery == nullptr) continue;
    // used is the index of the file taken; a negative value means that none was, and must not
    // reach the indexing below.
    if (used < 0) {
      livery->clear();
      continue;
    }
    const std::string& file = choice.files[static_cast<std::size_t>(used)];
    *livery = file.size() > carFolder.size() && StartsWithIgnoringCase(file, carFolder)
                  ? file.substr(carFolder.size())
                  : std::string(FilePart(file));
  }
  if (archive != nullptr) CloseMASFile(archive, true);
}

void RenameSkinMaterials(std::int32_t slotId) {
  SceneEngineService& engine = Linked<SceneEngineService>();
  MaterialLibrary* library = engine.GlobalMaterialLibrary();
  if (library == nullptr) return;
  for (const SkinSlot& slot : kSkinSlots) {
    SceneMaterial* material = engine.FindMaterial(library, slot.material);
    // A base name with no material is skipped, and the others are still renamed.
    if (material == nullptr) continue;
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", slotId);
    std::string name = std::string(slot.material) + number;
    for (char& c : name) c = AsciiToUpper(c);
    engine.SetMaterialName(material, name.c_str());
  }
}

// With no suffix the textures go to the base-named materials, so this has to run while they still
// carry those names.
void ApplyVehicleEntrySkin(std::int32_t vehicleIndex, const SkinNames& names, const Scene* scene) {
  ApplyTeamTextures(vehicleList.Entry(vehicleIndex), names, nullptr, nullptr, scene, kAllSkinSlots);
}
