#version 300 es
// Trails: ribbon vertices already facing the camera, in world space, with their colour.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;

uniform mat4 uViewProjection;

out vec3 vWorldPosition;
out vec4 vColor;

void main() {
  vWorldPosition = aPosition;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
