#version 300 es
// A plain copy: the blit without a material, and the final image onto the screen.
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;

void main() { fragColor = texture(_MainTex, vUv); }
