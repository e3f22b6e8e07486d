// The scene pass's particle lists: each system handed to the scene engine,
// which writes its copies for the view and draws them.
#include "gfxdevice/vorngraphicsdevice.h"

void vornGraphicsDevice::DrawSceneParticles(OwnedList<ParticleSystemRecord>& list, Scene* scene, View* view) {
  if (scene == nullptr || view == nullptr || (view->flags & View::kRunCallbacks) == 0) return;
  if (!sceneLinks.drawParticleSystem) return;
  for (auto& system : list) {
    if (system != nullptr) sceneLinks.drawParticleSystem(*system, *scene, *view);
  }
}
