#pragma once
// Where a setup received from another driver is kept: "<name>NN.svm" in the
// received-setups folder, NN the first of 01 to 99 not yet taken. The name
// comes from a peer, so it is reduced to a plain file name first.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Letters, digits, blanks, '-' and '_' stay; every other character becomes
// '_'; at most 31 characters; "Unknown" when nothing is left.
std::string PlainSetupName(std::string_view driver);

// The path of the first free number, or nothing when 01 to 99 all exist (or
// the name cannot be placed inside the folder).
std::optional<std::string> FreeReceivedSetupPath(const std::string& folder, std::string_view driver,
                                                 const std::function<bool(const std::string&)>& exists);
