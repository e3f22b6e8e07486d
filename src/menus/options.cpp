#include "menus/options.h"

#include "app/autostart.h"
#include "app/osman.h"

int Options::Setup() {
  Entered("Setup");
  autoStart.Clear();
  autoStart.CheckMainMenu();
  const int answer = script_.NextMenuAnswer();
  osMan.PumpMessages();
  return answer;
}

int Options::Update() { return script_.NextFrameState(); }
