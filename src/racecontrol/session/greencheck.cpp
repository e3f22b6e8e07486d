#include "racecontrol/session/greencheck.h"

namespace {

constexpr std::int32_t kPastSecondSectorLine = 2;
// The front car must have come round three quarters of the lap.
constexpr float kLapShareRound = 0.75f;
// Seconds before the line within which the green is announced.
constexpr float kAnnounceBefore = 1.75f;

}  // namespace

bool FrontReadyForGreen(const FormationFront& front, float trackLength) {
  if (!front.present) return true;
  if (front.sector != kPastSecondSectorLine) return false;
  if (front.lapDistance < kLapShareRound * trackLength) return false;
  return trackLength - front.lapDistance <= kAnnounceBefore * front.speed;
}
