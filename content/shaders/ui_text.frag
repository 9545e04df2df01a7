#version 300 es
// UI text: the glyph atlas holds coverage in its red channel.
precision mediump float;
uniform sampler2D uAtlas;
uniform vec4 uColor;
in vec2 vUv;
out vec4 fragColor;

void main() {
  float coverage = texture(uAtlas, vUv).r;
  if (coverage <= 0.0) discard;
  fragColor = vec4(uColor.rgb, uColor.a * coverage);
}
