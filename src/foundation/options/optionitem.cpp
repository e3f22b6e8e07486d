#include "foundation/options/optionitem.h"

#include <string>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/options/optionline.h"
#include "foundation/options/optionlist.h"
#include "foundation/text/textutil.h"

namespace {

// A comment read from a file is kept to this many characters.
constexpr std::size_t kMaxCommentLength = 4096;

// The text on one line: line ends become blanks, so that a written item is
// always exactly one line of the file.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

}  // namespace

OptionItem* OptionItem::Register(OptionItem* item) {
  if (item == nullptr || currentOptionList == nullptr) return item;
  if (currentOptionList->open) currentOptionList->Add(item, false);
  return nullptr;
}

void OptionItem::Declare(const char* itemName, const char* itemComment, bool registerItem) {
  name.Set(itemName != nullptr ? itemName : "");
  if (itemComment != nullptr) comment.Set(itemComment);
  if (registerItem) Register(this);
}

void OptionItem::TraceHeldToRange(std::string_view read, std::string_view low, std::string_view high,
                                  std::string_view kept) const {
  TRACE(1, "Setting \"%s\" read as \"%.*s\" lies outside its range %.*s to %.*s: %.*s is used", name.Text(),
        static_cast<int>(read.size()), read.data(), static_cast<int>(low.size()), low.data(),
        static_cast<int>(high.size()), high.data(), static_cast<int>(kept.size()), kept.data());
}

bool OptionItem::WriteValueLine(FileStream& stream, std::string_view valueText) {
  std::string line = OnOneLine(name.Text());
  line += "=\"";
  line += valueText;
  line += '"';
  if (comment.Length() > 0) {
    line += " // ";
    line += OnOneLine(comment.Text());
  }
  line += '\n';
  return stream.WriteText(line.c_str());
}

bool OptionItem::TakeLineValue(const char* rest) {
  if (rest == nullptr || *rest == '\0') return Parse("");
  std::string value(rest);
  const std::size_t slashes = value.find("//");
  if (slashes != std::string::npos) {
    std::string_view text = std::string_view(value).substr(slashes + 2);
    if (text.starts_with(' ')) text.remove_prefix(1);
    // "//" with nothing behind it carries no comment: the item keeps its own,
    // so that a file saved without one reads back to the same file.
    if (!text.empty()) comment.Set(std::string(text.substr(0, kMaxCommentLength)).c_str());
    value.resize(slashes);
  }
  if (value.starts_with('"')) value.erase(0, 1);
  const std::size_t lastQuote = value.rfind('"');
  if (lastQuote != std::string::npos) value.resize(lastQuote);
  return Parse(value.c_str());
}

bool OptionItem::ReadFrom(FileStream& stream) {
  const int start = stream.Tell();
  const std::string key = FoldOptionKey(name.Text());
  OptionLine line;
  int counted = 0;
  for (;;) {
    const OptionLine::Kind kind = line.Read(stream);
    if (kind == OptionLine::kEnd) break;
    if (kind == OptionLine::kIgnored) continue;
    ++counted;
    if (!line.HasKey() || line.Key().size() != key.size() || FoldOptionKey(line.Key()) != key) continue;
    TakeLineValue(line.Rest());
    if (counted != 1 && start >= 0) stream.Seek(start);
    return true;
  }
  if (start >= 0) stream.Seek(start);
  return false;
}
