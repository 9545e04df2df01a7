#version 300 es
// Colour split: inside a screen rectangle each colour channel is read from its own offset position.
//
// How the four vectors are read (all in screen units, 0..1 across the width and the height, with
// the origin at the bottom-left corner):
//   "_Area"  = (x, y, width, height) of the rectangle the split applies to. Outside it the image is
//              copied unchanged; a width or height of 0 or less splits nothing (so all-zero vectors
//              leave the image as it is).
//   "_Red"   = (dx, dy, -, -): the red channel at a pixel comes from the source at uv + (dx, dy);
//              0.01 shifts it by 1% of the screen. z and w are not used.
//   "_Green" = the same for green.
//   "_Blue"  = the same for blue.
// Alpha is copied from the unshifted pixel. Reads past the screen edge clamp to the edge.
precision highp float;

in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Area;
uniform vec4 _Red;
uniform vec4 _Green;
uniform vec4 _Blue;
out vec4 fragColor;

void main() {
  vec4 c = texture(_MainTex, vUv);
  vec2 lo = _Area.xy;
  vec2 hi = _Area.xy + _Area.zw;
  bool inside = _Area.z > 0.0 && _Area.w > 0.0 && all(greaterThanEqual(vUv, lo)) && all(lessThan(vUv, hi));
  if (inside) {
    c.r = texture(_MainTex, vUv + _Red.xy).r;
    c.g = texture(_MainTex, vUv + _Green.xy).g;
    c.b = texture(_MainTex, vUv + _Blue.xy).b;
  }
  fragColor = c;
}
