#pragma once
// The network session's command-line switches: "+password", "+host",
// "+connect", "+gamename", "+name", "+maxplayers", "+queryportstart" and
// "+portstart", each found anywhere in the text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct NetCommandLine {
  static constexpr std::size_t kMaxAddress = 79;
  static constexpr std::size_t kMaxName = 30;
  static constexpr std::size_t kMaxGameName = 63;
  static constexpr int kFewestPlayers = 2;
  static constexpr int kMostPlayers = 104;

  bool autoHost = false;
  // Set only for an address with a port ("host:port").
  bool autoJoin = false;
  std::string autoJoinAddress;
  std::string networkName;
  std::string gameName;
  std::string gamePassword;
  // 2..104; 0 when not given.
  std::int32_t maxPlayers = 0;
  std::optional<std::uint16_t> queryPortStart;
  std::optional<std::uint16_t> portStart;
};

// Reads the switches; a "+connect" address whose port is 0 or no number
// takes defaultPort. Traces what it set, never a password.
NetCommandLine ParseNetCommandLine(std::string_view text, std::uint16_t defaultPort);
