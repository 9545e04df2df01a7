// The in-game inspector: the scene's object tree and, for the selected object, its components'
// registered fields with live values; booleans and numbers can be changed from the keyboard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/input/key.h"
#include "engine/render/gl/overlay_panel.h"

namespace engine {
class Component;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

// Keys (while it is open it takes these, and the game does not see them):
//   Up / Down        move in the focused pane (PageUp / PageDown: a page)
//   Tab              switch between the tree and the fields
//   Right / Left     in the tree: unfold / fold the selected object (Left on a folded one: its parent);
//                    in the fields: Left goes back to the tree
//   Return           in the tree: to the fields; on a boolean: toggle it
//   = (+) / -        change a number by 1 for integers, 0.1 for others; with Shift by ten times that
// Values are read again every Refresh, so they stay live. References show as scene paths.
class InspectorOverlay : public engine::OverlayPanel {
 public:
  static constexpr float FLOAT_STEP = 0.1f;
  static constexpr int SHIFT_FACTOR = 10;
  static constexpr int PAGE_ROWS = 10;

  enum class Pane { Tree, Fields };
  enum class RowKind { Component, Bool, Number, Other };

  struct TreeRow {
    engine::Ref<engine::SceneObject> object;
    int depth = 0;
    bool hasChildren = false;
    bool expanded = false;
    std::string label;  // name, with "(inactive)" for objects not active in the scene
  };

  struct FieldRow {
    RowKind kind = RowKind::Other;
    engine::Ref<engine::Component> component;
    int field = -1;  // index into the type's fields; -1 for the component's enabled flag
    std::string label;
    std::string value;  // as shown
    bool editable = false;
  };

  bool Visible() const { return _visible; }
  void Visible(bool on) { _visible = on; }
  void Toggle() { _visible = !_visible; }

  // Rebuilds both panes from the scene, keeping the selection on the same object when it still exists.
  // A scene seen for the first time opens on the object tagged "Player", when there is one. The
  // fields pane starts with the object's transform (read only), then each component.
  void Refresh(const engine::Scene* scene);

  const std::vector<TreeRow>& Tree() const { return _tree; }
  const std::vector<FieldRow>& Fields() const { return _fields; }
  int SelectedRow() const { return _selected; }
  engine::SceneObject* SelectedObject() const;
  int FieldCursor() const { return _fieldCursor; }
  Pane Focus() const { return _focus; }
  void Select(const engine::SceneObject& object);  // unfolds its ancestors

  // A key that went down; true when the inspector uses it (then the game should not see it).
  bool HandleKey(engine::Key key, bool shift);
  // The keys HandleKey may use, so that their releases can be kept from the game too.
  static bool IsInspectorKey(engine::Key key);

  // Told every edit as the script step that would make it ({"do": "set" | "enable", ...}).
  void SetEditListener(std::function<void(const nlohmann::json& step)> listener) {
    _onEdit = std::move(listener);
  }

  void Paint(engine::OverlayPainter& painter, int width, int height) override;

 private:
  void AddSubtree(const engine::SceneObject& object, int depth);
  void BuildFields(const engine::SceneObject& object);
  bool IsExpanded(const engine::SceneObject& object) const;
  void SetExpanded(const engine::SceneObject& object, bool on);
  void MoveCursor(int delta);
  bool Edit(int direction, bool shift);  // 0 toggles a boolean
  static std::string Display(const nlohmann::json& value);

  bool _visible = false;
  Pane _focus = Pane::Tree;
  std::vector<TreeRow> _tree;
  std::vector<FieldRow> _fields;
  std::vector<engine::Ref<engine::SceneObject>> _expanded;
  engine::Ref<engine::SceneObject> _selection;
  bool _openedOnPlayer = false;
  int _selected = 0;
  int _fieldCursor = 0;
  const engine::Scene* _scene = nullptr;
  std::function<void(const nlohmann::json&)> _onEdit;
};

}  // namespace game
