#version 300 es
// The sky: a horizon-to-zenith gradient, a ground tone below the horizon (the fog's colour when there is
// fog: whatever lies that far is lost in it), and a sun disc with a glow.
// Written for a software rasteriser too: no pow (sharp powers by squaring: a software rasteriser runs a
// branch's body for every pixel of a block, so exp2 and log2 would cost every sky pixel), and the disc's
// sharp terms only near the sun.
precision highp float;

in vec3 vRay;

uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;  // towards the sun
uniform float uSunCosine;    // cosine of the disc's angular radius
uniform vec4 uFogColor;      // rgb, a = 1 when fog is on

out vec4 fragColor;

void main() {
  vec3 ray = normalize(vRay);
  float h = ray.y;
  vec3 below = mix(mix(uSkyHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0)), uFogColor.rgb, uFogColor.a);
  vec3 sky = h >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(h)) : below;
  float s = max(dot(ray, uSunDirection), 0.0);
  float s2 = s * s;
  float s4 = s2 * s2;
  float s8 = s4 * s4;
  float s12 = s8 * s4;
  sky += uSunColor * (s12 * 0.12);  // the wide haze around the sun
  if (s > uSunCosine - 0.02) {
    float disc = smoothstep(uSunCosine - 0.00015, uSunCosine + 0.00015, s);
    float s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128;
    sky += uSunColor * (disc * 3.0 + s256 * s128 * s16 * 0.6);  // the glow: s to the 400th
  }
  fragColor = vec4(sky, 1.0);
}
