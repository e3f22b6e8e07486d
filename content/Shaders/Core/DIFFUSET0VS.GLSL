// Diffuse vertex program: the transform of c0-c3; the vertex colour lit by
// the material's block (c12 the ambient share with the material's alpha,
// c13 the sun's share, c14 the direction towards the sun), then the first
// coordinate set passed on and fog by the distance from the eye (c8).
#include "VELORAREGISTERS.GLSLH"

// How squarely the vertex faces the sun; a vertex without a normal counts as
// facing it, so that unlit geometry keeps its full colour.
float SunFacing(vec3 normal) {
  float length2 = dot(normal, normal);
  if (length2 <= 0.0) return 1.0;
  return max(dot(normal * inversesqrt(length2), vc[14].xyz), 0.0);
}

void main() {
  vec4 position = vec4(inPosition, 1.0);
  gl_Position = RowTransform(position, 0);
  vec4 world = RowTransform(position, 4);
  vec3 lit = clamp(vc[12].rgb + vc[13].rgb * SunFacing(inNormal), 0.0, 1.0);
  vDiffuse = vec4(lit, vc[12].a) * inDiffuse;
  vSpecular = vec4(0.0);
  vTex01 = vec4(inTex0, inTex1);
  vTex23 = vec4(inTex2, inTex3);
  vFog = FogFactor(distance(world.xyz, vc[8].xyz));
}
