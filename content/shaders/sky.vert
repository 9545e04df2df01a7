#version 300 es
// The sky: one triangle over the whole screen at the far plane, drawn where nothing else was. The
// view ray is linear across the screen, so it is worked out here and interpolated.
uniform mat3 uCameraRotation;  // camera axes in world space (columns: right, up, forward)
uniform vec2 uTanHalfFov;      // tan of half the horizontal and vertical field of view

out vec3 vRay;

void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vRay = uCameraRotation * vec3(p * uTanHalfFov, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
