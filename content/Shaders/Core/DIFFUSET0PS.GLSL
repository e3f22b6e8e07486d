// Diffuse pixel program: the first texture times the vertex colour.
#include "VELORAREGISTERS.GLSLH"

void main() {
  WritePixel(StageTexture(0, tex0, vTex01.xy) * vDiffuse, vFog);
}
