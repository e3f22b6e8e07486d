#pragma once
// The opponent generator: chooses the computer-driven opponents of a session
// or a season among the installed vehicles that pass a filter, spreads them
// over the vehicle classes within the per-class limits of the current season
// race ("Max Vehicles Per Class") and orders them by driver rating. The
// result is the global OpponentList.
#include <cstdint>

// Fills opponentList with `count` opponents (lowest rating first) and returns
// count, or 0 if no installed vehicle passes the filter ("NO_AI" vehicles are
// always excluded). givenFiles are the players' cars: other vehicles are
// favoured over them and their classes count as used. A class limit is
// a preference, not a bar: a class is avoided once its count exceeds its
// maximum, but chosen when nothing else is left.
std::int32_t GenerateOpponents(std::int32_t count, std::int32_t givenCount, const char* const* givenFiles,
                               const char* filter);
// GenerateOpponents with one given vehicle; an empty or null file gives none.
std::int32_t GenerateOpponentsFor(std::int32_t count, const char* vehicleFile, const char* filter);
// How many opponents GenerateOpponentsFor can choose for the filter before
// it repeats a vehicle: the candidates other than the given vehicle.
std::int32_t DistinctOpponentsFor(const char* vehicleFile, const char* filter);

// True when word occurs in the blank-separated text as a whole word (case
// ignored).
bool HasClassWord(const char* text, const char* word);
