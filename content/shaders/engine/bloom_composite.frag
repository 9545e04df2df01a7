#version 300 es
// Bloom, last step: the source plus the blurred bright parts times "_Intensity". A colour correction
// right after the bloom is drawn in this same pass: "_Saturation" as in color_correction.frag (1 leaves
// the colours as they are).
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _Intensity;
uniform float _BloomScale;  // 1 / number of levels summed into _BloomTex
uniform float _Saturation;
out vec4 fragColor;

void main() {
  vec4 source = texture(_MainTex, vUv);
  vec3 bloom = texture(_BloomTex, vUv).rgb * _BloomScale;
  vec3 c = source.rgb + bloom * max(_Intensity, 0.0);
  float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
  fragColor = vec4(mix(vec3(luminance), c, max(_Saturation, 0.0)), source.a);
}
