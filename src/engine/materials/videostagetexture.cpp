// Plain form: this build has no video streams, so a video stage fails to
// load just as one whose movie cannot be opened does, and there is never a
// stream to copy from or to close.
#include "engine/materials/videostagetexture.h"

#include "foundation/text/lasterror.h"

int LoadVideoStageTexture(TextureStage& stage) {
  stage.video = nullptr;
  SetError(kEngineError, "Error initializing video file %s", stage.textureName);
  return -1;
}

int InitVideoStageTexture(TextureStage& stage, Texture& /*texture*/) {
  SetError(kEngineError, "Error initializing video file texture %s", stage.textureName);
  return -1;
}

void RefreshVideoStageTexture(TextureStage& /*stage*/) {}

void ReleaseStageVideo(TextureStage& stage) { stage.video = nullptr; }
