// Diffuse vertex program: the transform of c0-c3, the colour and the first
// coordinate set passed on, fog by the distance from the eye (c8).
#include "VELORAREGISTERS.GLSLH"

void main() {
  vec4 position = vec4(inPosition, 1.0);
  gl_Position = RowTransform(position, 0);
  vec4 world = RowTransform(position, 4);
  vDiffuse = inDiffuse;
  vSpecular = vec4(0.0);
  vTex01 = vec4(inTex0, inTex1);
  vTex23 = vec4(inTex2, inTex3);
  vFog = FogFactor(distance(world.xyz, vc[8].xyz));
}
