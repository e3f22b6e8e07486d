// A video-fed stage plays a private stream of its own (no sound, no
// scaling) into its first texture, sized by the movie.
#include "engine/materials/videostagetexture.h"

#include "engine/surfaces/surfaceops.h"
#include "engine/textures/textureops.h"
#include "engine/videos/stagevideo.h"
#include "engine/videos/videoops.h"
#include "foundation/engine/texture.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/moviedecoder.h"

int LoadVideoStageTexture(TextureStage& stage) {
  stage.video = OpenStageVideo(stage.textureName);
  if (stage.video != nullptr) return 0;
  return platform::MovieDecoder::LibraryAvailable() ? -1 : 1;
}

int InitVideoStageTexture(TextureStage& stage, Texture& texture) {
  // A device that keeps no pixels (the null device) gets a texture of the
  // name alone, as it does for image files.
  const bool pixels = CurrentGraphicsDevice().HasHardwareDevice();
  if (stage.video == nullptr ||
      InitTexture(&texture, stage.textureName, pixels ? GetVideoWidth(stage.video) : 0,
                  pixels ? GetVideoHeight(stage.video) : 0, 0, 1, Surface::kSystemTexture, 0) != 0) {
    SetError(kEngineError, "Error initializing video file texture %s", stage.textureName);
    return -1;
  }
  return 0;
}

void RefreshVideoStageTexture(TextureStage& stage) {
  if (stage.video != nullptr && stage.textures != nullptr) {
    UpdateVideoTexture(stage.video, &stage.textures[0], 0, 0, 0);
  }
}

void ReleaseStageVideo(TextureStage& stage) {
  CloseStageVideo(stage.video);
  stage.video = nullptr;
}
