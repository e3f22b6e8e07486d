#pragma once
// The start order's sorts over the entries of the field (cars and stored
// results of drivers who left). Each answers the entries in start order;
// the caller gives grid positions by index.
#include <cstdint>
#include <span>
#include <vector>

#include "vehicle/startorder/startorderentry.h"

// Points of the first two races for the third one's grid (places 1..22).
std::int32_t ThirdRacePoints(std::int32_t place);

void SortEntries(std::vector<StartOrderEntry>& entries);

// Entry numbers for the entries that have none, fastest practice first,
// skipping the numbers `taken` already holds. Answers the new numbers in the
// order of `entries`.
std::vector<std::int32_t> NumberEntries(std::span<const StartOrderEntry> entries,
                                        std::span<const std::int32_t> taken);

// Warm-up: by each car's best qualifying time.
std::vector<StartOrderEntry> WarmupOrder(std::vector<StartOrderEntry> entries);
// Third qualifying: the fastest of each earlier session first, then the rest.
std::vector<StartOrderEntry> ShootoutOrder(std::vector<StartOrderEntry> entries);
// First race: each qualifying group by its own session's times, the groups
// merged alternately (the group with the faster pole first), and the third
// qualifying's times deciding pole. `groups` is at least 1.
std::vector<StartOrderEntry> FirstRaceOrder(std::vector<StartOrderEntry> entries, std::int32_t groups);
// Second race: the first race's result reversed, cars without a place first.
std::vector<StartOrderEntry> SecondRaceOrder(std::vector<StartOrderEntry> entries);
// Third race: by points of the first two races, ties by the first race's time.
std::vector<StartOrderEntry> ThirdRaceOrder(std::vector<StartOrderEntry> entries);
