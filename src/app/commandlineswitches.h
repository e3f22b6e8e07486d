#pragma once
// The switches the program takes on its command line, in one table: what
// "--help" prints, and what the start checks every argument against, so that
// a switch the program does not know (a misspelt or miscased one) is named
// instead of passing unseen. The modules still read their own switches.
#include <string>
#include <string_view>
#include <vector>

// Whether the command line asks for the list of switches ("--help" or "-h"
// as a word of its own).
bool AsksForSwitchList(std::string_view commandLine);

// The switches, one line each: how it is written and what it does.
std::string SwitchListText();

// One line for each word of the command line that is no switch of the
// program (and no switch's value), naming it, in the order given; a word
// that is a switch written in other letters names the switch it resembles.
std::vector<std::string> UnknownSwitchRefusals(std::string_view commandLine);

// The command line's words: split at blanks, a double-quoted part (which may
// hold blanks) kept in one word without its quotes.
std::vector<std::string> CommandLineWords(std::string_view commandLine);
