// The career's rewards and fines, the awards of a session's result and the
// lifetime statistics and lap records.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/text/textutil.h"
#include "profile/career/career.h"
#include "profile/career/careerlinks.h"
#include "profile/career/careernumbers.h"
#include "profile/career/scoringpoints.h"
#include "profile/content/contenttext.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

// The running average over n values, the newest being `value`.
float RunningAverage(float average, float value, std::int32_t n) {
  // The old mean stands for n - 1 values: a mean of 4 over two values and a new 7 give (2 * 4 + 7)
  // / 3 = 5. With n = 1 the old mean has no weight; n must not be 0.
  return static_cast<float>((static_cast<double>(n - 1) * average + value) / n);
}

// A new average of n values (the running form; the value itself for the
// first), held within low..high; unchanged while nothing was counted. Every
// average starts from the value itself: adding the first value to an average
// left over in the file would give a sum, not a mean, and a new career's
// averages are 0 so the first value is what either way gives there.
void UpdateAverage(float& average, float value, std::int32_t n, float low, float high) {
  if (n <= 0) return;
  average = std::clamp(n == 1 ? value : RunningAverage(average, value, n), low, high);
}

// A new lap time t (> 0) replaces a best time that is unset (<= 0) or greater.
void KeepBest(float& best, float t) {
  if (t > 0.0f && (best <= 0.0f || t < best)) best = t;
}

// Adds the laps to one class record and offers the lap time to its best times. In a session that
// is neither qualifying nor race only the overall best can change, and a time of 0 or less changes
// none of them.
void AddLaps(ClassRecord& record, std::int32_t laps, float best, std::int32_t type) {
  record.laps = SaturatingAdd(record.laps, laps);
  KeepBest(record.bestLap, best);
  if (IsQualifyingSessionType(type)) KeepBest(record.bestQualifyingLap, best);
  if (IsRaceSessionType(type)) KeepBest(record.bestRaceLap, best);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rewards and fines

std::int32_t Career::AddReward(float amount) {
  AddExperience(RoundToInt32(static_cast<double>(lapExpMult) * amount));
  // The returned amount is the change seen in Money, not the computed reward, so it tells what
  // AddMoney really did with the balance.
  const std::int32_t before = AddMoney(RoundToInt32(static_cast<double>(amount) * lapMoneyMult));
  return SaturatingAdd(Money, -static_cast<std::int64_t>(before));
}

std::int32_t Career::ChargeFine(float amount) {
  // The rounded fine is widened before it is negated, because the lowest int32 has no positive
  // counterpart in 32 bits. The result below is before minus after, so money taken comes back as a
  // positive number.
  const std::int32_t before = AddMoney(-static_cast<std::int64_t>(RoundToInt32(static_cast<double>(fineMoneyMult) * amount)));
  return SaturatingAdd(before, -static_cast<std::int64_t>(Money));
}

// Each mode has its experience factor in the group with the money factor directly behind it, so
// only the first index is chosen here and expIndex + 1 gives the second. Quick race and grand prix
// share one pair. In a mode without a pair nothing is awarded and the result is 0; otherwise it is
// the change in Money.
std::int32_t Career::AwardModeReward(const MultiplierGroup& group, float amount) {
  std::size_t expIndex = 0;
  switch (playerFile.settingsType.value) {
    case kModeQuickRace:
    case kModeGrandPrix:
      expIndex = kSingleExp;
      break;
    case kModeChampionship:
      expIndex = kCareerExp;
      break;
    case kModeMultiplayer:
      expIndex = kMultiExp;
      break;
    default:
      return 0;
  }
  AddExperience(RoundToInt32(static_cast<double>(group[expIndex]) * amount));
  const std::int32_t before = AddMoney(RoundToInt32(static_cast<double>(group[expIndex + 1]) * amount));
  return SaturatingAdd(Money, -static_cast<std::int64_t>(before));
}

void Career::AddChampionshipReward(float amount) {
  AddExperience(RoundToInt32(static_cast<double>(champExpMult) * amount));
  AddMoney(RoundToInt32(static_cast<double>(amount) * champMoneyMult));
}

float Career::OpponentStrength(const SessionCar& car) const {
  const auto& strength = playerFile.aiDriverStrength[kModeCurrent];
  const double x = car.controlKind == SessionCar::kRemote ? 1.0 : strength.value * 0.01;
  // A strength setting of 100 gives exactly 1, as it does for a remote car, whatever the minimum
  // is. With a minValue of 70 the divisor is 0.65, so a setting of 120 gives 1 + 0.2 / 0.65, about
  // 1.31, and 70 gives about 0.54.
  double result = 1.0 + (x - 1.0) / (1.0 - strength.minValue * 0.005);
  const SessionCar* player = LocalPlayerCar();
  const float playerRating = player != nullptr ? Linked<CareerLinks>().PerformanceRating(*player) : 0.0f;
  // The rating ratio counts with its cube: a car rated 10 percent above the player's raises the
  // strength by a factor of 1.331. Without a positive player rating there is nothing to divide by
  // and the factor is left out.
  if (playerRating > 0.0f) result *= std::pow(static_cast<double>(Linked<CareerLinks>().PerformanceRating(car)) / playerRating, 3.0);
  // The cap comes after the rating factor, so a car that did not finish counts for at most 1.5
  // however strong it is.
  if (car.finishStatus != SessionCar::kFinished) result = std::min(result, 1.5);
  return static_cast<float>(result);
}

// The part of the driving that the player did himself: 30 by the player and 10 by the computer
// give 0.75. The result is 0 without a local player car or when that car is not a player vehicle,
// so the award methods that go on only with a positive share may dereference LocalPlayerCar().
double Career::PlayerShare() {
  const SessionCar* player = LocalPlayerCar();
  if (player == nullptr || !Linked<SessionSlots>().IsPlayerVehicle(*player)) return 0.0;
  float byPlayer = 0.0f;
  float byComputer = 0.0f;
  Linked<CareerLinks>().DrivingAmounts(*player, byPlayer, byComputer);
  const double driven = static_cast<double>(byPlayer) + byComputer;
  // Written as a negated comparison so that a NaN sum also ends here.
  if (!(driven > 0.0)) return 0.0;
  return byPlayer / driven;
}

// Sums the strength of the cars placed behind the player and scales it by the player's share of
// the driving. Pole pays 32 times that; other places pay 8 times, reduced further by the part of
// the field that is behind and has set a lap time. With 10 active cars, 4 of them behind at
// strength 1 and 3 of those with a time, a full share gives 4 * 0.3 * 8 = 9.6. With nobody behind,
// the award is 0.
void Career::AwardQualifyingResult() {
  const double share = PlayerShare();
  if (share <= 0.0) return;
  const SessionCar& player = *LocalPlayerCar();
  const std::vector<SessionCar*> cars = ActiveCars();
  double strength = 0.0;
  double fraction = 0.0;
  for (const SessionCar* car : cars) {
    if (car == &player || car->place <= player.place) continue;
    strength += OpponentStrength(*car);
    if (car->bestLap > 0.0f) fraction += 1.0 / static_cast<double>(cars.size());
  }
  AwardPole(static_cast<float>(player.place == 1 ? strength * share * 32.0 : strength * fraction * share * 8.0));
}

// Gives two awards from the strength of the beaten cars, one for the place and one for the scoring
// points. A win over 9 cars of strength 1 with 10 points and a full share gives 9.01 * 128, about
// 1153, and 10 / 9.1 * 9.01 * 192, about 1901.
void Career::AwardRaceResult() {
  const double share = PlayerShare();
  if (share <= 0.0) return;
  const SessionCar& player = *LocalPlayerCar();
  // The small starting values keep the division by beaten defined when no car was beaten, and
  // leave a small award even then.
  double base = 0.01;
  double beaten = 0.1;
  for (const SessionCar* car : ActiveCars()) {
    if (car == &player || car->place <= player.place) continue;
    base += OpponentStrength(*car);
    beaten += 1.0;
  }
  // AwardWin is called for the other places too, at a quarter of the winner's rate.
  AwardWin(static_cast<float>(base * share * (player.place == 1 ? 128.0 : 32.0)));
  AwardPoints(static_cast<float>(GetScoringPoints(player, -1) / beaten * base * share * 192.0));
}

// Compares the player's season points with those of the active opponents; each one beaten adds its
// strength and each tie adds half. The sum grows with the square root of the race count and is
// doubled for a shared title and doubled again for an outright one. With 16 races and a sum of 5,
// e is 20, which pays 10240 for the title alone, 5120 when shared and 2560 when lost.
void Career::AwardChampionship(const Season& season) {
  const SessionCar* player = LocalPlayerCar();
  if (player == nullptr || !Linked<SessionSlots>().IsPlayerVehicle(*player)) return;
  const float points = season.Player().SeasonPoints;
  double sum = 0.0;
  bool shared = false;
  bool lost = false;
  for (std::int32_t n = 0; n < Season::kOpponentCount; ++n) {
    const SeasonDriver& opponent = season.participants[static_cast<std::size_t>(n)];
    if (!opponent.Active) continue;
    const SessionCar* car = opponent.OriginalGridPosition >= 0 ? Linked<SessionSlots>().Slot(opponent.OriginalGridPosition)
                                                               : nullptr;
    // An opponent without a car in the session adds no strength, but its points still decide
    // whether the title is won, shared or lost.
    const double strength = car != nullptr ? OpponentStrength(*car) : 0.0;
    if (points > opponent.SeasonPoints) {
      sum += strength;
    } else if (points == opponent.SeasonPoints) {
      sum += 0.5 * strength;
      if (!lost) shared = true;
    } else {
      // One opponent ahead settles it: lost stays set, so a tie found later in the loop cannot
      // mark the title as shared.
      lost = true;
      shared = false;
    }
  }
  const double e = std::sqrt(static_cast<double>(std::max(SeasonRaceCount(), 0))) * sum;
  AddChampionshipReward(static_cast<float>(e * (lost ? 128.0 : shared ? 256.0 : 512.0)));
}

// ---------------------------------------------------------------------------
// Statistics

void Career::RecordRaceStart() {
  const SessionCar* player = LocalPlayerCar();
  if (player == nullptr || ReplayIsPlaying() || !IsRaceSessionType(game.sessionType)) return;
  const std::int32_t start = player->startPosition;
  // The count is raised first because the averages below take n with the new value included.
  // RecordRaceFinish uses TotalRaces as it stands, so it relies on the start having been recorded
  // before it.
  TotalRaces = SaturatingAdd(TotalRaces, 1);
  UpdateAverage(AvgStartPosition, static_cast<float>(start), TotalRaces, 1.0f, 104.0f);
  if (playerFile.opponents[kModeCurrent].value > 0) {
    // Raising a negative count to 0 first makes n at least 1, which the direct call of
    // RunningAverage needs for its division.
    TotalRacesWithAI = SaturatingAdd(std::max(TotalRacesWithAI, 0), 1);
    AvgOpponentStrength = std::clamp(RunningAverage(AvgOpponentStrength,
                                                    static_cast<float>(playerFile.aiDriverStrength[kModeCurrent].value),
                                                    TotalRacesWithAI),
                                     70.0f, 120.0f);
  }
  // The race length is averaged in hundredths, so a setting of 0.5 enters as 50.
  UpdateAverage(AvgRaceDistance, playerFile.raceLength[kModeCurrent].value * 100.0f, TotalRaces, 1.0f, 200.0f);
  const std::int32_t mode = playerFile.settingsType.value;
  if ((mode == kModeGrandPrix || mode == kModeChampionship) && start == 1) TotalPoles = SaturatingAdd(TotalPoles, 1);
}

void Career::RecordRaceFinish() {
  const SessionCar* player = LocalPlayerCar();
  if (player == nullptr || ReplayIsPlaying() || !IsRaceSessionType(game.sessionType)) return;
  UpdateAverage(AvgFinishPosition, static_cast<float>(player->place), TotalRaces, 1.0f, 104.0f);
  if (player->place == 1) TotalWins = SaturatingAdd(TotalWins, 1);
  const std::int32_t mode = playerFile.settingsType.value;
  // Points count only in grand prix and championship, as poles do at the start, while wins count
  // in any mode.
  if (mode == kModeGrandPrix || mode == kModeChampionship) TotalPointsScored += GetScoringPoints(*player, -1);
}

// Adds the player's completed laps to the track's record for all classes, "*", and to that of the
// vehicle's own class when it has one. TotalLaps grows even when no track statistic can be found
// or made. Each call adds the full completedLaps, so a second call in the same session would count
// those laps twice.
void Career::UpdateTrackStats() {
  const SessionCar* player = LocalPlayerCar();
  if (player == nullptr || ReplayIsPlaying()) return;
  const std::int32_t laps = std::max(player->completedLaps, 0);
  const std::int32_t type = game.sessionType;
  const std::string scene = Linked<CareerLinks>().LoadedSceneFile();
  PlayerTrackStat* stat = scene.empty() ? nullptr : GetOrAddTrackStat(scene.c_str());
  if (stat != nullptr) {
    AddLaps(stat->GetOrAddClassRecord("*"), laps, player->bestLap, type);
    if (const VehicleEntry* entry = vehicleList.Entry(player->vehicleIndex)) {
      const std::string recordClass =
          Bounded(entry->RecordClass(&player->upgrades, entry->upgradeList), PlayerTrackStat::kMaxClass);
      if (!recordClass.empty()) AddLaps(stat->GetOrAddClassRecord(recordClass), laps, player->bestLap, type);
    }
  }
  TotalLaps = SaturatingAdd(TotalLaps, laps);
}

// Looks first by track name, taken from the race key on both sides, so scenes that share a track
// name share one statistic. The scene file itself is compared only when that finds nothing, which
// also covers a scene that is no longer in the list.
PlayerTrackStat* Career::FindTrackStat(const char* sceneFile) const {
  if (sceneFile == nullptr) return nullptr;
  if (const SceneEntry* scene = sceneList.EntryForScene(sceneFile)) {
    const std::string track = SeasonRaceTrackName(scene->raceKey.c_str());
    // An empty track name would match any statistic whose own name comes out empty, so the search
    // by name is skipped.
    if (!track.empty()) {
      for (const auto& stat : trackStats) {
        if (StrIEqual(SeasonRaceTrackName(stat->TrackName.c_str()).c_str(), track.c_str())) return stat.get();
      }
    }
  }
  for (const auto& stat : trackStats) {
    if (StrIEqual(stat->TrackFile.c_str(), sceneFile)) return stat.get();
  }
  return nullptr;
}

// Gives null for a scene that has no statistic yet and is not in the scene list, since its name
// and path come from there; callers must check for it.
PlayerTrackStat* Career::GetOrAddTrackStat(const char* sceneFile) {
  if (PlayerTrackStat* found = FindTrackStat(sceneFile)) return found;
  const SceneEntry* scene = sceneList.EntryForScene(sceneFile);
  if (scene == nullptr) return nullptr;
  auto stat = std::make_unique<PlayerTrackStat>();
  stat->TrackName = scene->raceKey;
  stat->TrackFile = scene->scenePath;
  trackStats.push_back(std::move(stat));
  // The list holds unique_ptrs, so this pointer stays good when later additions make the list
  // grow.
  return trackStats.back().get();
}

// Sorts the tracks by name and the class records within each by class. Pointers to a
// PlayerTrackStat still hold afterwards, as only their owners change places, but a reference to a
// ClassRecord may then show another class.
void Career::SortTrackStats() {
  SortEqualLaterFirst(trackStats, [](const std::unique_ptr<PlayerTrackStat>& a, const std::unique_ptr<PlayerTrackStat>& b) {
    return LessIgnoringCase(a->TrackName, b->TrackName);
  });
  for (const auto& stat : trackStats) {
    SortEqualLaterFirst(stat->classRecords, [](const ClassRecord& a, const ClassRecord& b) {
      return LessIgnoringCase(a.vehicleClass, b.vehicleClass);
    });
  }
}
