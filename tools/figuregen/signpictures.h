#pragma once
// The pictures of the grid signs: a board for every car number from 0 to 99
// ("7.BMP": dark digits on a white board), a flag for every driver
// nationality ("AMERICAN.BMP": bands or a cross in two or three colours of
// the name's own, the same on every run) and the two plain boards a sign
// shows until race control dresses it ("WCNUMBER.BMP", "WCFLAG.BMP").
#include <string>
#include <vector>

struct SignPicture {
  std::string name;
  std::string bytes;  // a 32-bit BMP
};

// Pictures are this many pixels wide and high.
inline constexpr int kSignPictureWidth = 64;
inline constexpr int kSignPictureHeight = 32;

// The file name race control looks for: the nationality in upper case with
// ".BMP" after it.
std::string FlagPictureName(const std::string& nationality);

std::vector<SignPicture> NumberPictures(int highestNumber);
std::vector<SignPicture> FlagPictures(const std::vector<std::string>& nationalities);
std::vector<SignPicture> PlainSignPictures();
