#version 300 es
// UI shapes by signed distance (rectangle, rounded rectangle, circle, ring) with partial fills.
// Works from gl_FragCoord, whose origin (bottom-left, pixel centres at .5) matches the UI's, turned
// back by the shape's rotation into the frame of uRect.
precision highp float;

uniform vec4 uRect;      // x, y, width, height in pixels, before the rotation
uniform vec4 uRotation;  // the point turned about (x, y), then cos and sin of the angle (anticlockwise)
uniform vec4 uColor;     // straight alpha
uniform int uShape;      // 0 rectangle, 1 rounded rectangle, 2 circle, 3 ring
uniform float uRadius;   // corner radius (1), ring thickness (3), in pixels
uniform int uFillMethod; // 0 horizontal, 1 vertical, 2 radial
uniform float uFillAmount;
uniform int uFillOrigin;
uniform int uFillClockwise;

out vec4 fragColor;

const float PI = 3.14159265;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// 1 where the fill covers the pixel, 0 elsewhere.
float Fill(vec2 local, vec2 size, vec2 p) {
  if (uFillAmount >= 1.0) return 1.0;
  if (uFillAmount <= 0.0) return 0.0;
  if (uFillMethod == 0) {
    float t = local.x / size.x;
    return (uFillOrigin == 1 ? 1.0 - t : t) <= uFillAmount ? 1.0 : 0.0;
  }
  if (uFillMethod == 1) {
    float t = local.y / size.y;
    return (uFillOrigin == 1 ? 1.0 - t : t) <= uFillAmount ? 1.0 : 0.0;
  }
  // Radial: the angle swept from the origin's direction (0 bottom, 1 right, 2 top, 3 left).
  float originAngle = uFillOrigin == 0 ? -0.5 * PI : uFillOrigin == 1 ? 0.0 : uFillOrigin == 2 ? 0.5 * PI : PI;
  float a = atan(p.y, p.x);
  float swept = uFillClockwise != 0 ? originAngle - a : a - originAngle;
  swept = mod(swept, 2.0 * PI);
  return swept <= uFillAmount * 2.0 * PI ? 1.0 : 0.0;
}

void main() {
  vec2 size = uRect.zw;
  vec2 q = gl_FragCoord.xy - uRotation.xy;
  q = vec2(q.x * uRotation.z + q.y * uRotation.w, q.y * uRotation.z - q.x * uRotation.w);
  vec2 local = uRotation.xy + q - uRect.xy;
  vec2 p = local - size * 0.5;
  vec2 halfSize = size * 0.5;
  float d;
  if (uShape == 1) {
    d = RoundedBox(p, halfSize, min(uRadius, min(halfSize.x, halfSize.y)));
  } else if (uShape == 2) {
    d = length(p) - min(halfSize.x, halfSize.y);
  } else if (uShape == 3) {
    float outer = min(halfSize.x, halfSize.y);
    d = abs(length(p) - (outer - uRadius * 0.5)) - uRadius * 0.5;
  } else {
    d = RoundedBox(p, halfSize, 0.0);
  }
  // About one pixel of smoothing at the edge.
  float coverage = clamp(0.5 - d, 0.0, 1.0) * Fill(local, size, p);
  if (coverage <= 0.0) discard;
  fragColor = vec4(uColor.rgb, uColor.a * coverage);
}
