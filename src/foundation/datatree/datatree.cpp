#include "foundation/datatree/datatree.h"

#include <memory>
#include <string>
#include <vector>

#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"

DataTree dataTree;

namespace {

bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Text without leading and trailing characters of codes up to 32, and without
// everything from the first "//" on.
std::string_view CleanText(std::string_view text) {
  if (const std::size_t comment = text.find("//"); comment != std::string_view::npos) text = text.substr(0, comment);
  while (!text.empty() && IsSpaceOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpaceOrControl(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts a data file into cleaned tokens (see datatree.h for the rules).
class TokenReader {
 public:
  explicit TokenReader(TextReader& reader) : reader_(reader) {}

  // The next non-empty token; false at the end of the file.
  bool Next(std::string_view& token) {
    while (ReadRawToken()) {
      token = CleanText(std::string_view(token_, static_cast<std::size_t>(length_)));
      if (!token.empty()) return true;
    }
    return false;
  }
  // True once any byte of the file was read.
  bool ReadAnything() const { return readAnything_; }

 private:
  static constexpr int kBlock = TextReader::lineBufferSize;

  int NextChar() {
    if (pending_ >= 0) {
      const int c = pending_;
      pending_ = -1;
      return c;
    }
    if (position_ == count_) {
      count_ = reader_.Read(block_, kBlock);
      position_ = 0;
      if (count_ <= 0) {
        count_ = 0;
        return -1;
      }
      readAnything_ = true;
    }
    return static_cast<unsigned char>(block_[position_++]);
  }

  // One raw token into token_; false when the file ended before any of it.
  bool ReadRawToken() {
    length_ = 0;
    bool text = false;
    bool comment = false;
    for (;;) {
      const int c = NextChar();
      if (c < 0) return length_ > 0;
      if (c == '\r' || c == '\n') {
        previous_ = 0;
        return true;
      }
      const bool slashes = c == '/' && previous_ == '/';
      previous_ = c;
      if (comment) continue;
      if (slashes) {
        // The comment runs to the line end, across any cut of the token.
        comment = true;
        if (length_ > 0 && token_[length_ - 1] == '/') --length_;
        continue;
      }
      if (c == '{' || c == '}') {
        if (text) {
          pending_ = c;  // the brace starts the next token
          previous_ = 0;
        } else {
          token_[length_++] = static_cast<char>(c);
        }
        return true;
      }
      if (c > 32 && c != '/') text = true;
      token_[length_++] = static_cast<char>(c);
      if (length_ == DataTree::kMaxToken) return true;
    }
  }

  TextReader& reader_;
  char block_[kBlock];
  int position_ = 0;
  int count_ = 0;
  // A character read but handed to the next token.
  int pending_ = -1;
  // The character read before, 0 at the start of a line.
  int previous_ = 0;
  bool readAnything_ = false;
  char token_[DataTree::kMaxToken];
  int length_ = 0;
};

}  // namespace

DataTree::~DataTree() {
  DeleteChildren();
  sources.Clear();
}

SourceName* DataTree::FindSource(const char* escaped) {
  for (SourceName* source = sources.First(); source != nullptr; source = sources.Next()) {
    if (StrIEqual(source->name.Text(), escaped)) return source;
  }
  return nullptr;
}

std::int32_t DataTree::RegisterEscaped(const char* escaped) {
  if (const SourceName* known = FindSource(escaped)) return known->index;
  auto source = std::make_unique<SourceName>();
  source->name.Set(escaped);
  source->index = sourceCount++;
  const std::int32_t index = source->index;
  sources.Add(std::move(source));
  return index;
}

void DataTree::RegisterSource(const FileStream& stream) { RegisterEscaped(stream.name.c_str()); }

std::int32_t DataTree::SourceIndex(const char* sourceName) {
  if (sourceName == nullptr) return -1;
  return RegisterEscaped(EscapeFileName(sourceName).c_str());
}

DataNode* DataTree::AddEntry(std::string_view entryName, std::string_view entryValue, DataNode* under,
                             std::int32_t entrySource) {
  auto node = std::make_unique<DataNode>(under);
  node->source = entrySource;
  node->name.Set(std::string(CleanText(entryName)).c_str());
  if (const std::string_view cleaned = CleanText(entryValue); !cleaned.empty()) {
    node->value.Set(std::string(cleaned).c_str());
  }
  DataNode* added = node.release();
  under->AppendChild(added);
  return added;
}

DataNode* DataTree::AddChild(const char* entryName, const char* entryValue, const char* sourceName,
                             DataNode* parentNode) {
  if (entryName == nullptr) return nullptr;
  const std::string_view valueText = entryValue != nullptr ? entryValue : "";
  if (parentNode != nullptr) return AddEntry(entryName, valueText, parentNode, parentNode->source);
  return AddEntry(entryName, valueText, this, SourceIndex(sourceName));
}

bool DataTree::ReadFile(const char* fileName, DataNode* parentNode) {
  if (fileName == nullptr) return false;
  TextReader reader;
  if (!reader.Open(fileName, kFileKey, false)) return false;
  RegisterSource(reader);
  const std::int32_t fileSource = RegisterEscaped(reader.name.c_str());

  // The open blocks, outermost first: where their entries go and the entry
  // made last in each (the parent of a block opened next).
  struct Block {
    DataNode* parent;
    DataNode* last;
  };
  std::vector<Block> blocks{{parentNode != nullptr ? parentNode : this, nullptr}};
  TokenReader tokens(reader);
  std::string_view token;
  while (tokens.Next(token)) {
    if (token == "{") {
      const Block& current = blocks.back();
      DataNode* nested = current.last != nullptr ? current.last : current.parent;
      blocks.push_back({nested, nullptr});
    } else if (token == "}") {
      if (blocks.size() == 1) break;  // a surplus brace ends the file
      blocks.pop_back();
    } else {
      const std::size_t equals = token.find('=');
      const std::string_view entryName = token.substr(0, equals);
      const std::string_view entryValue = equals != std::string_view::npos ? token.substr(equals + 1) : "";
      DataNode* under = blocks.back().parent;
      blocks.back().last = AddEntry(entryName, entryValue, under, under == this ? fileSource : under->source);
    }
  }
  reader.Close();
  return tokens.ReadAnything();
}

bool DataTree::RemoveEntriesWithIndex(std::int32_t index) {
  bool removed = false;
  for (DataNode* child = firstChild; child != nullptr;) {
    DataNode* next = child->nextSibling;
    if (child->source == index) {
      Unlink(child);
      removed = true;
    }
    child = next;
  }
  return removed;
}

bool DataTree::RemoveEntriesFrom(const char* sourceName) {
  if (sourceName == nullptr) return false;
  return RemoveEntriesWithIndex(SourceIndex(sourceName));
}

bool DataTree::RemoveEntriesFromEnding(const char* ending) {
  if (ending == nullptr) return false;
  bool removed = false;
  for (SourceName* source = sources.First(); source != nullptr; source = sources.Next()) {
    if (StrIEndsWith(source->name.Text(), ending)) removed = RemoveEntriesWithIndex(source->index) || removed;
  }
  return removed;
}
