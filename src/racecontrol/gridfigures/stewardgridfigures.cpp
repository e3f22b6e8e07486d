/*
 * Ties the grid figures' lifetime to the session: CreateGridFigures builds one set at most, and
 * UpdateGridFigures animates it until the formation lap begins, then drops it.
 */
#include "app/game.h"
#include "racecontrol/gridfigures/gridfigures.h"
#include "racecontrol/steward.h"

void Steward::CreateGridFigures() {
  if (gridFigures) return;
  gridFigures = std::make_unique<GridFigures>();
  gridFigures->Build();
}

void Steward::DestroyGridFigures() { gridFigures.reset(); }

void Steward::UpdateGridFigures(float frameTime) {
  if (!gridFigures) return;
  if (game.sessionPhase >= kFormationLap) {
    DestroyGridFigures();
    return;
  }
  gridFigures->Animate(frameTime);
}
