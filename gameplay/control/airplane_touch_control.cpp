// AirplaneTouchControl: the base appears under the finger, the handle follows it, the axes follow the drag.
#include "gameplay/control/airplane_touch_control.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/type_builder.h"
#include "engine/input/input.h"
#include "engine/input/virtual_axis.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/ui/rect_transform.h"

namespace Zephra {

// Turns a pointer drag into values for up to two virtual axes. Enabling creates and registers the
// axes, a pointer press fixes the centre and shows the images, and OnFrame then works out the drag
// from that centre on each frame until the release zeroes the axes. OnDrag only stores a position,
// so the axis values and the handle are updated in one place, OnFrame. Disabling takes the axis
// names out of the manager again.
ENGINE_REGISTER_COMPONENT(AirplaneTouchControl);

void AirplaneTouchControl::Describe(engine::TypeBuilder<AirplaneTouchControl>& type) {
  type.Field("axesToUse", &AirplaneTouchControl::axesToUse)
      .Field("horizontalAxisName", &AirplaneTouchControl::horizontalAxisName)
      .Field("verticalAxisName", &AirplaneTouchControl::verticalAxisName)
      .Field("Xsensitivity", &AirplaneTouchControl::Xsensitivity)
      .Field("Ysensitivity", &AirplaneTouchControl::Ysensitivity)
      .Field("baseImage", &AirplaneTouchControl::baseImage)
      .Field("handleImage", &AirplaneTouchControl::handleImage)
      .Field("maxHandleDistance", &AirplaneTouchControl::maxHandleDistance);
}

namespace {

engine::RectTransform* RectOf(engine::Image* image) {
  // Accepts null, so callers can pass the result of Ref::Get() straight in and test only the
  // returned pointer.
  return image ? image->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void AirplaneTouchControl::OnEnable() { CreateVirtualAxes(); }

void AirplaneTouchControl::CreateVirtualAxes() {
  // The choice is fixed here, at enabling; a later change of axesToUse has no effect on the flags
  // until the component is enabled again.
  m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
  m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
  if (m_UseX) {
    m_HorizontalVirtualAxis = std::make_shared<engine::VirtualAxis>(horizontalAxisName);
    engine::VirtualInputManager::RegisterVirtualAxis(m_HorizontalVirtualAxis);
  }
  if (m_UseY) {
    m_VerticalVirtualAxis = std::make_shared<engine::VirtualAxis>(verticalAxisName);
    engine::VirtualInputManager::RegisterVirtualAxis(m_VerticalVirtualAxis);
  }
}

void AirplaneTouchControl::UpdateVirtualAxes(engine::Vector3 value) {
  // The flag is tested besides the pointer because an axis made by an earlier enable stays in its
  // member when axesToUse has since excluded it.
  if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(value.x);
  if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(value.y);
}

void AirplaneTouchControl::OnPointerDown(const engine::PointerEventData& eventData) {
  m_Dragging = true;
  m_Id = eventData.pointerId;
  _pointerPosition = eventData.position;
  if (engine::Image* base = baseImage.Get()) {
    base->Enabled(true);
    engine::RectTransform* baseRect = RectOf(base);
    if (baseRect) baseRect->SetScreenPosition(eventData.position);
    if (engine::Image* handle = handleImage.Get()) {
      handle->Enabled(true);
      engine::RectTransform* handleRect = RectOf(handle);
      // The handle is placed after the base has moved, so it starts centred on the base's new
      // position.
      if (handleRect && baseRect) handleRect->SetScreenPosition(baseRect->ScreenPosition());
    }
  }
  // The centre comes from the event and not from the base, so the axes work without any images
  // set.
  m_Center = engine::Vector3(eventData.position.x, eventData.position.y, 0.0f);
}

void AirplaneTouchControl::OnDrag(const engine::PointerEventData& eventData) {
  if (m_Dragging && eventData.pointerId == m_Id) _pointerPosition = eventData.position;
}

void AirplaneTouchControl::OnFrame() {
  if (!m_Dragging) return;
  // A finger is read where the device reports it this frame; the mouse (or a scripted pointer) has
  // no touch of its id, so it is read where the UI last saw it.
  engine::Vector2 p = _pointerPosition;
  engine::Touch touch;
  if (engine::Input::FindTouch(m_Id, touch)) p = touch.position;

  const engine::Vector3 d(p.x - m_Center.x, p.y - m_Center.y, 0.0f - m_Center.z);
  const float length = glm::length(d);
  // With maxHandleDistance at 100, a drag of 50 pixels gives 50 / 100.01, about 0.5, and one of
  // 300 is capped at 1. The added 0.01 keeps the divisor above zero when the distance is set to 0.
  const float f = std::min(length / (maxHandleDistance + 0.01f), 1.0f);
  // A press without movement has length 0; dividing by it would put NaN into the axes.
  const engine::Vector3 n = length > 0.0f ? d / length : engine::Vector3(0.0f);
  // Screen y grows upwards, so a drag upwards reads negative.
  UpdateVirtualAxes(engine::Vector3(f * n.x * Xsensitivity, -(f * n.y * Ysensitivity), 0.0f));

  engine::Vector3 h = d;
  // Past the limit the handle stays on the rim in the drag's direction: a drag of (300, 400) with
  // a limit of 100 puts it at (60, 80).
  if (length > maxHandleDistance) h = n * maxHandleDistance;
  if (engine::RectTransform* handleRect = RectOf(handleImage.Get())) {
    handleRect->SetLocalPositionInParent(engine::Vector2(h.x, h.y));
  }
}

void AirplaneTouchControl::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
  m_Id = -1;
  m_Dragging = false;
  // OnFrame writes nothing once m_Dragging is false, so the zero has to be written here.
  UpdateVirtualAxes(engine::Vector3(0.0f));
  if (engine::Image* base = baseImage.Get()) {
    base->Enabled(false);
    if (engine::Image* handle = handleImage.Get()) handle->Enabled(false);
  }
}

void AirplaneTouchControl::OnDisable() {
  // Both names go whatever axesToUse says, also an axis of that name that someone else registered.
  if (engine::VirtualInputManager::AxisExists(horizontalAxisName)) {
    engine::VirtualInputManager::UnRegisterVirtualAxis(horizontalAxisName);
  }
  if (engine::VirtualInputManager::AxisExists(verticalAxisName)) {
    engine::VirtualInputManager::UnRegisterVirtualAxis(verticalAxisName);
  }
}

}  // namespace Zephra
