// Learning mode of the AI database: switching it, the "faster" step and the
// learned-line file written when it ends.
#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/learning/learnedlinefile.h"
#include "ai/learning/learnedlinepaths.h"
#include "racecontrol/session/stewardnotices.h"

namespace {

// Learning runs with the local player's car and one AI car, nothing else.
constexpr std::int32_t kLearningCars = 2;

}  // namespace

void AIDatabase::SetLearningMode(bool on, const DriverField& field) {
  if (!on) {
    ShowTranslatedNotice("Learning mode Deactivated");
    WriteLearningFile(field);
    learningMode = false;
  } else if (field.activeCars == kLearningCars) {
    ShowTranslatedNotice("Learning mode Activated");
    learningMode = true;
  } else {
    ShowTranslatedNotice("Learning mode requires only 1 AI be present and testing");
  }
}

void AIDatabase::WriteLearningFile(const DriverField& field) {
  if (field.activeCars != kLearningCars) return;
  const AIDriver* learner = field.Driver(field.activeIds[1]);
  if (learner == nullptr) return;
  const std::optional<std::string> path = LearnedLineSavePath(field, learner->VehicleFile());
  // A file that cannot be made is left unwritten, as the file's owner would
  // have it: the learned values stay in the waypoints for this session.
  if (path) WriteLearnedLineFile(*path, *this);
}

void AIDatabase::AddLearningBias() {
  for (Waypoint& w : waypoints)
    if (w.branchId == 0) w.learned2 += 1.0f;
}
