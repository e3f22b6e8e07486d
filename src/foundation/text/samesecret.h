#pragma once
// Compares a secret with an attempt in time that does not depend on where
// they first differ (only on the secret's length).
#include <string_view>

bool SameSecret(std::string_view secret, std::string_view attempt);
