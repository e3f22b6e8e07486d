#pragma once
// Whether a player file's bytes can be read in full. A file cut short (a
// crash or a full disk while something else wrote it, a user's truncate) would
// otherwise read as far as it goes, every missing setting would quietly take
// its default, and the next save would write those over the user's file.
#include <string>
#include <string_view>

// Why the bytes cannot be read in full ("it is empty", "its last line is cut
// short", ...), or "" when they can. `header` is the comment box the program
// writes at the head of every player file: a file that starts with the
// stream's header line or the box's first line was written by the program,
// which always writes the whole box and ends the file with a line end. A hand-written file may be short; only a last line
// cut in the middle of its value marks it as damaged.
std::string ProfileDamage(std::string_view bytes, std::string_view header);
