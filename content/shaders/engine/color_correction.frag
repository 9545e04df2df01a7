#version 300 es
// Colour correction: "_Saturation" 0 gives grey (Rec. 709 luminance), 1 the image as it is, above 1 more vivid.
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Saturation;
out vec4 fragColor;

void main() {
  vec4 c = texture(_MainTex, vUv);
  float luminance = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  fragColor = vec4(mix(vec3(luminance), c.rgb, max(_Saturation, 0.0)), c.a);
}
