// Shadow projection pixel program: darkens by the shadow map's coverage
// down to the scene's shadow brightness (pc[5].w). SOFT averages four
// neighbouring texels; AMBIENT keeps the ambient share lit.
#include "VELORAREGISTERS.GLSLH"

void main() {
  vec2 uv = vTex01.xy;
#ifdef SOFT
  vec2 step = 1.0 / vec2(textureSize(tex0, 0));
  float cover = 0.25 * (texture(tex0, uv + vec2(-step.x, 0.0)).a + texture(tex0, uv + vec2(step.x, 0.0)).a +
                        texture(tex0, uv + vec2(0.0, -step.y)).a + texture(tex0, uv + vec2(0.0, step.y)).a);
#else
  float cover = texture(tex0, uv).a;
#endif
  float darkest = pc[5].w;
#ifdef AMBIENT
  darkest = mix(darkest, 1.0, 0.5);
#endif
  float shade = mix(1.0, darkest, cover);
  WritePixel(vec4(vec3(shade), 1.0 - shade), vFog);
}
