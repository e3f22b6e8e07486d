// Texture projection pixel program: the projected picture times the
// surface's texture, nothing behind the projector, outside its picture or on
// a surface turned more than about 95 degrees away from it (the side of a
// car that the beam of the car behind does not reach), faded with the fog
// when fog is on (the pass adds onto what is drawn).
#include "VELORAREGISTERS.GLSLH"

void main() {
  float w = vTex23.x;
  if (w <= 0.0 || vTex23.y < -0.087156) discard;
  vec2 uv = vTex01.xy / w;
  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) discard;
  vec4 light = texture(tex0, uv);
  vec4 surface = texture(tex1, vTex01.zw);
  float fade = ffFogParams.w != 0.0 ? clamp(vFog, 0.0, 1.0) : 1.0;
  outColour = vec4(light.rgb * surface.rgb * fade, light.a * surface.a);
}
