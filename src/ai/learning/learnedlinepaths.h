#pragma once
// Where a car's learned-line file is written and where it is looked for.
#include <optional>
#include <string>
#include <string_view>

struct DriverField;

// The file in the field's user-data folder (vehicle folder, scene, ".ini"
// kept inside it); none without a folder, a scene or a usable vehicle path.
std::optional<std::string> LearnedLineSavePath(const DriverField& field, std::string_view vehicleFile);

// The file to read for that vehicle: the user-data copy when it exists,
// else the content's search from the vehicle's folder; "" for none.
std::string FindLearnedLine(const DriverField& field, std::string_view vehicleFile);
