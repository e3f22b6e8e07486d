// Track learning of one AI car: its start at the green of a test day, the
// lap reports against a loosening goal, and every driver's look-up of the
// learned line of its vehicle folder and track.
#include <cstdio>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/learning/learnedlinefile.h"
#include "ai/learning/learnedlinepaths.h"
#include "foundation/text/texttable.h"

namespace {

// The run needs exactly two active cars, and the car in slot 1 is the learner; StartTrackLearning
// and ReportLearningLap both test this.
constexpr std::int32_t kLearningSlot = 1;
constexpr std::int32_t kLearningCars = 2;
// How much the goal loosens after each missed lap (metres).
constexpr float kGoalStep = 0.02f;

}  // namespace

// Without a race_ these three give an empty string and not null, because LookUpLearnedLine turns
// the result into a std::string_view, which cannot be built from null.
const char* AIDriver::VehicleFile() const { return race_ != nullptr ? race_->VehicleFile() : ""; }
const char* AIDriver::DriverName() const { return race_ != nullptr ? race_->DriverName() : ""; }
const char* AIDriver::DriverAbbreviation() const { return race_ != nullptr ? race_->DriverAbbreviation() : ""; }

void AIDriver::ReadLearnedLine(const std::string& path) {
  LearnedLine line;
  const std::int32_t most = field_ != nullptr && field_->database != nullptr ? field_->database->waypointCount : 0;
  // The result can be ignored: the reader empties `line` first, so a failed or refused read leaves
  // null arrays and count -1 here.
  ReadLearnedLineFile(path, most, line);
  learnedLateral = std::move(line.lateral);
  learnedLateral2 = std::move(line.lateral2);
  learnedCount = line.count;
}

void AIDriver::LookUpLearnedLine() {
  // Cleared before the early return, so values of an earlier look-up do not outlive one that finds
  // nothing.
  learnedLateral.reset();
  learnedLateral2.reset();
  learnedCount = -1;
  if (field_ == nullptr) return;
  const std::string path = FindLearnedLine(*field_, VehicleFile());
  if (!path.empty()) ReadLearnedLine(path);
}

AIDriver::LearnedValues AIDriver::LearnedAt(const Waypoint& w) const {
  const AIDatabase* db = field_ != nullptr ? field_->database : nullptr;
  // While learning, the waypoint's live values are used unscaled, so a correction counts without a
  // file being read.
  if (db != nullptr && db->learningMode) return {w.learned1, w.learned2};
  if (learnedLateral == nullptr || learnedLateral2 == nullptr || w.index < 0 || w.index >= learnedCount) return {};
  const auto i = static_cast<std::size_t>(w.index);
  // Scales the second value alone: a lineBlend of 0.5 halves it, and without a database it stays
  // whole.
  const float dry = db != nullptr ? db->lineBlend : 1.0f;
  return {learnedLateral[i], learnedLateral2[i] * dry};
}

bool AIDriver::StartTrackLearning() {
  if (field_ == nullptr || field_->database == nullptr) return false;
  if (field_->autocalibrate == 0 || field_->activeCars != kLearningCars || slotId != kLearningSlot) return false;
  // The test in ReportLearningLap is strict, so even a total error of 0 misses this first goal,
  // which then rises to 0.02.
  learnGoal = 0.0f;
  SendChat(textTable.Translate("Track learning started.  Stay out of my way, human."), true);
  field_->database->SetLearningMode(true, *field_);
  StartFromGarage();
  return true;
}

void AIDriver::ReportLearningLap() {
  if (field_ == nullptr || field_->database == nullptr || !field_->database->learningMode) return;
  if (field_->activeCars != kLearningCars || slotId != kLearningSlot) return;
  char text[256];
  // learnError is the sum LearnStep builds of the error beyond its floor. After three misses the
  // goal is 0.06, and a sum of 0.05 ends the learning.
  if (learnError < learnGoal) {
    field_->database->SetLearningMode(false, *field_);
    std::snprintf(text, sizeof text, "Track Learning successful at %0.2f meters", static_cast<double>(learnError));
  } else {
    std::snprintf(text, sizeof text, "I can do better. Off by %0.2f meters", static_cast<double>(learnError));
    learnGoal += kGoalStep;
    // Cleared after the text is made, so the message shows the old sum and the next report starts
    // from zero.
    learnError = 0.0f;
  }
  SendChat(text, true);
}
