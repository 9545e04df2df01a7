// Position, rotation and scale of a scene object, local to its parent, with the world pose derived.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return *_owner; }

  glm::vec3 LocalPosition() const { return _localPosition; }
  void LocalPosition(const glm::vec3& p);
  glm::quat LocalRotation() const { return _localRotation; }
  void LocalRotation(const glm::quat& q);
  glm::vec3 LocalScale() const { return _localScale; }
  void LocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;
  void LocalEulerAngles(const glm::vec3& degrees);

  // World reads are kept until the next write to this transform or an ancestor (or a re-parenting),
  // computed with the same sums either way; a write costs no more than without the cache.
  // The kept answers inline: a flock reads every neighbour's position and heading each frame.
  glm::vec3 Position() const {
    if (!_parent) return _localPosition;
    return Cached(CACHE_POSITION) ? _worldPosition : ComputePosition();
  }
  void Position(const glm::vec3& p);
  glm::quat Rotation() const {
    if (!_parent) return _localRotation;
    return Cached(CACHE_ROTATION) ? _worldRotation : ComputeRotation();
  }
  void Rotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void EulerAngles(const glm::vec3& degrees);
  glm::vec3 LossyScale() const;
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // Turns to the world rotation q, then puts the world position at place(forward), forward being the new
  // rotation's: the transform ends bit for bit as after Rotation(q) and Position(place(Forward())), but in
  // one write (one version, one notification), the new world rotation, forward and position kept. A flock
  // turns and moves every bird each frame.
  template <class Place>
  void TurnThenMove(const glm::quat& q, Place&& place) {
    glm::quat local;
    glm::quat world;
    const glm::vec3 forward = Turned(q, local, world);
    WriteTurnAndMove(local, world, forward, place(forward));
  }

  glm::vec3 Forward() const { return Cached(CACHE_FORWARD) ? _worldForward : ComputeForward(); }
  // Position() and Forward() with one cache check when both are kept: a flock reads both of every
  // neighbour.
  void PositionAndForward(glm::vec3& position, glm::vec3& forward) const {
    constexpr unsigned both = CACHE_POSITION | CACHE_FORWARD;
    if (Version() == _cacheVersion && (_cacheBits & both) == both) {
      position = _parent ? _worldPosition : _localPosition;
      forward = _worldForward;
      return;
    }
    position = Position();
    forward = Forward();
  }
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  void Forward(const glm::vec3& direction);  // turns the object to look along direction

  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

  void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

  Transform* Parent() const { return _parent; }
  // Keeps the world pose by default, like moving a node in an editor.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Counts every re-parenting anywhere: a reader that keeps what hangs under what (physics) compares it to
  // notice a change above an object's own parent.
  static std::uint64_t ParentRevision() { return ParentRevisionCounter(); }
  std::size_t ChildCount() const { return _children.size(); }
  Transform* Child(std::size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
  const std::vector<Transform*>& Children() const { return _children; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  Transform& Root();

  // Grows on every write to this transform or an ancestor; lets physics notice teleports.
  // Inline for a root and its children (a flock under its group), the walk out of line for deeper ones.
  std::uint64_t Version() const {
    if (!_parent) return _version;
    if (!_parent->_parent) return _version > _parent->_version ? _version : _parent->_version;
    return ChainVersion();
  }

  // Told of every write to an observed transform or to one of its ancestors, so physics hears of a
  // move without looking at every collider. One observer per transform; null clears it.
  class Observer {
   public:
    virtual void TransformChanged(Transform& changed) = 0;

   protected:
    ~Observer() = default;
  };
  void SetObserver(Observer* observer);
  Observer* GetObserver() const { return _observer; }

 private:
  friend class SceneObject;
  friend class Scene;
  void Touch(unsigned keep = 0);  // keep: the cache bits the write cannot change
  void DetachFromParent();
  void NotifyObservers();
  void AddObservedBelow(int delta);
  // The world pose cache: valid while Version() equals the version it was filled at.
  enum CacheBit : unsigned {
    CACHE_MATRIX = 1,
    CACHE_INVERSE = 2,
    CACHE_POSITION = 4,
    CACHE_ROTATION = 8,
    CACHE_SCALE = 16,
    CACHE_FORWARD = 32
  };
  // The world position depends on the parent and the local position only, the rotation and forward on
  // the parent and the local rotation, the scale on the parent and the local scale.
  static constexpr unsigned KEPT_BY_MOVE = CACHE_ROTATION | CACHE_SCALE | CACHE_FORWARD;
  static constexpr unsigned KEPT_BY_TURN = CACHE_POSITION | CACHE_SCALE;
  static constexpr unsigned KEPT_BY_SCALE = CACHE_POSITION | CACHE_ROTATION | CACHE_FORWARD;
  // Inline: every world read of every bird's neighbours asks, and most answers are "kept".
  bool Cached(unsigned bit) const {
    const std::uint64_t v = Version();
    if (v != _cacheVersion) {
      _cacheVersion = v;
      _cacheBits = 0;
    }
    if (_cacheBits & bit) return true;
    _cacheBits |= bit;
    return false;
  }
  std::uint64_t ChainVersion() const;
  // Kept without claiming the entry, unlike Cached.
  bool Kept(unsigned bit) const { return Version() == _cacheVersion && (_cacheBits & bit) != 0; }
  // The world point of the local origin, as the world matrix would give it, without building that
  // matrix; false where the shortcut could differ from it in a bit (a zero, or values near overflow).
  bool OriginWithoutMatrix(glm::vec3& out) const;
  const glm::mat4& LocalToWorldKept() const;  // LocalToWorld without the copy
  const glm::mat4& WorldToLocalKept() const;  // WorldToLocal without the copy
  // The world position of a local one and back, a child's only: the sums of the position's read and write.
  glm::vec3 WorldPositionOf(const glm::vec3& local) const;
  glm::vec3 LocalPositionFor(const glm::vec3& world) const;
  // Each fills its cache entry, its bit already set by Cached.
  glm::vec3 ComputePosition() const;
  glm::quat ComputeRotation() const;
  glm::vec3 ComputeForward() const;
  // The local rotation a world turn to q stores, the world rotation and forward then read: the sums of
  // the setter and the reads.
  glm::vec3 Turned(const glm::quat& q, glm::quat& local, glm::quat& world) const;
  void WriteTurnAndMove(const glm::quat& local, const glm::quat& world, const glm::vec3& forward,
                        const glm::vec3& position);
  void Invalidate() { _version = ++VersionCounter(); }
  static std::uint64_t& VersionCounter();
  static std::uint64_t& ParentRevisionCounter();

  // In the order of a world read: the chain and the versions, then the local and kept world values, so a
  // flock's read of a neighbour's position and heading touches the first two cache lines only; the
  // matrices and the children come last.
  SceneObject* _owner;
  Transform* _parent = nullptr;
  std::uint64_t _version = 0;
  // Each world quantity is computed exactly as without the cache, then kept until the chain is written.
  mutable std::uint64_t _cacheVersion = ~std::uint64_t{0};
  mutable unsigned _cacheBits = 0;
  int _observedBelow = 0;  // observed transforms in this subtree, this one included
  Observer* _observer = nullptr;
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _localScale{1.0f};
  mutable glm::vec3 _worldPosition{0.0f};
  mutable glm::vec3 _worldForward{0.0f, 0.0f, 1.0f};
  mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 _worldScale{1.0f};
  std::vector<Transform*> _children;
  mutable glm::mat4 _worldMatrix{1.0f};
  mutable bool _worldMatrixSmall = true;  // every entry of the kept matrix small enough for the shortcut
  mutable glm::mat4 _worldInverse{1.0f};
};

}  // namespace engine
