#version 300 es
// Film noise: per-pixel grain that changes 24 times a second ("_Grain" 0..1), a faint flicker, and
// thin vertical scratches that come and go ("_Scratches" 0..1 is the chance of each of three per frame).
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Grain;
uniform float _Scratches;
uniform float _Time;  // seconds
out vec4 fragColor;

float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

void main() {
  vec4 c = texture(_MainTex, vUv);
  float frame = floor(_Time * 24.0);
  vec2 pixel = floor(vUv * _MainTex_TexelSize.zw);
  float grain = Hash(pixel + vec2(frame * 17.0, frame * 29.0)) - 0.5;
  vec3 color = c.rgb + grain * _Grain * 0.3;
  color *= 1.0 - _Grain * 0.08 * Hash(vec2(frame, 7.0));
  float scratch = 0.0;
  for (int i = 0; i < 3; ++i) {
    float fi = float(i);
    if (Hash(vec2(frame, fi * 13.0 + 1.0)) < _Scratches) {
      float x = Hash(vec2(fi * 5.0 + 3.0, frame));
      float width = 1.5 * _MainTex_TexelSize.x;
      float fade = Hash(vec2(frame + fi, floor(vUv.y * 40.0)));
      scratch += (1.0 - smoothstep(0.0, width, abs(vUv.x - x))) * fade;
    }
  }
  fragColor = vec4(color + scratch * 0.25, c.a);
}
