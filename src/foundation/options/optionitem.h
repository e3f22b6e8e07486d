#pragma once
// OptionItem: one user-adjustable setting of a settings file, a typed value
// with a name, a default and (for the numeric kinds) a range, and an optional
// comment. The kinds derive from it; an OptionList gathers them.
//
// Option-file line: the name, "=", the value between double quotes, and
// " // " with the comment when there is one. Reading finds a line by its key
// (the text before the first "=", compared without regard to case, blanks
// included); a "//" in the rest of the line starts a comment that replaces the
// item's own (unless nothing follows it); one leading double quote is skipped
// and the value is cut at its last double quote.
//
// Items are not copyable: lists hold them by address.
#include <string_view>

#include "foundation/text/string.h"

class FileStream;

class OptionItem {
 public:
  OptionItem() = default;
  virtual ~OptionItem() = default;
  OptionItem(const OptionItem&) = delete;
  OptionItem& operator=(const OptionItem&) = delete;

  // Writes the item's line; true when all of it was written.
  virtual bool Write(FileStream& stream) = 0;
  // Takes a value from the text of a line; true when a value was taken.
  virtual bool Parse(const char* text) = 0;
  virtual void ResetToDefault() = 0;
  virtual void StoreAsDefault() = 0;
  virtual bool IsDefault() const = 0;

  // Searches the stream, from where it stands, for the first line with this
  // item's key and takes its value. When that was the next line of content
  // the stream is left after it, otherwise it goes back to where the search
  // began. False (the value unchanged) when no line has the key.
  bool ReadFrom(FileStream& stream);
  // Takes the text after a line's "=" (null when the line has none): the
  // comment and quote rules above, then Parse.
  bool TakeLineValue(const char* rest);

  // Appends the item, not owned, to the list under declaration when that list
  // is open and returns null; returns the item itself when no list is under
  // declaration.
  static OptionItem* Register(OptionItem* item);

  // Free text written behind the value; empty when the item has none.
  String comment;
  // The key of the item's line; for a section the whole header line.
  String name;

 protected:
  // Sets name and comment (the comment only when one is given), then
  // registers the item when registerItem is set.
  void Declare(const char* itemName, const char* itemComment, bool registerItem);
  // name="valueText" and the comment, with the line end.
  bool WriteValueLine(FileStream& stream, std::string_view valueText);
  // The trace line for a value read from a file that lay outside the item's
  // range and was held to it: what was read, the range and what is kept.
  void TraceHeldToRange(std::string_view read, std::string_view low, std::string_view high,
                        std::string_view kept) const;
};
