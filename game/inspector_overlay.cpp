// Inspector panes built from the scene and the component registry; edits go through the fields' own readers.
#include "game/inspector_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/gl/overlay_painter.h"

namespace game {
namespace {

using Json = nlohmann::json;

// The scene is walked through const references, but rows and the selection keep non-const objects
// so that Edit can change them. The cast is valid only because it is used on objects that were not
// themselves created const.
engine::SceneObject* Mutable(const engine::SceneObject& object) {
  return const_cast<engine::SceneObject*>(&object);
}

// Four significant digits, for display only: 9.9100004 shows as 9.91 and 12345.6 as 1.235e+04.
// Edit reads the value afresh from the component, so this rounding never gets into an edit.
void AppendNumber(std::string& out, double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  out += buffer;
}

}  // namespace

std::string InspectorOverlay::Display(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Integers are tested before is_number, which is true for them as well; otherwise 123456 would
  // be shown as 1.235e+05.
  if (value.is_number_integer() || value.is_number_unsigned()) return std::to_string(value.get<long long>());
  if (value.is_number()) {
    std::string out;
    AppendNumber(out, value.get<double>());
    return out;
  }
  if (value.is_string()) return value.get<std::string>();
  // Elements go through Display again, so nested arrays work and each number is formatted by its
  // own kind: [1, 2.5] gives "[1, 2.5]".
  if (value.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out += ", ";
      out += Display(value[i]);
    }
    return out + "]";
  }
  // Only objects and other rare kinds get here. The replace handler keeps bad UTF-8 in a value
  // from throwing while the pane is being built.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool InspectorOverlay::IsExpanded(const engine::SceneObject& object) const {
  for (const auto& ref : _expanded) {
    if (ref.Get() == &object) return true;
  }
  return false;
}

void InspectorOverlay::SetExpanded(const engine::SceneObject& object, bool on) {
  // The old entry is removed whether the object is being opened or closed, so opening twice does
  // not store it twice. Refs that no longer hold an object are dropped in the same pass, which
  // keeps the list from growing.
  std::erase_if(_expanded,
                [&](const engine::Ref<engine::SceneObject>& r) { return !r || r.Get() == &object; });
  if (on) _expanded.emplace_back(Mutable(object));
}

// Adds the object and then, if it is open, its children, so _tree ends up in the order it is
// drawn, with each parent above its own rows. Children of a closed object get no row and so cannot
// be found as the selection.
void InspectorOverlay::AddSubtree(const engine::SceneObject& object, int depth) {
  if (object.IsDestroyed()) return;
  const auto& children = object.GetTransform().Children();
  TreeRow row;
  row.object = Mutable(object);
  row.depth = depth;
  row.hasChildren = !children.empty();
  // An object may be marked open without having children; it then counts as closed here and is
  // drawn without a fold mark.
  row.expanded = row.hasChildren && IsExpanded(object);
  row.label = object.Name();
  // Paint recognises an inactive object by the closing bracket of this suffix, so the two must be
  // changed together.
  if (!object.ActiveInHierarchy()) row.label += "  (inactive)";
  _tree.push_back(std::move(row));
  if (!_tree.back().expanded) return;
  for (const engine::Transform* child : children) AddSubtree(child->Owner(), depth + 1);
}

// Rebuilds both panes from the live scene. The selection is kept by object and not by row number,
// so it stays put when rows appear or vanish above it. Call it after any change to the tree, the
// open set or a field's value.
void InspectorOverlay::Refresh(const engine::Scene* scene) {
  if (scene != _scene) {
    // A new scene: nothing of the old one is left to keep.
    _scene = scene;
    _expanded.clear();
    _selection = nullptr;
    _openedOnPlayer = false;
    _selected = 0;
    _fieldCursor = 0;
  }
  _tree.clear();
  _fields.clear();
  if (!scene) return;
  if (!_selection && !_openedOnPlayer) {
    // A new scene opens on the player's aeroplane, the object one usually wants to look at.
    _openedOnPlayer = true;
    for (const auto& object : scene->Objects()) {
      if (!object->IsDestroyed() && object->CompareTag("Player")) {
        // Its parents have to be open before AddSubtree runs below, or the player would have no
        // row and the selection would fall back to the first one.
        for (const engine::SceneObject* p = object->Parent(); p; p = p->Parent()) SetExpanded(*p, true);
        _selection = object.get();
        break;
      }
    }
  }
  for (const engine::SceneObject* root : scene->Roots()) AddSubtree(*root, 0);
  if (_tree.empty()) return;

  int found = -1;
  for (std::size_t i = 0; i < _tree.size() && _selection; ++i) {
    if (_tree[i].object.Get() == _selection.Get()) found = static_cast<int>(i);
  }
  // If the selected object has no row any more, the cursor stays at its old row number, cut to the
  // new length: row 9 of a tree that now has 6 rows becomes row 5. Whatever stands there becomes
  // the selection.
  _selected = found >= 0 ? found : std::clamp(_selected, 0, static_cast<int>(_tree.size()) - 1);
  _selection = _tree[static_cast<std::size_t>(_selected)].object;
  if (engine::SceneObject* object = _selection.Get()) BuildFields(*object);
  // The field list may have become shorter too; the cursor is 0 when it is empty, since clamp
  // needs an upper bound that is not below the lower.
  _fieldCursor = _fields.empty() ? 0 : std::clamp(_fieldCursor, 0, static_cast<int>(_fields.size()) - 1);
}

void InspectorOverlay::BuildFields(const engine::SceneObject& object) {
  // The transform is no registered component; shown for reading, local values as scene files hold them.
  const engine::Transform& transform = object.GetTransform();
  FieldRow title;
  title.kind = RowKind::Component;
  title.label = "Transform";
  _fields.push_back(std::move(title));
  const auto vec = [](const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); };
  const std::pair<const char*, Json> transformRows[] = {
      {"localPosition", vec(transform.LocalPosition())},
      {"localRotation", vec(transform.LocalEulerAngles())},
      {"localScale", vec(transform.LocalScale())},
      {"position", vec(transform.Position())},
  };
  // These rows name no component, and Edit gives up without one, which keeps the transform
  // read-only.
  for (const auto& [name, value] : transformRows) {
    FieldRow row;
    row.label = name;
    row.value = Display(value);
    _fields.push_back(std::move(row));
  }

  for (const auto& component : object.Components()) {
    if (component->IsDestroyed()) continue;
    FieldRow header;
    header.kind = RowKind::Component;
    header.component = component.get();
    header.label = component->TypeName();
    _fields.push_back(std::move(header));

    FieldRow enabled;
    // Every component gets this row, even one the registry does not know. It has no index into the
    // type's fields; Edit takes a negative field to mean this toggle.
    enabled.kind = RowKind::Bool;
    enabled.component = component.get();
    enabled.label = "enabled";
    enabled.value = component->Enabled() ? "true" : "false";
    enabled.editable = true;
    _fields.push_back(std::move(enabled));

    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Of(*component);
    if (!type) continue;
    for (std::size_t i = 0; i < type->fields.size(); ++i) {
      const engine::FieldInfo& info = type->fields[i];
      // A field without a writer cannot be turned into JSON, so it gets no row.
      if (!info.write) continue;
      Json value;
      info.write(*component, value);
      FieldRow row;
      row.kind = value.is_boolean() ? RowKind::Bool : value.is_number() ? RowKind::Number : RowKind::Other;
      row.component = component.get();
      // The index into type->fields, not the row number. With fields 0, 1 and 2 where 1 has no
      // writer, the two rows carry 0 and 2, and Edit needs those to find the right field.
      row.field = static_cast<int>(i);
      row.label = info.name;
      row.value = Display(value);
      // Edit calls info.read without testing it, so a row may be editable only if a reader exists.
      row.editable = row.kind != RowKind::Other && static_cast<bool>(info.read);
      _fields.push_back(std::move(row));
    }
  }
}

engine::SceneObject* InspectorOverlay::SelectedObject() const { return _selection.Get(); }

// Opens the parents first, so that Refresh finds a row for the object and keeps it as the
// selection. The object itself is not opened.
void InspectorOverlay::Select(const engine::SceneObject& object) {
  for (const engine::SceneObject* p = object.Parent(); p; p = p->Parent()) SetExpanded(*p, true);
  _selection = Mutable(object);
  _fieldCursor = 0;
  Refresh(_scene);
}

// HandleKey asks this first, so a key added to its switch does nothing until it is listed here as
// well.
bool InspectorOverlay::IsInspectorKey(engine::Key key) {
  using engine::Key;
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
    case Key::Tab:
    case Key::Return:
    case Key::KeypadEnter:
    case Key::Equals:
    case Key::Minus:
    case Key::PageUp:
    case Key::PageDown:
      return true;
    default:
      return false;
  }
}

// The cursor stops at both ends and does not wrap. In the tree pane only the fields are rebuilt,
// because moving the selection changes no tree row.
void InspectorOverlay::MoveCursor(int delta) {
  if (_focus == Pane::Tree) {
    if (_tree.empty()) return;
    _selected = std::clamp(_selected + delta, 0, static_cast<int>(_tree.size()) - 1);
    _selection = _tree[static_cast<std::size_t>(_selected)].object;
    _fieldCursor = 0;
    _fields.clear();
    if (engine::SceneObject* object = _selection.Get()) BuildFields(*object);
  } else if (!_fields.empty()) {
    _fieldCursor = std::clamp(_fieldCursor + delta, 0, static_cast<int>(_fields.size()) - 1);
  }
}

bool InspectorOverlay::HandleKey(engine::Key key, bool shift) {
  using engine::Key;
  // While the inspector is visible its keys are always reported as handled, even when they change
  // nothing, such as Up on the first row. While it is hidden, every key is left to others.
  if (!_visible || !IsInspectorKey(key)) return false;
  switch (key) {
    case Key::Up:
      MoveCursor(-1);
      break;
    case Key::Down:
      MoveCursor(1);
      break;
    case Key::PageUp:
      MoveCursor(-PAGE_ROWS);
      break;
    case Key::PageDown:
      MoveCursor(PAGE_ROWS);
      break;
    case Key::Tab:
      _focus = _focus == Pane::Tree ? Pane::Fields : Pane::Tree;
      break;
    case Key::Right:
    case Key::Left: {
      if (_focus == Pane::Fields) {
        if (key == Key::Left) _focus = Pane::Tree;
        break;
      }
      engine::SceneObject* object = _selection.Get();
      if (!object) break;
      if (key == Key::Right) {
        SetExpanded(*object, true);
      } else if (IsExpanded(*object)) {
        SetExpanded(*object, false);
      } else if (const engine::SceneObject* parent = object->Parent()) {
        // Left on a closed object goes to its parent. Select refreshes by itself, so the common
        // Refresh below is skipped.
        Select(*parent);
        break;
      }
      Refresh(_scene);
      break;
    }
    case Key::Return:
    case Key::KeypadEnter:
      if (_focus == Pane::Tree) {
        _focus = Pane::Fields;
      } else {
        Edit(0, shift);
      }
      break;
    case Key::Equals:
      Edit(1, shift);
      break;
    case Key::Minus:
      Edit(-1, shift);
      break;
    default:
      break;
  }
  return true;
}

// Direction 0 toggles, and 1 or -1 steps a number up or down. A direction that does not fit the
// row's kind returns false and changes nothing, so Enter leaves numbers alone and +/- leave
// booleans alone.
bool InspectorOverlay::Edit(int direction, bool shift) {
  if (_focus != Pane::Fields || _fields.empty()) return false;
  FieldRow& row = _fields[static_cast<std::size_t>(_fieldCursor)];
  engine::Component* component = row.component.Get();
  // The component may have gone since the row was built, and _scene is dereferenced further down,
  // so both are tested before anything is touched.
  if (!component || !row.editable || !_scene) return false;
  const std::string path = component->Owner().Path() + "#" + component->TypeName();

  if (row.field < 0) {
    if (direction != 0) return false;
    component->Enabled(!component->Enabled());
    if (_onEdit) _onEdit(Json{{"do", "enable"}, {"path", path}, {"enabled", component->Enabled()}});
  } else {
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Of(*component);
    // Tested again because the type is looked up anew and the index was stored when the row was
    // built.
    if (!type || row.field >= static_cast<int>(type->fields.size())) return false;
    const engine::FieldInfo& info = type->fields[static_cast<std::size_t>(row.field)];
    Json value;
    // Starts from the component's present value, not the row's text, which is rounded and may be
    // old.
    info.write(*component, value);
    if (value.is_boolean()) {
      if (direction != 0) return false;
      value = !value.get<bool>();
    } else if (value.is_number_integer() || value.is_number_unsigned()) {
      if (direction == 0) return false;
      value = value.get<long long>() + static_cast<long long>(direction) * (shift ? SHIFT_FACTOR : 1);
    } else if (value.is_number()) {
      if (direction == 0) return false;
      const double step = static_cast<double>(FLOAT_STEP) * (shift ? SHIFT_FACTOR : 1);
      // Through float, as the field keeps it, so the step shows as 9.91 and not 9.9100004.
      value = static_cast<double>(static_cast<float>(value.get<double>() + direction * step));
    } else {
      return false;
    }
    engine::LoadContext context(const_cast<engine::Scene&>(*_scene), "inspector");
    std::string error;
    // The new value goes in through the field's own reader, which may refuse it. A refusal is
    // logged, and neither _onEdit nor Refresh runs, so listeners hear only of edits that were
    // accepted.
    if (!info.read(*component, value, context, error)) {
      engine::Log::Warning("Inspector: " + std::string(component->TypeName()) + "." + info.name + ": " +
                           error);
      return false;
    }
    if (_onEdit) _onEdit(Json{{"do", "set"}, {"path", path}, {"field", info.name}, {"value", value}});
  }
  // Refresh clears _fields, so row is a dangling reference from here on and must not be used after
  // this call.
  Refresh(_scene);
  return true;
}

// Positions are measured from the bottom edge: y starts near the window's height and falls with
// each row, so a row's bar is filled from y - row upwards.
void InspectorOverlay::Paint(engine::OverlayPainter& painter, int width, int height) {
  if (!_visible) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // A window 720 high gives text of 16 and rows of 21.6; 1080 would give 24 and is held at 22.
  const float text = std::clamp(h / 45.0f, 12.0f, 22.0f);
  const float row = text * 1.35f;
  const float margin = 10.0f;
  const float top = h - margin;
  const float treeWidth = std::min(w * 0.32f, 420.0f);
  const float fieldsX = margin + treeWidth + margin;
  const float fieldsWidth = std::min(w - fieldsX - margin, 620.0f);
  const engine::Color panel{0.05f, 0.06f, 0.08f, 0.82f};
  const engine::Color focusBar{0.35f, 0.65f, 1.0f, 0.35f};
  const engine::Color cursorBar{0.35f, 0.65f, 1.0f, 0.18f};
  const engine::Color plain{0.92f, 0.94f, 0.96f, 1.0f};
  const engine::Color dim{0.6f, 0.64f, 0.7f, 1.0f};
  const engine::Color header{1.0f, 0.78f, 0.35f, 1.0f};
  const engine::Color editable{0.55f, 0.9f, 0.6f, 1.0f};

  // Title, then as many rows as fit, scrolled so the cursor stays in view.
  const float titleHeight = row * 1.6f;
  const float bodyTop = top - titleHeight;
  // At 720 high the body starts at 675.44, so (675.44 - 10) / 21.6 = 30.8 gives 30 whole rows. A
  // very low window still gets one row.
  const int rows = std::max(1, static_cast<int>((bodyTop - margin) / row));
  const auto panelHeight = [&](std::size_t count) {
    return titleHeight + static_cast<float>(std::min(rows, std::max(1, static_cast<int>(count)))) * row +
           margin * 0.5f;
  };
  const float treeHeight = panelHeight(_tree.size());
  const float fieldsHeight = panelHeight(_fields.size());
  painter.FillRect({margin, top - treeHeight, treeWidth, treeHeight}, panel);
  painter.FillRect({fieldsX, top - fieldsHeight, fieldsWidth, fieldsHeight}, panel);
  painter.DrawText("Objects", margin + 8.0f, top - 4.0f, text, _focus == Pane::Tree ? header : dim,
                   treeWidth - 16.0f);
  painter.DrawText(
      "Fields   Tab pane  Up/Down move  Left/Right fold  Enter toggle  +/- change (Shift x10)  F1 close",
      fieldsX + 8.0f, top - 4.0f, text * 0.85f, _focus == Pane::Fields ? header : dim, fieldsWidth - 16.0f);

  const auto firstRow = [rows](int cursor, int count) {
    // Keeps the cursor about halfway down. With 30 rows out of 100, cursor 50 starts the view at
    // 35, cursor 5 at 0 and cursor 95 at 70, so no empty rows show at the end. The inner max keeps
    // clamp's upper bound from going below 0 when everything fits.
    return std::clamp(cursor - rows / 2, 0, std::max(0, count - rows));
  };
  const int treeFirst = firstRow(_selected, static_cast<int>(_tree.size()));
  for (int i = treeFirst; i < static_cast<int>(_tree.size()) && i < treeFirst + rows; ++i) {
    const TreeRow& r = _tree[static_cast<std::size_t>(i)];
    const float y = bodyTop - static_cast<float>(i - treeFirst) * row;
    if (i == _selected) {
      // The bar is filled before the text so that it lies behind it. The tree keeps a paler bar
      // while the other pane has the focus, showing whose fields are listed.
      painter.FillRect({margin, y - row, treeWidth, row}, _focus == Pane::Tree ? focusBar : cursorBar);
    }
    const float x = margin + 8.0f + static_cast<float>(r.depth) * text;
    const char* fold = !r.hasChildren ? "  " : r.expanded ? "- " : "+ ";
    painter.DrawText(fold, x, y - row * 0.12f, text, dim, text);
    // The last argument is the room left up to 8 short of the pane's right edge, so it shrinks as
    // the depth pushes the label to the right.
    painter.DrawText(r.label, x + text, y - row * 0.12f, text, r.label.ends_with(")") ? dim : plain,
                     treeWidth - (x - margin) - text - 8.0f);
  }

  const int fieldFirst = firstRow(_fieldCursor, static_cast<int>(_fields.size()));
  const float labelWidth = fieldsWidth * 0.42f;
  for (int i = fieldFirst; i < static_cast<int>(_fields.size()) && i < fieldFirst + rows; ++i) {
    const FieldRow& r = _fields[static_cast<std::size_t>(i)];
    const float y = bodyTop - static_cast<float>(i - fieldFirst) * row;
    // Unlike the tree, this pane shows its cursor only while it has the focus.
    if (i == _fieldCursor && _focus == Pane::Fields)
      painter.FillRect({fieldsX, y - row, fieldsWidth, row}, focusBar);
    if (r.kind == RowKind::Component) {
      painter.DrawText(r.label, fieldsX + 8.0f, y - row * 0.12f, text, header, fieldsWidth - 16.0f);
      continue;
    }
    painter.DrawText(r.label, fieldsX + 8.0f + text, y - row * 0.12f, text, dim, labelWidth - text);
    painter.DrawText(r.value, fieldsX + 8.0f + labelWidth, y - row * 0.12f, text,
                     r.editable ? editable : plain, fieldsWidth - labelWidth - 16.0f);
  }
}

}  // namespace game
