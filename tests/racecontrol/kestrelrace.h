#pragma once
// A race of scripted cars along Kestrel Ridge's description: car i starts
// GridGap(i) metres behind the line and runs at Speed(i) m/s (50 m/s plus
// speedStep per car); the cars' real rules records time every line they pass.
#include <cmath>
#include <string>
#include <vector>

#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/sectors/lapsectors.h"
#include "support/testlinecrosser.h"
#include "trackdescription.h"

class KestrelRace {
 public:
  static constexpr double kStep = 1.0 / 40.0;
  static constexpr double kLongest = 600.0;

  KestrelRace() {
    TrackDescription track;
    read_ = ReadTrackDescription(std::string(VELORA_TRACK_DESCRIPTIONS) + "KestrelRidge.trk", track, error_);
    if (!read_) return;
    for (const TrackElement& element : track.elements) length += element.length;
    line1 = track.sectors[0];
    line2 = track.sectors[1];
    sectors.Build(static_cast<float>(length), static_cast<float>(line1), static_cast<float>(line2), 0.0f);
  }
  bool Read() const { return read_; }
  const std::string& Error() const { return error_; }

  static double GridGap(int i) { return 10.0 + 8.0 * i; }
  double Speed(int i) const { return 50.0 + speedStep * i; }

  // Steps the cars 0..count-1 until each has a finish status (or kLongest
  // seconds): `car(i)` gives car i's rules record, `afterCar(i)` runs after
  // car i's step, `deliver()` after every step of the field.
  template <typename CarOf, typename AfterCar, typename Deliver>
  void Run(int count, CarOf car, AfterCar afterCar, Deliver deliver) {
    std::vector<double> travelled(static_cast<std::size_t>(count), 0.0);
    auto lapDistance = [&](int i, double metres) { return std::fmod(length - GridGap(i) + metres, length); };
    for (double t = 0.0; t < kLongest; t += kStep) {
      for (int i = 0; i < count; ++i) {
        VehicleRules& rules = car(i);
        if (rules.finishStatus != VehicleRules::kNotFinished) continue;
        double& metres = travelled[static_cast<std::size_t>(i)];
        const double from = lapDistance(i, metres);
        metres += Speed(i) * kStep;
        CrossLinesBetween(rules, sectors, static_cast<float>(from), static_cast<float>(t),
                          static_cast<float>(lapDistance(i, metres)), static_cast<float>(t + kStep));
        afterCar(i);
      }
      deliver();
    }
  }

  double speedStep = 1.5;
  double length = 0.0;
  double line1 = 0.0;
  double line2 = 0.0;
  LapSectors sectors{noSegments_};

 private:
  std::vector<float> noSegments_;
  bool read_ = false;
  std::string error_;
};
