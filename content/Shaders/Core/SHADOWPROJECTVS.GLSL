// Shadow projection vertex program: the position, and the shadow map's
// coordinates through the projector's matrix (c28-c31) with their w, which
// the pixel program divides by.
#include "VELORAREGISTERS.GLSLH"

void main() {
  vec4 position = vec4(inPosition, 1.0);
  gl_Position = RowTransform(position, 0);
  vec4 world = RowTransform(position, 4);
  vec4 projected = RowTransform(world, 28);
  vDiffuse = inDiffuse;
  vSpecular = vec4(0.0);
  vTex01 = vec4(projected.xy, 0.0, 0.0);
  vTex23 = vec4(projected.w, 0.0, 0.0, 0.0);
  vFog = FogFactor(distance(world.xyz, vc[8].xyz));
}
