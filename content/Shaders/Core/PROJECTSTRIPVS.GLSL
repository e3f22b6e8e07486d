// Texture projection vertex program: the position, the projected texture's
// coordinates through the projector's matrix (c16-c19) with their w, how far
// the surface turns towards the projector (c11 points back at it) and the
// surface's own first coordinates.
#include "VELORAREGISTERS.GLSLH"

void main() {
  vec4 position = vec4(inPosition, 1.0);
  gl_Position = RowTransform(position, 0);
  vec4 world = RowTransform(position, 4);
  vec4 projected = RowTransform(world, 16);
  vDiffuse = inDiffuse;
  vSpecular = vec4(0.0);
  vTex01 = vec4(projected.xy, inTex0);
  vec3 normal = RowTransform(vec4(inNormal, 0.0), 4).xyz;
  float size = length(normal);
  float facing = size > 0.0 ? dot(normal, vc[11].xyz) / size : 0.0;
  vTex23 = vec4(projected.w, facing, 0.0, 0.0);
  vFog = FogFactor(distance(world.xyz, vc[8].xyz));
}
