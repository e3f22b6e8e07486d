// Shadow projection pixel program. The pass blends by source alpha, so the
// program writes black with the share of the light the shadow takes away as
// its alpha: what lies under the shadow keeps (1 - alpha) of its colour. A
// fully covered texel of the map at full strength (pc[5].z) darkens down to
// the scene's shadow brightness (pc[5].w). Nothing falls behind the
// projector or outside its map; the fog fades the shadow with the distance.
// SOFT averages four neighbouring texels; AMBIENT keeps half the darkening.
#include "VELORAREGISTERS.GLSLH"

void main() {
  float w = vTex23.x;
  if (w <= 0.0) discard;
  vec2 uv = vTex01.xy / w;
  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) discard;
#ifdef SOFT
  vec2 step = 1.0 / vec2(textureSize(tex0, 0));
  float cover = 0.25 * (texture(tex0, uv + vec2(-step.x, 0.0)).a + texture(tex0, uv + vec2(step.x, 0.0)).a +
                        texture(tex0, uv + vec2(0.0, -step.y)).a + texture(tex0, uv + vec2(0.0, step.y)).a);
#else
  float cover = texture(tex0, uv).a;
#endif
  float darkest = clamp(pc[5].w, 0.0, 1.0);
#ifdef AMBIENT
  darkest = mix(darkest, 1.0, 0.5);
#endif
  float taken = (1.0 - darkest) * cover * clamp(pc[5].z, 0.0, 1.0);
  if (ffFogParams.w != 0.0) taken *= clamp(vFog, 0.0, 1.0);
  if (!AlphaPasses(taken)) discard;
  outColour = vec4(0.0, 0.0, 0.0, taken);
}
