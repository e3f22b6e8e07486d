// Reading and (crash-safe) writing of the ".cch" career file with owned
// vehicles, seasons and lap records; also hands a fresh career its starting
// vehicles.
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/text/configline.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/base/randgenerator.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "foundation/base/trace.h"
#include "platform/paths.h"
#include "profile/career/career.h"
#include "profile/career/careerfiletext.h"
#include "profile/content/contenttext.h"
#include "profile/playerfile/playerfile.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"

namespace {

// Applied before the ending is added, so a completed name can have up to 127 characters.
constexpr std::size_t kMaxStartingVehicleName = 123;

bool CareerFileExists(const std::string& path) { return platform::FileExists(EscapeFileName(path)); }

// The full file names of the installed vehicles that one "StartingVehicle"
// entry names (by file name, ".veh" added when missing).
std::vector<std::string> StartingCandidates(const char* names) {
  std::vector<std::string> candidates;
  for (std::string_view part : SplitWords(names != nullptr ? names : "", " ,\t")) {
    std::string name = Bounded(part, kMaxStartingVehicleName);
    // The ending is looked for anywhere in the name, case ignored: "car" becomes "car.veh", while
    // "car.VEH" stays as it is.
    if (StrIStr(name.c_str(), ".veh") == nullptr) name += ".veh";
    for (const auto& entry : vehicleList.entries) {
      // Only the file-name part of the entry counts, so the mod need not know the folder. The
      // temporary string supplies the terminated text that a view does not guarantee.
      if (StrIEqual(std::string(PathFileName(std::string_view(entry->fileName))).c_str(), name.c_str())) {
        candidates.push_back(entry->fileName);
        // The first listed vehicle wins when several share a file name, so one name adds at most
        // one candidate. A name written twice adds its vehicle twice and doubles its chance in the
        // draw.
        break;
      }
    }
  }
  return candidates;
}

// What FindTrackStat looks a track statistic up by, hashed, so that a file
// of many track blocks is read in linear time: the track names of the
// statistics' own races and their scene files (case folded).
class TrackStatKeys {
 public:
  // Statistics the career already holds count as known from the start, so reading a file on top of
  // them adds no second record for the same track.
  explicit TrackStatKeys(const std::vector<std::unique_ptr<PlayerTrackStat>>& stats) {
    for (const auto& stat : stats) Add(*stat);
  }
  // Whether FindTrackStat(stat.TrackFile) finds a statistic added so far.
  bool Contains(const PlayerTrackStat& stat) const {
    // A statistic is known by either of two keys. The track name needs a listed scene to get the
    // race key from; the scene file works without one and is the fallback.
    if (const SceneEntry* scene = sceneList.EntryForScene(stat.TrackFile.c_str())) {
      const std::string track = SeasonRaceTrackName(scene->raceKey.c_str());
      if (!track.empty() && trackNames_.contains(FoldCase(track))) return true;
    }
    return trackFiles_.contains(FoldCase(stat.TrackFile));
  }
  void Add(const PlayerTrackStat& stat) {
    const std::string track = SeasonRaceTrackName(stat.TrackName.c_str());
    // An empty name is left out, as it identifies no track. Names and files are folded here and in
    // Contains, so the exact comparison of the sets ignores case.
    if (!track.empty()) trackNames_.insert(FoldCase(track));
    trackFiles_.insert(FoldCase(stat.TrackFile));
  }

 private:
  std::unordered_set<std::string> trackNames_;
  std::unordered_set<std::string> trackFiles_;
};

}  // namespace

bool Career::Save(const std::string& path) {
  // Must run before Write, so that the gifts are in the file being created. Once the file exists,
  // later saves give nothing more.
  if (!CareerFileExists(path)) GiveStartingVehicles();
  FileStream stream;
  // Closing belongs to the test: an error that appears only when the file is finished still makes
  // the save fail.
  const bool written = stream.OpenWriteReplacing(path, FileStream::kBackEndStandard, 1, true, true) &&
                       Write(stream) && stream.Close();
  if (!written) {
    stream.Reset();
    TRACE(1, "Could not save the career file %s; the old file was kept", path.c_str());
  }
  return written;
}

bool Career::Load(const std::string& path) {
  bool loaded = true;
  TextReader reader;
  if (reader.Open(path, kFileKey, false)) {
    Read(reader);
    reader.Close();
  } else if (!CareerFileExists(path)) {
    // Save hands out the starting vehicles, so a new career gets them here and has its file from
    // then on.
    loaded = Save(path);
  } else {
    // Never overwrite a career that only could not be read this time.
    TRACE(1, "Could not read the career file %s", path.c_str());
    loaded = false;
  }
  // Needed on each path: Read puts the vehicles of the file into ownedVehicles whether or not they
  // are installed, and this sorts them apart.
  ReconcileOwnedVehicles();
  return loaded;
}

bool Career::Write(FileStream& stream) const {
  bool written = stream.Printf("[CAREER]\n");
  // The call stands before "&& written" here and below, so each line is attempted even after a
  // failure, while one failure is enough to make the result false.
  written = stream.Printf("Experience=%d\n", Experience) && written;
  written = stream.Printf("Money=%d\n", Money) && written;
  written = stream.Printf("CurSeasIndex=%d\n", CurSeasIndex) && written;
  written = stream.Printf("SinglePlayerVehicle=\"%s\"\n", FileSafeText(SinglePlayerVehicle).c_str()) && written;
  written = stream.Printf("SinglePlayerFilter=\"%s\"\n", FileSafeText(SinglePlayerFilter).c_str()) && written;
  written = stream.Printf("MultiPlayerFilter=\"%s\"\n", FileSafeText(MultiPlayerFilter).c_str()) && written;
  written = stream.Printf("AIRealism=%.4f\n", static_cast<double>(AIRealism)) && written;
  written = stream.Printf("SinglePlayerAIStrength=%d\n", SinglePlayerAIStrength) && written;
  written = stream.Printf("MultiPlayerAIStrength=%d\n", MultiPlayerAIStrength) && written;
  written = stream.Printf("AbortedSeasons=%d\n", AbortedSeasons) && written;
  written = stream.Printf("TotalLaps=%d\n", TotalLaps) && written;
  written = stream.Printf("TotalRaces=%d\n", TotalRaces) && written;
  written = stream.Printf("TotalRacesWithAI=%d\n", TotalRacesWithAI) && written;
  written = stream.Printf("TotalPointsScored=%s\n", OneDecimalText(TotalPointsScored).c_str()) && written;
  written = stream.Printf("TotalChampionships=%d\n", TotalChampionships) && written;
  written = stream.Printf("TotalWins=%d\n", TotalWins) && written;
  written = stream.Printf("TotalPoles=%d\n", TotalPoles) && written;
  written = stream.Printf("TotalLapRecords=%d\n", TotalLapRecords) && written;
  written = stream.Printf("AvgStartPosition=%f\n", static_cast<double>(AvgStartPosition)) && written;
  written = stream.Printf("AvgFinishPosition=%f\n", static_cast<double>(AvgFinishPosition)) && written;
  written = stream.Printf("AvgRaceDistance=%f\n", static_cast<double>(AvgRaceDistance)) && written;
  written = stream.Printf("AvgOpponentStrength=%f\n", static_cast<double>(AvgOpponentStrength)) && written;
  for (const auto& record : ownedVehicles) written = record->Write(stream) && written;
  // Written in the same way as the owned ones, so a vehicle that is missing for now keeps its
  // record in the file and is owned again once it is installed.
  for (const auto& record : unavailableVehicles) written = record->Write(stream) && written;
  for (const auto& season : seasons) written = season->Write(stream) && written;
  for (const auto& stat : trackStats) written = stat->Write(stream) && written;
  return stream.Printf("\n") && written;
}

// Passes block headings on to the readers of those blocks and takes other lines as keys of the
// career itself. A key absent from the file leaves its member alone, so the starting values from
// LoadModSettings fill the gap.
void Career::Read(TextReader& reader) {
  ConfigLine line;
  TrackStatKeys knownTracks(trackStats);
  for (int kind = ReadCareerLine(reader, line); !EndsCareerBlock(kind); kind = ReadCareerLine(reader, line)) {
    if (kind == ConfigLine::kComment) continue;
    if (std::strstr(line.line, "[CAREERSEASON]") != nullptr) {
      // The block is read from the same reader, so this loop goes on after the lines the season
      // has consumed.
      ReadSeason(reader);
      continue;
    }
    if (std::strstr(line.line, "[VEHICLE]") != nullptr) {
      auto record = std::make_unique<OwnedVehicle>();
      // A record whose Read reports nothing is dropped. Whether the vehicle is installed is not
      // asked here; ReconcileOwnedVehicles settles that afterwards.
      if (record->Read(reader) > 0) ownedVehicles.push_back(std::move(record));
      continue;
    }
    if (std::strstr(line.line, "[PLAYERTRACKSTAT]") != nullptr) {
      // Consecutive blocks, one after the other; a track already recorded keeps its first block.
      PlayerTrackStat::ReadEnd end = PlayerTrackStat::ReadEnd::kNextTrackStat;
      // A statistic's Read can end at the heading of the next one, which is then already consumed.
      // The loop must therefore start the next record itself instead of going back to
      // ReadCareerLine.
      while (end == PlayerTrackStat::ReadEnd::kNextTrackStat) {
        auto stat = std::make_unique<PlayerTrackStat>();
        end = stat->Read(reader, *this);
        // Jumps to the loop's test with end already set, so a duplicate is dropped and the blocks
        // behind it are still read.
        if (knownTracks.Contains(*stat)) continue;
        // Comes before the move below, which leaves stat null.
        knownTracks.Add(*stat);
        trackStats.push_back(std::move(stat));
      }
      continue;
    }
    // The chain stops at the first key that fits, so one line sets at most one of these values.
    if (line.GetInts("EXPERIENCE", &Experience) || line.GetInts("MONEY", &Money) ||
        line.GetInts("CURSEASINDEX", &CurSeasIndex) || line.GetInts("SINGLEPLAYERAISTRENGTH", &SinglePlayerAIStrength) ||
        line.GetInts("MULTIPLAYERAISTRENGTH", &MultiPlayerAIStrength) ||
        line.GetInts("ABORTEDSEASONS", &AbortedSeasons) || line.GetInts("TOTALLAPS", &TotalLaps) ||
        line.GetInts("TOTALRACES", &TotalRaces) || line.GetInts("TOTALRACESWITHAI", &TotalRacesWithAI) ||
        line.GetInts("TOTALCHAMPIONSHIPS", &TotalChampionships) || line.GetInts("TOTALWINS", &TotalWins) ||
        line.GetInts("TOTALPOLES", &TotalPoles) || line.GetInts("TOTALLAPRECORDS", &TotalLapRecords) ||
        ReadTextValue(line, "SINGLEPLAYERVEHICLE", SinglePlayerVehicle) ||
        ReadTextValue(line, "SINGLEPLAYERFILTER", SinglePlayerFilter) ||
        ReadTextValue(line, "MULTIPLAYERFILTER", MultiPlayerFilter) || line.GetFloats("AIREALISM", &AIRealism) ||
        line.GetFloats("TOTALPOINTSSCORED", &TotalPointsScored))
      continue;
    for (const auto& [key, average] : {std::pair{"AVGSTARTPOSITION", &AvgStartPosition},
                                       std::pair{"AVGFINISHPOSITION", &AvgFinishPosition},
                                       std::pair{"AVGRACEDISTANCE", &AvgRaceDistance},
                                       std::pair{"AVGOPPONENTSTRENGTH", &AvgOpponentStrength}}) {
      if (!line.FindKey(key)) continue;
      // Text that does not begin with a number leaves the average as it was.
      if (const std::optional<float> value = LeadingFloat(line.value)) *average = *value;
    }
  }
}

void Career::ReadSeason(TextReader& reader) {
  auto season = std::make_unique<Season>(*this);
  if (season->Read(reader) > 0) seasons.push_back(std::move(season));
}

void Career::GiveStartingVehicles() {
  const OwnedVehicle* first = nullptr;
  for (const DataNode* child = dataTree.firstChild; child != nullptr; child = child->nextSibling) {
    // Each such entry of the mod gives at most one vehicle, drawn from the names it lists; an
    // entry with no installed vehicle gives none.
    if (!StrIEqual(child->Name(), "StartingVehicle")) continue;
    const std::vector<std::string> candidates = StartingCandidates(child->value.Text());
    if (candidates.empty()) continue;
    // No purchase check may refuse a gift; the money and experience stay as they were.
    const std::int32_t money = Money;
    const std::int32_t experience = Experience;
    Money = Experience = INT32_MAX;
    // The conversion to an unsigned type comes first, so the remainder cannot be negative, and the
    // test above rules out a division by 0. With 3 candidates a draw of 7 picks index 1.
    const std::size_t pick = static_cast<std::size_t>(randGenerator.Next()) % candidates.size();
    OwnedVehicle* given = BuyVehicle(candidates[pick].c_str());
    // Restored before the null test below, so a refused purchase cannot leave the player with the
    // borrowed maximum.
    Money = money;
    Experience = experience;
    moneyChanged = true;
    if (given == nullptr) continue;
    // BuyVehicle has entered the price as money spent, but the player paid nothing.
    given->MoneySpent = 0;
    given->FreeVehicle = true;
    // The pointer stays good while later gifts are added, since the list moves its unique_ptrs and
    // not the records.
    if (first == nullptr) first = given;
  }
  // Without a gift the selected vehicle and the filters stay as they are.
  if (first == nullptr) return;
  const std::string file = first->File;
  playerFile.SelectVehicle(file.c_str());
  SinglePlayerVehicle = file;
  // Must precede the two lines that copy allClassesFilter from this list.
  vehicleFilterList.Build(-1, nullptr);
  SinglePlayerFilter = vehicleFilterList.allClassesFilter;
  MultiPlayerFilter = vehicleFilterList.allClassesFilter;
  // Comes last because it goes by the player file's current vehicle, which SelectVehicle has to
  // set first.
  UpdateOpponentFilter();
}

void Career::ReconcileOwnedVehicles() {
  // Both lists are pooled and divided anew, so a record can move either way when a vehicle was
  // installed or removed. The formerly owned ones come first, and each group keeps its order.
  std::vector<std::unique_ptr<OwnedVehicle>> records = std::move(ownedVehicles);
  for (auto& record : unavailableVehicles) records.push_back(std::move(record));
  ownedVehicles.clear();
  // Moving the elements out left null pointers behind, which must go before the list is filled
  // again.
  unavailableVehicles.clear();
  for (auto& record : records) {
    // A reference to the chosen member list, so the record lands in the career itself; only its
    // unique_ptr moves, and pointers to the record stay valid.
    auto& list = InstalledVehicle(record->File.c_str()) != nullptr ? ownedVehicles : unavailableVehicles;
    list.push_back(std::move(record));
  }
}
