#version 300 es
// Bloom, upsample: the smaller level ("_MainTex") blown up with a tent of four bilinear reads, plus
// this level's own downsampled image ("_BaseTex") times "_BaseWeight", so each level carries the blur of
// all below it. The top level counts twice when it stands in for the half-size level the chain skips.
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BaseTex;
uniform float _BlurSize;
uniform float _BaseWeight;
out vec4 fragColor;

void main() {
  vec2 o = _MainTex_TexelSize.xy * 0.5 * max(_BlurSize, 0.0);
  vec3 c = texture(_MainTex, vUv + vec2(-o.x, -o.y)).rgb;
  c += texture(_MainTex, vUv + vec2(o.x, -o.y)).rgb;
  c += texture(_MainTex, vUv + vec2(-o.x, o.y)).rgb;
  c += texture(_MainTex, vUv + vec2(o.x, o.y)).rgb;
  fragColor = vec4(c * 0.25 + texture(_BaseTex, vUv).rgb * _BaseWeight, 1.0);
}
