#include "menus/options.h"

#include "app/osman.h"

int Options::Setup() {
  Entered("Setup");
  const int answer = script_.NextMenuAnswer();
  osMan.PumpMessages();
  return answer;
}

int Options::Update() { return script_.NextFrameState(); }
