#version 300 es
// Bloom, last step: the source plus the blurred bright parts times "_Intensity".
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _Intensity;
uniform float _BloomScale;  // 1 / number of levels summed into _BloomTex
out vec4 fragColor;

void main() {
  vec4 source = texture(_MainTex, vUv);
  vec3 bloom = texture(_BloomTex, vUv).rgb * _BloomScale;
  fragColor = vec4(source.rgb + bloom * max(_Intensity, 0.0), source.a);
}
