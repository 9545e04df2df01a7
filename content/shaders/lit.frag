#version 300 es
// Meshes: Lambert from up to 4 directional lights (summed per vertex in lit.vert) and, built with
// POINT_LIGHTS, up to 8 point lights over an ambient term, emission, linear fog (its amount from
// lit.vert). The scene pass draws what no point light reaches without POINT_LIGHTS: a software
// rasteriser runs a loop's body at least once for every pixel, even for no lights at all.
precision highp float;

in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec3 vDirectional;
in float vFog;

uniform vec3 uAmbient;
#ifdef POINT_LIGHTS
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];  // xyz position, w range (the light is gone at that distance)
uniform vec3 uPointColor[8];
#endif
uniform vec4 uEmission;  // rgb added after lighting (HDR values feed the bloom); a: the base colour times this is added too
uniform vec4 uFogColor;  // rgb

out vec4 fragColor;

void main() {
  vec3 light = uAmbient + vDirectional;
#ifdef POINT_LIGHTS
  vec3 n = normalize(vNormal);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPositionRange[i].xyz - vWorldPosition;
    float distance = length(toLight);
    float falloff = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, toLight / max(distance, 1e-4)), 0.0) * falloff * falloff;
  }
#endif
  vec3 color = vColor.rgb * (light + uEmission.a) + uEmission.rgb;
  fragColor = vec4(mix(color, uFogColor.rgb, vFog), vColor.a);
}
