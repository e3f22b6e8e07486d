#pragma once
// The texts of the sample tyre brand and car definition files, written
// from their parameter tables.
#include <string>

struct CarParams;
struct TireBrandParams;

std::string TireBrandText(const TireBrandParams& brand);
std::string DefinitionText(const CarParams& car);
