// Diffuse pixel program: the first texture times the vertex colour. With
// CUBEMAP the second stage's six-face map, looked up along the reflected
// view direction the vertex program passes in vTex23, is blended over it by
// the stage's blend amount (c4.w); a stage without a map blends nothing.
// With PLANAR the second stage holds a flat mirror picture, looked up where
// the projected point in vTex23 falls on it and blended the same way; the
// first texture's alpha times the vertex alpha stays the pixel's alpha.
#include "VELORAREGISTERS.GLSLH"

#ifdef CUBEMAP
layout(binding = 1) uniform samplerCube cube1;
#endif

void main() {
  vec4 colour = StageTexture(0, tex0, vTex01.xy) * vDiffuse;
#ifdef CUBEMAP
  if ((ffTextured.x & 2) != 0 && dot(vTex23.xyz, vTex23.xyz) > 0.0)
    colour.rgb = mix(colour.rgb, texture(cube1, vTex23.xyz).rgb, clamp(pc[4].w, 0.0, 1.0));
#elif defined(PLANAR)
  if ((ffTextured.x & 2) != 0 && vTex23.w > 0.0)
    colour.rgb = mix(colour.rgb, texture(tex1, vTex23.xy / vTex23.w).rgb, clamp(pc[4].w, 0.0, 1.0));
#endif
  WritePixel(colour, vFog);
}
