// Diffuse vertex program: the transform of c0-c3; the vertex colour lit by
// the material's block (c12 the ambient share with the material's alpha,
// c13 the sun's share, c14 the direction towards the sun) and by the
// instance's omni lights (c72-c79 their places, c84-c91 their colours with
// the inverse of their reach in w), then the first coordinate set passed on
// and fog by the distance from the eye (c8). With REFLECT the third and
// fourth coordinate sets give way to the reflected view direction.
#include "VELORAREGISTERS.GLSLH"

// How squarely a normal faces a direction; a vertex without a normal counts
// as facing every light, so that unlit geometry keeps its full colour.
float Facing(vec3 normal, vec3 direction) {
  float length2 = dot(normal, normal);
  if (length2 <= 0.0) return 1.0;
  return max(dot(normal * inversesqrt(length2), direction), 0.0);
}

// The lamps' light at a world point: each lamp's colour fades evenly to
// nothing at its reach. Unused registers hold zero colours and add nothing.
vec3 LampLight(vec3 world, vec3 normal) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 8; ++i) {
    vec3 towards = vc[72 + i].xyz - world;
    float distance = length(towards);
    float fade = clamp(1.0 - distance * vc[84 + i].w, 0.0, 1.0);
    vec3 direction = distance > 0.0 ? towards / distance : vec3(0.0, 1.0, 0.0);
    sum += vc[84 + i].rgb * (fade * Facing(normal, direction));
  }
  return sum;
}

void main() {
  vec4 position = vec4(inPosition, 1.0);
  gl_Position = RowTransform(position, 0);
  vec4 world = RowTransform(position, 4);
  vec3 normal = RowTransform(vec4(inNormal, 0.0), 4).xyz;
  vec3 lit = vc[12].rgb + vc[13].rgb * Facing(inNormal, vc[14].xyz) + LampLight(world.xyz, normal);
  vDiffuse = vec4(clamp(lit, 0.0, 1.0), vc[12].a) * inDiffuse;
  vSpecular = vec4(0.0);
  vTex01 = vec4(inTex0, inTex1);
#ifdef REFLECT
  // The eye's ray bounced off the surface, in world axes: where a six-face
  // map is looked up.
  vTex23 = vec4(reflect(world.xyz - vc[8].xyz, normalize(normal)), 0.0);
#elif defined(PLANAR)
  vTex23 = RowTransform(world, 28);
#else
  vTex23 = vec4(inTex2, inTex3);
#endif
  vFog = FogFactor(distance(world.xyz, vc[8].xyz));
}
