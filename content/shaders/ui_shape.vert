#version 300 es
// UI shapes: one quad over uRect (screen pixels, origin bottom-left), built from the vertex id and
// turned by uRotation about its point.
uniform vec4 uRect;      // x, y, width, height
uniform vec2 uScreen;    // framebuffer size in pixels
uniform vec4 uRotation;  // the point turned about (x, y), then cos and sin of the angle (anticlockwise)

void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 p = uRect.xy + corner * uRect.zw - uRotation.xy;
  p = uRotation.xy + vec2(p.x * uRotation.z - p.y * uRotation.w, p.x * uRotation.w + p.y * uRotation.z);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
