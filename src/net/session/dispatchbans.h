#pragma once
// How closely a joining player matches an entry of the ban list: one point
// per dot-separated group of the address that matches from its start (at
// most 16 characters compared), two when the name is the same, two when the
// identity number is the same. Four or more bans the player, so the address
// alone never does.
#include <cstdint>
#include <string>

struct BanEntry {
  std::string address;
  std::string name;
  std::int32_t identity = 0;
};

constexpr int kBanScore = 4;

int BanScore(const BanEntry& ban, const std::string& address, const std::string& name, std::int32_t identity);
