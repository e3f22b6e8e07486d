#include "scene/vidman.h"

#include "app/config.h"
#include "app/osman.h"

int VidMan::Enter() {
  Entered("Enter");
  return osMan.CreateWindows(kDefaultWidth, kDefaultHeight, config.WindowedMode) != 0 ? 1 : 0;
}

void VidMan::Exit() {
  Entered("Exit");
  osMan.DestroyWindows();
  osMan.PumpMessages();
}
