#version 300 es
// UI shapes: one quad over uRect (screen pixels, origin bottom-left), built from the vertex id.
uniform vec4 uRect;    // x, y, width, height
uniform vec2 uScreen;  // framebuffer size in pixels

void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 p = uRect.xy + corner * uRect.zw;
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
