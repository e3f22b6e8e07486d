#pragma once
// Secrets on the command line. "+password" is followed by the game password
// in double quotes; whoever traces or shows the command line shows it through
// MaskSecretsInCommandLine, so the password never reaches a log or a screen.

#include <optional>
#include <string>
#include <string_view>

// The text with the value after every "+password" (letters in any case)
// replaced by "***": a quoted value keeps its quotes ("+password \"***\""),
// and a value without quotes up to the next blank is masked as well; blanks
// and "=" between the switch and its value stay. A quote that is never closed
// masks the rest of the text.
std::string MaskSecretsInCommandLine(std::string_view text);

// The game password of "+password" written with one blank and a double quote
// (+password "secret"): at most 15 characters, cut at the next double quote.
// Nothing when the switch is not given in that form.
std::optional<std::string> CommandLinePassword(std::string_view text);
