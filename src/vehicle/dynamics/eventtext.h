#pragma once
// The race steward's event lines for the plugins, gathered over a session.
// The plugin scoring feed creates the text and takes it; until then it
// does not exist and lines are dropped.
#include <cstddef>
#include <optional>
#include <string>

class EventText {
 public:
  static constexpr std::size_t kMaxLength = 100000;
  static constexpr std::size_t kMinGrowth = 1024;

  static constexpr std::size_t kInitialCapacity = 512;

  void Create() {
    text_.emplace();
    text_->reserve(kInitialCapacity);
  }
  // Empties the text (it goes on existing).
  void Clear() {
    if (text_) text_->clear();
  }
  void Free() { text_.reset(); }
  bool Exists() const { return text_.has_value(); }
  // Adds text unless the total would pass kMaxLength (then nothing is
  // added and the answer is false).
  bool Append(const char* text);
  // "" when the text does not exist.
  const std::string& Text() const;

 private:
  std::optional<std::string> text_;
};
