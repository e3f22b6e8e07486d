#pragma once
// What the input module asks of the hardware plugins that the network
// subsystem loads: each plugin object may watch the controls and press them,
// and may override the steering force. The plain form lists no plugin.
#include <cstddef>

class PluginObject {
 public:
  virtual ~PluginObject() = default;
  virtual bool WantsControlInput() { return false; }
  // name: the control's plugin name; the plugin may overwrite value. True:
  // the plugin answers for the control.
  virtual bool QueryControl(const char* /*name*/, float& /*value*/) { return false; }
  // force: the steering force in the controller file's input units. True:
  // the force becomes factor times force.
  virtual bool ForceFeedbackOverride(float& /*factor*/, float /*force*/) { return false; }
};

class InputPlugins {
 public:
  virtual ~InputPlugins() = default;
  virtual std::size_t Count() { return 0; }
  virtual PluginObject* Object(std::size_t /*index*/) { return nullptr; }
};
