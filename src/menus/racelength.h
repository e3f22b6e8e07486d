#pragma once
// How long a race may be expected to take, in session seconds, for the race
// watch's guard. The track's content is not trusted: whatever reference lap
// its AI path claims, a lap is expected to take between the times at two
// paces that any car making progress lies within.

// The pace a lap takes at least the time of, the slowest pace of a car that
// still makes progress, the time before the green flag, and the laps a timed
// race runs beyond its time at most (the formation lap, the lap in which the
// time runs out and the leader's last).
inline constexpr double kSlowPace = 20.0;     // m/s
inline constexpr double kSlowestPace = 5.0;   // m/s
inline constexpr double kGridTime = 60.0;     // s
inline constexpr int kTimedRaceExtraLaps = 3;

// Whether an AI path's reference lap can be true of a lap of `trackLength`
// metres: a positive number no slower than the slowest pace.
bool PlausibleReferenceLap(double trackLength, double referenceLap);

// The time of a lap at the slowest pace: a car that takes longer makes no
// progress.
double SlowestLapTime(double trackLength);

// The time one lap is given: the reference lap within the times of a lap at
// the slow and at the slowest pace; the slow pace's time when the reference
// is no number.
double GuardLapTime(double trackLength, double referenceLap);

// The expected length of a race on a track of `trackLength` metres with a lap
// limit of `laps` (0: none) and a time limit of `timeLimit` seconds (0 or
// less: none): each lap, the formation lap included, takes the guard's lap
// time; a timed race runs its time and the extra laps; with both limits the
// laps count, unless the lap limit is so high that the time ends the race
// (see RulesSession::kTimedRaceLapLimit), when the shorter race counts; the
// grid time comes on top. Negative for a race without either limit.
double ExpectedRaceLength(int laps, double timeLimit, double trackLength, double referenceLap);

// The length of a one-lap race (its formation lap and the lap itself, the
// grid time on top) at the track's reference lap when that is plausible, else
// at the guard's lap time. A race without either limit is left after twenty
// times this: at the cars' own pace, so that it ends before they run dry.
double OneLapRaceLength(double trackLength, double referenceLap);
