// The input module's per-frame control processing: every control's press
// and value from its input, the analog filter's history, and the hardware
// plugins' look at the controls.
#include <algorithm>
#include <cmath>

#include "app/autostart.h"
#include "app/game.h"
#include "foundation/base/link.h"
#include "input/hwinput.h"
#include "input/inputplugins.h"

namespace {

// The driving controls the plugins only watch; the later ones they may press.
constexpr int kWatchedControls = 8;
constexpr float kPluginPress = 0.5f;

}  // namespace

void HWInput::ProcessControls() {
  // A demo race drives itself: no key or controller reaches the controls.
  if (autoStart.IsDemoRunning() && game.state == Game::kRun) {
    for (ControlState& control : controls) {
      control.pressed = false;
      control.value = 0.0f;
    }
    return;
  }
  {
    auto lock = LockInput();
    for (ControlState& control : controls) control.Evaluate(keyboard);
    if (controllerFile_.analogControlFilter.value > 0) PushFilterHistory();
  }
  AskPlugins();
}

void HWInput::AskPlugins() {
  InputPlugins& plugins = Linked<InputPlugins>();
  const std::size_t count = plugins.Count();
  for (std::size_t p = 0; p < count; ++p) {
    PluginObject* plugin = plugins.Object(p);
    if (plugin == nullptr || !plugin->WantsControlInput()) continue;
    for (int index = 0; index < kControlCount; ++index) {
      ControlState& control = controls[static_cast<std::size_t>(index)];
      float v = control.value;
      const bool answered = plugin->QueryControl(ControlTable()[static_cast<std::size_t>(index)].pluginName, v);
      // The driving controls are only shown; a value that is no number is
      // ignored, any other is held to 0..1.
      if (index < kWatchedControls || !answered || !std::isfinite(v)) continue;
      v = std::clamp(v, 0.0f, 1.0f);
      control.pressed = control.pressed || v > kPluginPress;
      control.value = std::max(control.value, v);
    }
  }
}
