#version 300 es
// Bloom, downsample: half size again with a five-tap filter; "_BlurSize" spreads the taps.
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
out vec4 fragColor;

void main() {
  vec2 o = _MainTex_TexelSize.xy * max(_BlurSize, 0.0);
  vec3 c = texture(_MainTex, vUv).rgb * 4.0;
  c += texture(_MainTex, vUv - o).rgb;
  c += texture(_MainTex, vUv + o).rgb;
  c += texture(_MainTex, vUv + vec2(o.x, -o.y)).rgb;
  c += texture(_MainTex, vUv - vec2(o.x, -o.y)).rgb;
  fragColor = vec4(c / 8.0, 1.0);
}
