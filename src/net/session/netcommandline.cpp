/*
 * Picks the multiplayer switches out of the raw command line and gathers them in a NetCommandLine
 * record. ParseNetCommandLine searches for each switch on its own, so their order does not matter,
 * and After hands on everything behind the match, later switches included. The helpers therefore
 * find the end of their own value, at a blank, a closing quote or the last digit, for instance. A
 * switch that is absent leaves its field at the default.
 */
#include "net/session/netcommandline.h"

#include <algorithm>
#include <cstdlib>

#include "app/commandlinesecrets.h"
#include "foundation/base/trace.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// The text right after the switch, or nothing when the switch is absent.
std::optional<std::string_view> After(std::string_view text, std::string_view name) {
  // Plain substring search, where the first match counts. The plus sign keeps "+name " from
  // matching inside "+gamename " and "+portstart" inside "+queryportstart".
  const std::size_t at = text.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  return text.substr(at + name.size());
}

std::string_view SkipBlanks(std::string_view text) {
  const std::size_t at = text.find_first_not_of(kBlanks);
  return at == std::string_view::npos ? std::string_view{} : text.substr(at);
}

// A decimal number at the start of the text (after blanks); nothing when
// there are no digits.
std::optional<long> LeadingNumber(std::string_view text) {
  // strtol needs a terminated string, which a view does not promise, so a short copy is parsed.
  const std::string digits(SkipBlanks(text).substr(0, 16));
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, 10);
  if (end == digits.c_str()) return std::nullopt;
  return value;
}

// The text up to the closing double quote, at most `limit` characters.
std::string QuotedValue(std::string_view rest, std::size_t limit) {
  // Without a closing quote find gives npos; min then picks the limit, and substr stops at the end
  // of the text.
  return std::string(rest.substr(0, std::min(rest.find('"'), limit)));
}

void ParseConnect(std::string_view rest, std::uint16_t defaultPort, NetCommandLine& out) {
  rest = SkipBlanks(rest);
  const std::size_t scheme = rest.find("://");
  if (scheme != std::string_view::npos && rest.substr(0, scheme).find_first_of(kBlanks) == std::string_view::npos)
    rest = rest.substr(scheme + 3);
  std::string address(rest.substr(0, NetCommandLine::kMaxAddress));
  address = address.substr(0, address.find_first_of(" \t/"));
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos) {
    TRACE(1, "No port specified for autojoin, will not enable the feature");
    return;
  }
  out.autoJoin = true;
  TRACE(1, "NetComm activated autojoin mode");
  const std::optional<long> port = LeadingNumber(std::string_view(address).substr(colon + 1));
  // "host:0", "host:" and "host:abc" all come here. The part up to the colon stays, so a default
  // port of 500 gives "host:500".
  if (!port || *port == 0) {
    TRACE(1, "*** Autojoin address specified port 0 (or other reserved port), assigning plrfile port of %d",
          defaultPort);
    address = address.substr(0, colon + 1) + std::to_string(defaultPort);
    TRACE(1, "*** New address string = \"%s\"", address.c_str());
  }
  out.autoJoinAddress = address;
}

std::string ParseName(std::string_view rest) {
  rest = SkipBlanks(rest);
  std::string_view name;
  // A quoted name may hold blanks and runs to the next quote, or to the end of the text when there
  // is none.
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    name = rest.substr(0, rest.find('"'));
  } else {
    name = rest.substr(0, rest.find_first_of(kBlanks));
  }
  return std::string(name.substr(0, NetCommandLine::kMaxName));
}

// An empty result tells the caller that the switch or its number is missing, which a plain 0 could
// not.
std::optional<std::uint16_t> PortNumber(std::string_view text, std::string_view name) {
  const std::optional<std::string_view> rest = After(text, name);
  if (!rest) return std::nullopt;
  const std::optional<long> value = LeadingNumber(*rest);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

}  // namespace

NetCommandLine ParseNetCommandLine(std::string_view text, std::uint16_t defaultPort) {
  NetCommandLine out;
  TRACE(1, "NetComm checking command line: \"%s\"", MaskSecretsInCommandLine(text).c_str());
  if (const std::optional<std::string> password = CommandLinePassword(text)) {
    out.gamePassword = *password;
    // The password itself never reaches the trace.
    TRACE(1, "Setting Game Password (%zu characters)", out.gamePassword.size());
  }
  // "+host" wins: when both switches are given, "+connect" is not looked at.
  if (After(text, "+host")) {
    out.autoHost = true;
    TRACE(1, "NetComm activated autohost mode");
  } else if (const std::optional<std::string_view> rest = After(text, "+connect ")) {
    ParseConnect(*rest, defaultPort, out);
  }
  if (const std::optional<std::string_view> rest = After(text, "+gamename \"")) {
    const std::string name = QuotedValue(*rest, NetCommandLine::kMaxGameName);
    if (!name.empty()) {
      out.gameName = name;
      TRACE(1, "Setting Game Name to: \"%s\"", out.gameName.c_str());
    }
  }
  if (const std::optional<std::string_view> rest = After(text, "+name ")) {
    const std::string name = ParseName(*rest);
    if (!name.empty()) {
      out.networkName = name;
      TRACE(1, "NetComm set network name to \"%s\"", out.networkName.c_str());
    }
  }
  // 1 is raised to 2 and 500 lowered to 104; without a number the field stays 0.
  if (const std::optional<std::string_view> rest = After(text, "+maxplayers ")) {
    if (const std::optional<long> count = LeadingNumber(*rest))
      out.maxPlayers = static_cast<std::int32_t>(
          std::clamp<long>(*count, NetCommandLine::kFewestPlayers, NetCommandLine::kMostPlayers));
  }
  out.queryPortStart = PortNumber(text, "+queryportstart");
  out.portStart = PortNumber(text, "+portstart");
  return out;
}
