#pragma once
// The engine core: the engine handle, start-up and shutdown. There is one
// engine per program run, from CreateEngine to ShutdownEngine; its device,
// system information object, render context and timer arrays are global.
//
// Every engine operation reports failure by its result (-1 error, -2 not
// found, -3 note) and the last-error store (lasterror.h).
#include <cstdint>
#include <string>

#include "foundation/containers/itemlist.h"
#include "foundation/engine/videodriver.h"

class EngineDevice;
class EngineStartParams;
struct RenderContext;


// The engine handle: the video drivers that the device enumerated at start-up.
class Engine {
 public:
  // Clears the last error.
  Engine();

  ItemList<VideoDriver> drivers;
};

// Starts the engine and gives its handle in out. 0; -1 when start-up fails
// (out is then null and nothing of the engine is left) or an engine runs.
int CreateEngine(Engine** out, const EngineStartParams& params);
// Releases everything the engine holds and frees the handle. 0; -1 for a
// handle that is not the running engine's.
int ShutdownEngine(Engine* engine);

// The running engine's device, render context; null while there is no engine.
EngineDevice* CurrentEngineDevice();
RenderContext* CurrentRenderContext();

// The three window values of the device's last video-mode change (the second
// is the window handle); 0 without an engine. Each output may be null.
void GetEngineDeviceParams(std::intptr_t* first, std::intptr_t* window, std::intptr_t* third);

// What the scene engine does at engine start-up (once the device exists) and
// at shutdown (before the device lets its objects go). The program registers
// the scene engine's form through a link; the plain form does nothing.
class EngineSceneHooks {
 public:
  virtual ~EngineSceneHooks() = default;
  virtual void Start() {}
  virtual void Shutdown() {}
};
