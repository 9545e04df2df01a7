// Camera settings, the registry of live cameras behind Main(), and the view/projection maths.
#include "engine/render/camera.h"

#include <algorithm>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/core/type_builder.h"
#include "engine/render/image_effect.h"

namespace engine {
namespace {
// Live cameras (between OnEnable and OnDisable), kept in scene order. Cameras are few, so a vector.
std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearColor", &Camera::clearColor)
      .Field("depth", &Camera::depth);
}

void Camera::OnEnable() {
  auto& live = LiveCameras();
  live.push_back(this);
  // Enabling is rare, so the scene walk that restores scene order happens here, not in Main().
  const Scene* scene = Owner().GetScene();
  if (!scene) return;
  const auto& objects = scene->Objects();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (Camera* c : live) {
      if (&c->Owner() == objects[i].get()) c->_sceneOrder = i;
    }
  }
  // Only one scene is live at a time in practice; ordering by scene first keeps the comparison well formed.
  std::stable_sort(live.begin(), live.end(), [](const Camera* a, const Camera* b) {
    const Scene* sa = a->Owner().GetScene();
    const Scene* sb = b->Owner().GetScene();
    if (sa != sb) return std::less<const Scene*>()(sa, sb);
    return a->_sceneOrder < b->_sceneOrder;
  });
}

void Camera::OnDisable() { std::erase(LiveCameras(), this); }

Camera* Camera::Main() {
  const auto& live = LiveCameras();
  for (Camera* c : live) {
    if (c->Owner().CompareTag("MainCamera")) return c;
  }
  return live.empty() ? nullptr : live.front();
}

void Camera::ImageEffects(std::vector<ImageEffect*>& out) const {
  out.clear();
  Owner().GetComponents(out);
}

glm::mat4 Camera::View() const {
  const Transform& t = GetTransform();
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::Projection(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

}  // namespace engine
