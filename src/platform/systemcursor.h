#pragma once
// The desktop's mouse cursor: pictures made from cursor images, the one
// shown, visibility and placement. Without a display (no SDL video) the
// calls do nothing and cursors cannot be made.
#include <cstdint>
#include <memory>

#include "platform/cursorfile.h"

struct SDL_Cursor;

namespace platform {

class SystemCursor {
 public:
  ~SystemCursor();
  SystemCursor(const SystemCursor&) = delete;
  SystemCursor& operator=(const SystemCursor&) = delete;

  // A colour cursor from the image; null when the desktop cannot make one.
  static std::unique_ptr<SystemCursor> FromImage(const CursorImage& image);
  // Makes this the cursor shown over the program's windows.
  void Select() const;

 private:
  explicit SystemCursor(SDL_Cursor* cursor) : cursor_(cursor) {}
  SDL_Cursor* cursor_;
};

// One of the program's built-in cursor pictures (0 arrow, 1 busy, 2 hand,
// 3 cross), 32 x 32.
CursorImage BuiltInCursorImage(int picture);

void SetSystemCursorVisible(bool visible);
bool IsSystemCursorVisible();
// Puts the cursor at a desktop position.
void WarpSystemCursor(std::int32_t x, std::int32_t y);

}  // namespace platform
