#version 300 es
// Bloom, step 1: the source shrunk to half size, keeping only what is brighter than "_Threshold"
// (a soft knee avoids a hard edge at the threshold; a threshold of 0 keeps everything).
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Threshold;
out vec4 fragColor;

void main() {
  // At half size each pixel centre falls on the corner of four source texels, so one bilinear read
  // is their exact average.
  vec3 c = texture(_MainTex, vUv).rgb;
  float brightness = max(c.r, max(c.g, c.b));
  float knee = max(_Threshold * 0.5, 1e-5);
  float soft = clamp(brightness - _Threshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee);
  float keep = max(soft, brightness - _Threshold) / max(brightness, 1e-5);
  fragColor = vec4(c * keep, 1.0);
}
