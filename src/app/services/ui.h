#pragma once
// What the shell and the life cycle ask of the in-race display.
#include <cstdint>

#include "app/gamemodule.h"

class OnScreenService : public GameModule {
 public:
  OnScreenService() : GameModule("OnScreen") {}
  using GameModule::GameModule;
  virtual void Update() {}
  // Removes the console lines equal to the text; the second form those
  // that contain it.
  virtual void RemoveMessage(const char* /*text*/) {}
  virtual void RemoveMessagesContaining(const char* /*text*/) {}
  // Empties the message console.
  virtual void ClearMessages() {}
  virtual void AnnounceFormationLap() {}
  // Adds a line to the message console (colour 0x01020304: the level's own).
  virtual void AddMessage(const char* /*text*/, std::int32_t /*level*/, std::uint32_t /*colour*/) {}
  // The console's text entry line (the chat line being typed): shown with
  // this text, and taken away.
  virtual void SetEntryLine(const char* /*text*/) {}
  virtual void ClearEntryLine() {}
  // The display's frame-rate option: 1 shows the frames of each second from
  // a session's first frame.
  virtual std::int32_t FrameRateOption() const { return 0; }
  // The cached overlay is drawn again (window activated again).
  virtual void MarkOverlayNotDrawn() {}
  // HUD panels: shows panel n (-1 none) when the session and settings allow,
  // and shows the panel again for the car at that index of the active list.
  virtual void ShowPanel(std::int32_t /*panel*/) {}
  virtual void RefreshPanel(std::int32_t /*activeVehicle*/) {}
};
