#pragma once
// How long a race may be expected to take, in session seconds, for the race
// watch's guard.

// The slow pace a lap takes at least, the time before the green flag, and
// the laps a timed race runs beyond its time at most (the formation lap, the
// lap in which the time runs out and the leader's last).
inline constexpr double kSlowPace = 20.0;  // m/s
inline constexpr double kGridTime = 60.0;  // s
inline constexpr int kTimedRaceExtraLaps = 3;

// The expected length of a race on a track of `trackLength` metres with a lap
// limit of `laps` (0: none) and a time limit of `timeLimit` seconds (0 or
// less: none): each lap, the formation lap included, takes the reference lap
// or the time at the slow pace, whichever is longer; a timed race runs its
// time and the extra laps; with both limits the shorter race counts; the grid
// time comes on top. Negative for a race without either limit.
double ExpectedRaceLength(int laps, double timeLimit, double trackLength, double referenceLap);
