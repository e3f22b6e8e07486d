#pragma once
// KestrelRidgeCourse: the bots drive the centre line of Kestrel Ridge as the
// track generator samples it from its description, each at the speed the
// bends allow (12 m/s² of lateral grip, braking and accelerating at 8 m/s²,
// at most 65 m/s), spread evenly round the lap.
#include <string>
#include <vector>

#include "net/support/botcourse.h"
#include "trackmodel.h"

class KestrelRidgeCourse : public BotCourse {
 public:
  explicit KestrelRidgeCourse(int bots);
  // False when the description could not be read or built (see failure).
  bool Loaded() const { return !profile_.empty(); }
  double LapTime() const { return lapTime_; }
  CourseState At(int bot, double t) const override;

  std::string failure;

 private:
  // The speed at each sample of the lap and the time it is reached.
  struct Point {
    double distance = 0.0;
    double speed = 0.0;
    double time = 0.0;
  };
  void PlanSpeeds();

  TrackModel model_;
  std::vector<Point> profile_;
  double lapTime_ = 0.0;
  int bots_ = 1;
};
