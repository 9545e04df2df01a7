#version 300 es
// Trails: unlit colour with alpha, fogged like everything else.
precision highp float;

in vec3 vWorldPosition;
in vec4 vColor;

uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec2 uFogRange;

out vec4 fragColor;

void main() {
  float distance = length(vWorldPosition - uCameraPosition);
  float fog = uFogColor.a * clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  fragColor = vec4(mix(vColor.rgb, uFogColor.rgb, fog), vColor.a);
}
