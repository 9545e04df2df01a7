// A camera: perspective settings, the main-camera lookup and the image effects on its object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

class ImageEffect;

class Camera : public Component {
  ENGINE_COMPONENT(Camera)

 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;  // ordering among cameras; only the main camera is drawn for now

  // The first live camera on an object tagged "MainCamera", else the first live camera; null when
  // there is none. "First" is scene order (object creation order), as for FindObjectOfType.
  static Camera* Main();

  // The image-effect components on this camera's object, in component order (enabled or not).
  void ImageEffects(std::vector<ImageEffect*>& out) const;

  // For the back ends: world to camera space (the object's pose, scale ignored) and a perspective
  // projection of the game's left-handed frame (+z into the screen) into GL clip space.
  glm::mat4 View() const;
  glm::mat4 Projection(float aspect) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::size_t _sceneOrder = 0;  // position among the live cameras' objects, refreshed on every enable
};

}  // namespace engine
