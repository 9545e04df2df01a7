#version 300 es
// Meshes: world-space position, normal and colour for per-pixel lighting in lit.frag.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;  // inverse transpose of the model matrix's upper 3x3
uniform mat4 uViewProjection;
uniform vec4 uColor;  // renderer colour times material "_Color"

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor * uColor;
  gl_Position = uViewProjection * world;
}
