// AirplaneTouchControl: a floating on-screen joystick that writes one or two virtual axes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/i_drag_handler.h"
#include "engine/ui/i_pointer_down_handler.h"
#include "engine/ui/i_pointer_up_handler.h"
#include "engine/ui/image.h"

namespace engine {
class VirtualAxis;
}

namespace Zephra {

class AirplaneTouchControl : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IDragHandler {
  ENGINE_COMPONENT(AirplaneTouchControl)

 public:
  enum class AxisOption {
    Both = 0,
    OnlyHorizontal = 1,
    OnlyVertical = 2,
  };

  AxisOption axesToUse = AxisOption::Both;
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";
  float Xsensitivity = 1.0f;
  float Ysensitivity = 1.0f;
  engine::Ref<engine::Image> baseImage;
  engine::Ref<engine::Image> handleImage;
  // Screen pixels the handle may move from the centre; also the drag that gives full output.
  float maxHandleDistance = 100.0f;

  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  // Only remembers where the pointer is, for pointers that are not touches (the mouse).
  void OnDrag(const engine::PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void CreateVirtualAxes();
  void UpdateVirtualAxes(engine::Vector3 value);

  bool m_UseX = false;
  bool m_UseY = false;
  std::shared_ptr<engine::VirtualAxis> m_HorizontalVirtualAxis;
  std::shared_ptr<engine::VirtualAxis> m_VerticalVirtualAxis;
  bool m_Dragging = false;
  int m_Id = -1;
  engine::Vector3 m_Center{0.0f, 0.0f, 0.0f};
  // The holding pointer's last position as the UI reported it; used when no touch has that id.
  engine::Vector2 _pointerPosition{0.0f, 0.0f};
};

}  // namespace Zephra

namespace engine {

template <class E>
struct EnumNames;

template <>
struct EnumNames<Zephra::AirplaneTouchControl::AxisOption> {
  static constexpr std::array<std::pair<Zephra::AirplaneTouchControl::AxisOption, const char*>, 3> values{{
      {Zephra::AirplaneTouchControl::AxisOption::Both, "Both"},
      {Zephra::AirplaneTouchControl::AxisOption::OnlyHorizontal, "OnlyHorizontal"},
      {Zephra::AirplaneTouchControl::AxisOption::OnlyVertical, "OnlyVertical"},
  }};
};

}  // namespace engine
