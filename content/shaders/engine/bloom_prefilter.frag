#version 300 es
// Bloom, step 1: the source shrunk, keeping only what is brighter than "_Threshold" (a soft knee avoids a
// hard edge at the threshold; a threshold of 0 keeps everything). Four bilinear reads "_TapOffset" source
// texels from the pixel centre: at quarter size (offset 1) each reads the exact average of a 2 x 2 block of
// the 4 x 4 the pixel covers; at half size (offset 0) all four read the pixel's own 2 x 2.
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Threshold;
uniform float _TapOffset;
out vec4 fragColor;

// Each 2 x 2 average is thresholded before the four are averaged, so a thin bright line (a ring seen
// edge-on) glows as it would at half size instead of fading into its background.
vec3 Bright(vec2 uv) {
  vec3 c = texture(_MainTex, uv).rgb;
  float brightness = max(c.r, max(c.g, c.b));
  float knee = max(_Threshold * 0.5, 1e-5);
  float soft = clamp(brightness - _Threshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee);
  float keep = max(soft, brightness - _Threshold) / max(brightness, 1e-5);
  return c * keep;
}

void main() {
  vec2 o = _MainTex_TexelSize.xy * _TapOffset;
  vec3 c = Bright(vUv + vec2(-o.x, -o.y)) + Bright(vUv + vec2(o.x, -o.y)) + Bright(vUv + vec2(-o.x, o.y)) +
           Bright(vUv + vec2(o.x, o.y));
  fragColor = vec4(c * 0.25, 1.0);
}
