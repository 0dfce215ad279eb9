// Steps of a scripted screen input (dos::set_screen_script): a key, and the mouse at the
// middle of a screen cell.
#pragma once

#include <functional>
#include <utility>

#include "dos/screen.h"

namespace testing_support {

// A key press; `before` runs as the step is taken (a test looks at the screen there).
inline dos::ScriptStep key_step(int key, std::function<void()> before = nullptr) {
  dos::ScriptStep s;
  s.key = key;
  s.before = std::move(before);
  return s;
}

// The mouse with `buttons` down, in the middle of the cell at `row` and `column` (a cell
// is 8 by 8 pixels).
inline dos::ScriptStep mouse_step(int buttons, int row, int column) {
  dos::ScriptStep s;
  s.mouse.buttons = buttons;
  s.mouse.x = column * 8 + 4;
  s.mouse.y = row * 8 + 4;
  return s;
}

}  // namespace testing_support
