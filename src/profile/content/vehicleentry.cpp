/*
 * Loads one vehicle from its text file and finds the files it depends on. Read drives the work:
 * ReadLine fills the fields and collects companion names, the class filter is applied, ScanSkins
 * lists the liveries, and ResolveCompanions turns the names into paths and loads the cameras.
 * Upgrade data comes last because it needs the resolved upgrades path. A VehicleScanContext
 * supplies the folder index and lets work done for other vehicles be reused. The remaining methods
 * derive class and category texts from the loaded fields.
 */
#include "profile/content/vehicleentry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "foundation/text/configline.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/content/contenttext.h"
#include "profile/content/findmodfile.h"
#include "profile/content/matchfilter.h"
#include "profile/session/setuptrace.h"
#include "profile/content/sharedupgradelists.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehiclescancontext.h"

namespace {

// The longest text that fits a line buffer together with its terminator.
constexpr std::size_t kMaxLineText = ConfigLine::kSize - 1;
constexpr int kTextMode = 1;

// The value of key (the line's first pair) into field, cut to maxLength characters.
bool ReadText(ConfigLine& line, const char* key, std::string& field, std::size_t maxLength) {
  char buffer[ConfigLine::kSize];
  // The span covers the cut length plus the terminator and is held to the buffer's size. When the
  // key is not on the line the field keeps its value, so defaults survive and callers can try key
  // after key.
  if (!line.GetString(key, std::span<char>(buffer, std::min(maxLength, kMaxLineText) + 1))) return false;
  field = buffer;
  return true;
}

std::string_view TrimLeft(std::string_view text, std::string_view characters) {
  const std::size_t start = text.find_first_not_of(characters);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view TrimRight(std::string_view text, std::string_view characters) {
  const std::size_t end = text.find_last_not_of(characters);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string FolderOf(std::string_view path) {
  std::string folder(path);
  PathCutFileName(folder);
  return folder;
}

// The class words sorted ignoring case (equal words keep their order), one blank between.
std::string SortedClassWords(std::string_view text) {
  std::vector<std::string_view> words = SplitWords(text);
  std::stable_sort(words.begin(), words.end(), LessIgnoringCase);
  std::string joined;
  for (std::string_view word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  // The cut follows the sorting, so it takes from the words last in order, not those last in the
  // file. "GT AI_ONLY gt3" becomes "AI_ONLY GT gt3" before it.
  return Bounded(joined, VehicleEntry::kMaxClasses);
}

// An image whose name ends in the extension where the extension first occurs.
bool IsSkinImage(const char* name) {
  for (const char* extension : {".dds", ".tga", ".bmp"}) {
    // The extensions are four characters long, so at[4] is the character after the match.
    // "red.DDS" passes, while "red.dds.dds" fails because its first match is followed by a dot.
    const char* at = StrIStr(name, extension);
    if (at != nullptr && at[4] == '\0') return true;
  }
  return false;
}

// The name of the folder that holds the file.
std::string_view HoldingFolderName(std::string_view path) {
  // For "Cars/Skins/red.dds" this leaves "Cars/Skins/". The separators must then go, or the last
  // path part would be empty instead of "Skins".
  std::string_view folder = path.substr(0, path.size() - PathFileName(path).size());
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  return PathFileName(folder);
}

bool IsSpecialClassWord(std::string_view word) {
  return CompareIgnoringCase(word, "NO_AI") == 0 || CompareIgnoringCase(word, "AI_ONLY") == 0 ||
         CompareIgnoringCase(word, "PACECAR") == 0;
}

}  // namespace

// Names as the vehicle file gives them, held only while Read runs; ResolveCompanions turns them
// into the full paths kept in the entry.
struct VehicleEntry::CompanionNames {
  std::string hdv, headPhysics, sounds, graphics, spinner, upgrades, aiUpgradeClass, cockpit, cameras;
};

std::string VehicleEntry::Folder() const { return FolderOf(fileName); }

// Tries the known keys on one line. ReadText changes a field only on a match, so a key that occurs
// on several lines ends with the last value.
void VehicleEntry::ReadLine(ConfigLine& line, CompanionNames& names) {
  ReadText(line, "HDVehicle", names.hdv, kMaxLineText);
  ReadText(line, "HeadPhysics", names.headPhysics, kMaxLineText);
  ReadText(line, "Sounds", names.sounds, kMaxLineText);
  ReadText(line, "Graphics", names.graphics, kMaxLineText);
  ReadText(line, "Spinner", names.spinner, kMaxLineText);
  ReadText(line, "Upgrades", names.upgrades, kMaxLineText);
  ReadText(line, "AIUpgradeClass", names.aiUpgradeClass, kMaxLineText);
  ReadText(line, "Cockpit", names.cockpit, kMaxLineText);
  ReadText(line, "GenString", genString, kMaxGenString);
  ReadText(line, "Cameras", names.cameras, kMaxLineText);
  line.GetInts("BaseVehiclePrice", &baseVehiclePrice);
  line.GetInts("UnlockExperience", &unlockExperience);
  ReadText(line, "Number", number, kMaxNumber);
  // The team serves as pit group only while none is set, and a PitGroup line overwrites it. An
  // explicit PitGroup therefore wins whether it comes before or after Team.
  if (ReadText(line, "Team", team, kMaxName) && pitGroup.empty()) pitGroup = team;
  ReadText(line, "PitGroup", pitGroup, kMaxName);
  // The quick search spares most lines the formatting and trying of the numbered keys.
  if (StrIStr(line.line, "Driver") != nullptr) {
    ReadText(line, "Driver", drivers[0], kMaxName);
    for (std::size_t n = 1; n <= kDriverCount; ++n) {
      char key[16];
      std::snprintf(key, sizeof key, "Driver%zu", n);
      // Keys count from 1 and slots from 0, so "Driver" and "Driver1" share the first slot and
      // "Driver2" fills the second.
      ReadText(line, key, drivers[n - 1], kMaxName);
    }
  }
  ReadText(line, "Description", description, kMaxName);
  ReadText(line, "Engine", engine, kMaxName);
  ReadText(line, "Manufacturer", manufacturer, kMaxName);
  std::string classText;
  if (ReadText(line, "Classes", classText, kMaxLineText)) classes = SortedClassWords(classText);
  ReadText(line, "Category", category, kMaxCategory);
  ReadText(line, "FullTeamName", fullTeamName, kMaxFullTeamName);
  ReadText(line, "TeamFounded", teamFounded, kMaxTeamFigure);
  ReadText(line, "TeamHeadquarters", teamHeadquarters, kMaxName);
  ReadText(line, "TeamStarts", teamStarts, kMaxTeamFigure);
  ReadText(line, "TeamPoles", teamPoles, kMaxTeamFigure);
  ReadText(line, "TeamWins", teamWins, kMaxTeamFigure);
  ReadText(line, "TeamWorldChampionships", teamWorldChampionships, kMaxTeamFigure);
  std::int32_t red = 0, green = 0, blue = 0;
  if (line.GetInts("Color", &red, &green, &blue)) {
    // Packs to 0xFFRRGGBB: the ones set above red are shifted up and leave the top byte full. Red
    // 255, green 128, blue 0 gives 0xFFFF8000. The components are not masked, so they have to lie
    // in 0..255.
    color = ((((static_cast<std::uint32_t>(red) | 0xFFFFFF00u) << 8) | static_cast<std::uint32_t>(green)) << 8) |
            static_cast<std::uint32_t>(blue);
  }
  ReadText(line, "DefaultLivery", defaultLivery, kMaxLineText);
  ReadText(line, "PitcrewLivery", pitcrewLivery, kMaxLineText);
  if (StrIStr(line.line, "Extra") != nullptr) {
    for (std::size_t n = 0; n < kExtraCount; ++n) {
      char key[32];
      std::snprintf(key, sizeof key, "Extra%zu", n);
      ReadText(line, key, extras[n], kMaxLineText);
      // Each extra has a second key for its number, so slot 0 is read from "Extra0" and
      // "Extra0TexStage".
      std::snprintf(key, sizeof key, "Extra%zuTexStage", n);
      line.GetInts(key, &extraTexStages[n]);
    }
  }
  std::string livery;
  if (ReadText(line, "TrackLivery", livery, kMaxLineText)) {
    // The first comma splits track from livery, so "North Loop , red.dds" gives the caption "North
    // Loop" and the file "red.dds". Each such line adds an entry instead of replacing the last.
    const std::size_t comma = livery.find(',');
    if (comma == std::string::npos) {
      SETUP_TRACE("Format is: TrackLivery=\"<trackname>,<liveryname>\" in file \"%s\"", fileName.c_str());
    } else {
      const std::string_view value(livery);
      SkinEntry& entry = trackLiveries.emplace_back();
      entry.caption = TrimRight(TrimLeft(value.substr(0, comma), " \t"), " \t,");
      entry.file = TrimRight(TrimLeft(value.substr(comma + 1), " \t"), " \t");
    }
  }
}

// Returns 0 when the vehicle can be used, and -1 when its file does not open, its classes fail the
// filter or a required companion is not found. After -1 the entry can still be partly filled.
int VehicleEntry::Read(const char* filter, VehicleScanContext* context) {
  category = "Misc";
  CompanionNames names;
  FileStream file;
  if (!file.OpenRead(fileName, kTextMode)) {
    SETUP_TRACE("Could not open %s", fileName.c_str());
    return -1;
  }
  ConfigLine line;
  while (file.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    const int kind = line.Normalise();
    if (kind == ConfigLine::kContent || kind == ConfigLine::kBlockEnd) ReadLine(line, names);
  }
  file.Close();

  if (!category.empty()) category += ',';
  // The team becomes the last part of the category, "Open,GT" with team Alpha giving
  // "Open,GT,Alpha". CategoryLeaf relies on this when it drops what follows the last comma.
  category = Bounded(category + team, kMaxCategory);
  if (description.empty()) {
    char text[kMaxName + 1];
    // Number 12 and team Alpha give "#12 Alpha"; at most four characters of the number and fifty
    // of the team are used.
    FormatBounded(text, static_cast<int>(kMaxName), "#%.4s %.50s", number.c_str(), team.c_str());
    description = text;
  }
  // The classes are known only once the file is read, and testing them here spares rejected
  // vehicles the folder scan and file searches below.
  if (!MatchFilter(classes.c_str(), filter)) return -1;

  // Declared outside the branch because context may point to it until the function ends.
  VehicleScanContext ownFolder;
  if (context == nullptr) {
    ownFolder.IndexFolder(Folder());
    context = &ownFolder;
  }
  ScanSkins(*context);
  // The result is kept and tested at the end, so the upgrade fields are filled for an unusable
  // vehicle too.
  const bool usable = ResolveCompanions(names, *context);

  upgradeList = SharedUpgradeListFor(upgradesFile);
  aiUpgrades.Clear();
  // If the list has no class of that name, the computer's selection stays empty.
  if (const UpgradeClass* aiClass = upgradeList->FindClass(names.aiUpgradeClass.c_str())) {
    aiUpgrades.CopyFrom(aiClass->aiSelection);
  }
  // A figure still at -1 is taken from the upgrade list; any other value from the vehicle file
  // takes precedence.
  if (baseVehiclePrice == -1) baseVehiclePrice = upgradeList->baseVehiclePrice;
  if (unlockExperience == -1) unlockExperience = upgradeList->unlockExperience;

  if (!usable) {
    SETUP_TRACE("Not using vehicle %s because one or more important references could not be found", fileName.c_str());
    return -1;
  }
  return 0;
}

// Physics, cameras, head physics, sounds and graphics are required; spinner, upgrades, cockpit and
// livery are not. A failure does not end the search, so the remaining paths are still looked up
// and the caller gets one combined answer.
bool VehicleEntry::ResolveCompanions(const CompanionNames& names, const VehicleScanContext& context) {
  const std::string folder = Folder();
  const char* in = folder.c_str();
  bool usable = true;

  bool physicsOk = FindModFile(names.hdv.c_str(), ".HDV", in, hdvFile, true, &context) == 0;
  if (physicsOk && !CheckHDVReferences(context)) {
    SETUP_TRACE("May have failed to find HDV references for %s", hdvFile.c_str());
    physicsOk = false;
  }
  usable = usable && physicsOk;

  const std::string cameras = names.cameras.empty() ? std::string("default.cam") : names.cameras;
  // The camera file is searched for in any case, but loaded only when the physics file and its
  // references were found.
  const bool camerasOk = FindModFile(cameras.c_str(), ".CAM", in, camerasFile, true, &context) == 0 && physicsOk &&
                         LoadCameras(context) == 0;
  if (!camerasOk) {
    SETUP_TRACE("Couldn't find cam file or load cam file %s for vehicle %s", cameras.c_str(), fileName.c_str());
  }
  usable = usable && camerasOk;

  // The search stands before "&& usable" so that it runs, and fills the path, even after an
  // earlier failure.
  usable = FindModFile(names.headPhysics.c_str(), ".INI", in, headPhysicsFile, true, &context) == 0 && usable;
  usable = FindModFile(names.sounds.c_str(), ".SFX", in, soundsFile, true, &context) == 0 && usable;
  const bool graphicsOk = FindModFile(names.graphics.c_str(), ".GEN", in, graphicsFile, true, &context) == 0 &&
                          CheckGraphicsArchives(context);
  usable = usable && graphicsOk;

  const std::string& spinner = names.spinner.empty() ? names.graphics : names.spinner;
  // A spinner that is unnamed, or named like the normal graphics, takes over the path already
  // found without a second search.
  if (StrIEqual(spinner.c_str(), names.graphics.c_str())) {
    spinnerFile = graphicsFile;
  } else if (FindModFile(spinner.c_str(), ".GEN", in, spinnerFile, true, &context) != 0) {
    SETUP_TRACE("Could not find special spinner GEN file %s, defaulting to normal GEN file %s", spinner.c_str(),
                names.graphics.c_str());
    spinnerFile = graphicsFile;
  }

  // The results of these searches are not tested, so a vehicle without these files remains usable.
  FindModFile(names.upgrades.c_str(), ".INI", in, upgradesFile, true, &context);
  FindModFile(names.cockpit.c_str(), ".INI", in, cockpitFile, true, &context);
  std::string livery;
  FindModFile(defaultLivery.c_str(), ".TGA", in, livery, true, &context);
  return usable;
}

bool VehicleEntry::CheckHDVReferences(const VehicleScanContext& context) const {
  // A physics file the context already lists is accepted without being opened, which saves work
  // when vehicles share one.
  if (context.IsPhysicsFileListed(hdvFile)) return true;
  TextReader reader;
  if (!reader.Open(hdvFile, kPhysicsFileKey, false)) {
    SETUP_TRACE("Could not open %s", hdvFile.c_str());
    return false;
  }
  struct Reference {
    const char* key;
    const char* extension;
  };
  static constexpr Reference kReferences[] = {{"DamageFile", ".INI"},       {"TireBrand", ".TBC"},
                                              {"PhysicalModelFile", ".PM"}, {"GearFile", ".INI"},
                                              {"Normal", ".INI"},           {"RestrictorPlate", ".INI"}};
  // References are looked up from the physics file's own folder, which can differ from the
  // vehicle's.
  const std::string folder = FolderOf(hdvFile);
  ConfigLine line;
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    for (const Reference& reference : kReferences) {
      std::string name, path;
      if (!ReadText(line, reference.key, name, kMaxLineText)) continue;
      // The first reference not found settles the answer; later lines are not read.
      if (FindModFile(name.c_str(), reference.extension, folder.c_str(), path, true, &context) != 0) return false;
    }
  }
  return true;
}

// Works like CheckHDVReferences, but for the archives named on the "MASFile" lines, looked up from
// the graphics file's folder. A file with no such line passes.
bool VehicleEntry::CheckGraphicsArchives(const VehicleScanContext& context) const {
  if (context.IsGraphicsFileListed(graphicsFile)) return true;
  FileStream file;
  if (!file.OpenRead(graphicsFile, kTextMode)) {
    SETUP_TRACE("Could not open %s", graphicsFile.c_str());
    return false;
  }
  const std::string folder = FolderOf(graphicsFile);
  ConfigLine line;
  while (file.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    std::string name, path;
    if (!ReadText(line, "MASFile", name, kMaxLineText)) continue;
    if (FindModFile(name.c_str(), ".MAS", folder.c_str(), path, true, &context) != 0) return false;
  }
  return true;
}

int VehicleEntry::LoadCameras(const VehicleScanContext& context) {
  // If another vehicle has already loaded this camera file, its blocks are copied and the file is
  // not parsed again.
  if (const VehicleEntry* owner = context.CameraFileOwner(camerasFile)) {
    swingmanCamera = owner->swingmanCamera;
    cockpitCamera = owner->cockpitCamera;
    tvCockpitCamera = owner->tvCockpitCamera;
    noseCamera = owner->noseCamera;
    otherCameras = owner->otherCameras;
    return 0;
  }
  FileStream file;
  if (!file.OpenRead(camerasFile, kTextMode)) return 1;
  // The blocks are read into locals and moved into the members at the end, so a file that does not
  // open leaves the earlier cameras in place, and a new reading replaces them as a whole.
  LocalCamBlock swingman, cockpit, tvCockpit, nose, ignored;
  std::vector<LocalCamBlock> others;
  struct Named {
    const char* name;
    LocalCamBlock* camera;
  };
  const Named named[] = {{"SWINGMAN", &swingman}, {"COCKPIT", &cockpit}, {"TVCOCKPIT", &tvCockpit}, {"NOSECAM", &nose}};
  ConfigLine line;
  while (file.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    char name[ConfigLine::kSize] = {};
    if (!line.GetStringPair("LOCALCAM", name, {})) continue;
    LocalCamBlock* camera = nullptr;
    for (const Named& candidate : named) {
      if (StrIEqual(name, candidate.name)) camera = candidate.camera;
    }
    // Cameras beyond the limit go into a block that is thrown away, yet they are still read
    // because Read takes its text from the same stream. The pointer into others is used before the
    // next emplace_back, which could move the elements.
    if (camera == nullptr) camera = others.size() < kMaxOtherCameras ? &others.emplace_back() : &ignored;
    camera->Read(file, name);
  }
  file.Close();
  swingmanCamera = std::move(swingman);
  cockpitCamera = std::move(cockpit);
  tvCockpitCamera = std::move(tvCockpit);
  noseCamera = std::move(nose);
  otherCameras = std::move(others);
  return 0;
}

void VehicleEntry::ScanSkins(const VehicleScanContext& context) {
  skins.clear();
  const std::string folder = Folder();
  const std::string_view stem = FileStem(fileName);
  const std::string stemSkins = std::string(stem) + "Skins";
  // The names are relative to the vehicle's folder, and skin.file keeps that form; the full path
  // serves only for the tests and the description file.
  for (const std::string& name : context.FilesBelow(folder)) {
    const std::string fileNamePart(PathFileName(std::string_view(name)));
    if (!IsSkinImage(fileNamePart.c_str())) continue;
    const std::string full = folder + name;
    const std::string_view holder = HoldingFolderName(full);
    const std::string skinName = Bounded(FileStem(fileNamePart), kMaxSkinName);
    // One of three matches is enough. For a vehicle file with the stem "alpha" these are an image
    // directly in a "Skins" folder, one directly in "alphaSkins", or one itself called "alpha",
    // such as "alpha.dds".
    if (CompareIgnoringCase(holder, "Skins") != 0 && CompareIgnoringCase(skinName, stem) != 0 &&
        CompareIgnoringCase(holder, stemSkins) != 0) {
      continue;
    }
    SkinEntry& skin = skins.emplace_back();
    skin.file = name;
    skin.caption = skinName;

    std::string descriptionFile = full;
    PathCutExtension(descriptionFile);
    descriptionFile += ".txt";
    FileStream description;
    // The skin is already in the list, so without a text file beside the image it simply keeps its
    // file name as caption.
    if (!context.HasFile(descriptionFile) || !description.OpenRead(descriptionFile, kTextMode)) continue;
    ConfigLine line;
    while (description.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
      if (line.Normalise() != ConfigLine::kContent) continue;
      if (ReadText(line, "description", skin.caption, kMaxLineText)) continue;
      if (ReadText(line, "painter", skin.painter, kMaxLineText)) continue;
      // Content lines that are neither description nor painter are kept as they stand.
      skin.lines.emplace_back(line.line);
    }
  }
  // Sorted by relative path and not by caption, so a caption from a text file does not move a
  // skin.
  SortEqualLaterFirst(skins, [](const SkinEntry& a, const SkinEntry& b) { return LessIgnoringCase(a.file, b.file); });
}

// Reads the vehicle file afresh for one key. True means only that the file opened: if the key is
// absent, out is empty. The first match ends the search, whereas ReadLine lets the last one win.
bool VehicleEntry::ReadKey(const char* key, std::string& out) const {
  out.clear();
  FileStream file;
  if (!file.OpenRead(fileName, kTextMode)) {
    SETUP_TRACE("Could not open %s", fileName.c_str());
    return false;
  }
  ConfigLine line;
  while (file.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() == ConfigLine::kContent && ReadText(line, key, out, kMaxLineText)) break;
  }
  return true;
}

std::string VehicleEntry::CategoryLeaf() const {
  std::string_view text(category);
  const std::size_t last = text.rfind(',');
  if (last != std::string_view::npos) {
    // With the comma at position 0, last - 1 would wrap around and the search would find that same
    // comma again. For "Open, GT,Alpha" the commas at 4 and 8 enclose " GT", which is then trimmed
    // to "GT"; "Misc,Alpha" has no earlier comma and gives "Misc".
    const std::size_t before = last > 0 ? text.rfind(',', last - 1) : std::string_view::npos;
    text = before == std::string_view::npos ? text.substr(0, last) : text.substr(before + 1, last - before - 1);
  }
  text = TrimLeft(text, " ");
  text = text.substr(0, kMaxCategoryLeaf);
  return std::string(text.substr(0, text.find(',')));
}

// The list's override goes first, then the class the selection falls into, and the category leaf
// when neither gives a name.
std::string VehicleEntry::RecordClass(const UpgradeSelection* selection, const UpgradeList* list) const {
  if (list != nullptr && !list->displayClassOverride.empty()) return list->displayClassOverride;
  if (selection != nullptr) {
    std::string name = selection->GetClassName(list);
    if (!name.empty()) return name;
  }
  return CategoryLeaf();
}

void VehicleEntry::ParseClasses(const UpgradeSelection* selection, bool skipSpecialWords) {
  std::string text;
  if (upgradeList != nullptr) {
    for (std::string_view word : SplitWords(classes)) {
      // Words naming a class of the upgrade list are dropped, since the class the selection now
      // falls into takes their place. With classes "GT1 GT2 Open", a list holding GT1 and GT2 and
      // a selection in GT2, the result is "Open GT2".
      if (upgradeList->FindClass(std::string(word).c_str()) != nullptr) continue;
      if (skipSpecialWords && IsSpecialClassWord(word)) continue;
      text.append(word).push_back(' ');
    }
    if (selection != nullptr) text += selection->GetClassName(upgradeList);
  } else {
    // Without an upgrade list the words are taken over whole, and skipSpecialWords has no effect.
    text = classes;
  }
  // Each kept word brings its own blank, which is left over when no class name follows.
  if (!text.empty() && text.back() == ' ') text.pop_back();
  classSet = Bounded(text, kMaxClasses);
}
