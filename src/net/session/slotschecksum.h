#pragma once
// The per-slot vehicle checksum that the host compares with a client's
// consistency report: the keyed file sums of the vehicle file and of the
// physics definition's companion files (tyres, gears, both engine files,
// damage, physical model; the normal engine file only when it is another
// file than the restrictor one), plus the tyre file's check value. Both ends
// compute it with the host's two session key bytes, so it agrees exactly
// when the files agree.
#include <cstdint>
#include <string>

class VehicleDefinition;

// A slot whose value is not known yet (assigned, not loaded).
constexpr std::int32_t kUnknownSlotChecksum = -2;

// The keyed sum of one file; 0 when it cannot be read.
std::int32_t KeyedFileSum(const std::string& path, std::uint8_t key0, std::uint8_t key1);

std::int32_t SlotConsistencyChecksum(const std::string& vehicleFile, const VehicleDefinition& definition,
                                     std::uint8_t key0, std::uint8_t key1);

// The same for a vehicle of the vehicle list, its definition read from its
// physics file; unknown (-2) when the vehicle is not listed.
std::int32_t VehicleConsistencyChecksum(const std::string& vehicleFile, std::uint8_t key0, std::uint8_t key1);
