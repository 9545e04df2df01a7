#version 300 es
// UI shapes by signed distance (rectangle, rounded rectangle, circle, ring) with partial fills, and
// glyphs whose atlas holds coverage in its red channel.
precision highp float;
precision highp int;

uniform sampler2D uAtlas;

in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vParams;
flat in int vCode;
flat in vec4 vClip;

out vec4 fragColor;

const float PI = 3.14159265;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// 1 where the fill covers the pixel, 0 elsewhere.
float Fill(vec2 local, vec2 size, vec2 p, float amount, int method, int origin, bool clockwise) {
  if (amount >= 1.0) return 1.0;
  if (amount <= 0.0) return 0.0;
  if (method == 0) {
    float t = local.x / size.x;
    return (origin == 1 ? 1.0 - t : t) <= amount ? 1.0 : 0.0;
  }
  if (method == 1) {
    float t = local.y / size.y;
    return (origin == 1 ? 1.0 - t : t) <= amount ? 1.0 : 0.0;
  }
  // Radial: the angle swept from the origin's direction (0 bottom, 1 right, 2 top, 3 left).
  float originAngle = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
  float a = atan(p.y, p.x);
  float swept = clockwise ? originAngle - a : a - originAngle;
  swept = mod(swept, 2.0 * PI);
  return swept <= amount * 2.0 * PI ? 1.0 : 0.0;
}

float ShapeCoverage(int kind) {
  vec2 size = vParams.xy;
  vec2 halfSize = size * 0.5;
  vec2 p = vLocal - halfSize;
  float radius = vParams.z;
  float d;
  if (kind == 1) {
    d = RoundedBox(p, halfSize, min(radius, min(halfSize.x, halfSize.y)));
  } else if (kind == 2) {
    d = length(p) - min(halfSize.x, halfSize.y);
  } else if (kind == 3) {
    float outer = min(halfSize.x, halfSize.y);
    d = abs(length(p) - (outer - radius * 0.5)) - radius * 0.5;
  } else {
    d = RoundedBox(p, halfSize, 0.0);
  }
  // About one pixel of smoothing at the edge.
  int method = (vCode >> 3) & 3;
  int origin = (vCode >> 5) & 3;
  bool clockwise = ((vCode >> 7) & 1) != 0;
  return clamp(0.5 - d, 0.0, 1.0) * Fill(vLocal, size, p, vParams.w, method, origin, clockwise);
}

void main() {
  if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y || gl_FragCoord.x > vClip.z || gl_FragCoord.y > vClip.w)
    discard;
  int kind = vCode & 7;
  float coverage = kind == 4 ? texture(uAtlas, vLocal).r : ShapeCoverage(kind);
  if (coverage <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
