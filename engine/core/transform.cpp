// Transform maths: world pose from the parent chain.
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/rotation.h"
#include "engine/core/scene_object.h"

namespace engine {
// One counter serves all transforms, so a new write always gets a number above every earlier one.
// With separate counters, a child going from 2 to 3 under a parent at 9 would leave Version() at 9
// and the cached pose stale.
std::uint64_t& Transform::VersionCounter() {
  static std::uint64_t counter = 0;
  return counter;
}

std::uint64_t& Transform::ParentRevisionCounter() {
  static std::uint64_t counter = 0;
  return counter;
}

// A write of one local quantity keeps the world reads that do not depend on it (a move keeps the
// rotation, a turn the position): the values a recomputation would give, since none of their inputs
// changed. The new version is the newest of all, so it is the chain's version too.
void Transform::Touch(unsigned keep) {
  const bool current = keep != 0 && _cacheVersion == Version();
  _version = ++VersionCounter();
  if (current) {
    _cacheVersion = _version;
    _cacheBits &= keep;
  }
  if (_observedBelow > 0) NotifyObservers();
}

// Walks only the branches that hold observed transforms: ordinary writes pay one compare.
void Transform::NotifyObservers() {
  if (_observer) _observer->TransformChanged(*this);
  // An observer must not add or remove children of a transform being walked here, as that would
  // invalidate this loop.
  for (Transform* c : _children) {
    if (c->_observedBelow > 0) c->NotifyObservers();
  }
}

void Transform::AddObservedBelow(int delta) {
  // Each transform's count covers its whole subtree, so a change has to reach every ancestor up to
  // the root.
  for (Transform* t = this; t; t = t->_parent) t->_observedBelow += delta;
}

void Transform::SetObserver(Observer* observer) {
  // Counts change only between null and non-null; swapping one observer for another leaves them
  // alone.
  if ((_observer != nullptr) != (observer != nullptr)) AddObservedBelow(observer ? 1 : -1);
  _observer = observer;
}

// Every write bumps a version on the written transform, and the version is the largest on the chain,
// so any write to this transform or an ancestor (re-parenting included) makes it differ from the cache's.
std::uint64_t Transform::ChainVersion() const {
  std::uint64_t v = _version;
  for (const Transform* p = _parent; p; p = p->_parent) v = std::max(v, p->_version);
  return v;
}

void Transform::LocalPosition(const glm::vec3& p) {
  _localPosition = p;
  Touch(KEPT_BY_MOVE);
}
void Transform::LocalRotation(const glm::quat& q) {
  _localRotation = glm::normalize(q);
  Touch(KEPT_BY_TURN);
}
void Transform::LocalScale(const glm::vec3& s) {
  _localScale = s;
  Touch(KEPT_BY_SCALE);
}
glm::vec3 Transform::LocalEulerAngles() const { return engine::Rotation::ToEuler(_localRotation); }
void Transform::LocalEulerAngles(const glm::vec3& degrees) {
  LocalRotation(engine::Rotation::Euler(degrees));
}

namespace {
// Positions, scales and the parent's entries below this and a unit rotation keep every product of the
// world matrix's origin column finite (its entries stay below about 1e26).
constexpr float ORIGIN_LIMIT = 1e8f;
// Sums of magnitudes test them without branches; not-a-number or an overflow in a sum fails too.
bool EntriesBelowOriginLimit(const glm::mat4& m) {
  float entries = 0.0f;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) entries += std::fabs(m[c][r]);
  }
  return entries < ORIGIN_LIMIT;
}
}  // namespace

glm::mat4 Transform::LocalToWorld() const { return LocalToWorldKept(); }
const glm::mat4& Transform::LocalToWorldKept() const {
  if (Cached(CACHE_MATRIX)) return _worldMatrix;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  _worldMatrix = _parent ? _parent->LocalToWorld() * local : local;
  _worldMatrixSmall = EntriesBelowOriginLimit(_worldMatrix);
  return _worldMatrix;
}
glm::mat4 Transform::WorldToLocal() const { return WorldToLocalKept(); }
const glm::mat4& Transform::WorldToLocalKept() const {
  if (Cached(CACHE_INVERSE)) return _worldInverse;
  _worldInverse = glm::inverse(LocalToWorldKept());
  return _worldInverse;
}

[[gnu::always_inline]] inline glm::vec3 Transform::WorldPositionOf(const glm::vec3& local) const {
  return glm::vec3(_parent->LocalToWorldKept() * glm::vec4(local, 1.0f));
}
[[gnu::always_inline]] inline glm::vec3 Transform::LocalPositionFor(const glm::vec3& world) const {
  return _parent ? glm::vec3(_parent->WorldToLocalKept() * glm::vec4(world, 1.0f)) : world;
}
glm::vec3 Transform::ComputePosition() const {
  _worldPosition = WorldPositionOf(_localPosition);
  return _worldPosition;
}
void Transform::Position(const glm::vec3& p) {
  _localPosition = LocalPositionFor(p);
  Touch(KEPT_BY_MOVE);
}
// A parent turned by exactly nothing (a flock's group, any plain folder object) multiplies a rotation
// whose every component is a finite non-zero into itself, bit for bit: each product with one of its
// zeros is a zero, and adding a zero to a non-zero changes nothing. So does its inverse, whose zeros are
// negative. Where that holds the product is skipped, its division and sixteen products with it.
namespace {
[[gnu::always_inline]] inline bool IsIdentity(const glm::quat& q) {
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  return std::memcmp(&q, &identity, sizeof q) == 0;
}
// Per component, its magnitude's bits are neither a zero's nor an infinity's or a NaN's: one unsigned
// compare each and no branches, where testing for zero, then for a finite value, branched eight times.
[[gnu::always_inline]] inline bool FiniteNonZero(const glm::quat& q) {
  std::uint32_t bits[4];
  std::memcpy(bits, &q, sizeof bits);
  // As ints: clang (the browser build) rejects & on bools, meant here.
  const auto ok = [](std::uint32_t b) { return static_cast<int>((b & 0x7fffffffu) - 1u < 0x7f7fffffu); };
  return (ok(bits[0]) & ok(bits[1]) & ok(bits[2]) & ok(bits[3])) != 0;
}

// The stored local rotation of a world one under a parent turned by `turn`, and the world rotation of
// a local one.
[[gnu::always_inline]] inline glm::quat LocalRotationFor(const glm::quat& turn, const glm::quat& q) {
  if (IsIdentity(turn) && FiniteNonZero(q)) return glm::normalize(q);
  return glm::normalize(glm::inverse(turn) * q);
}
[[gnu::always_inline]] inline glm::quat WorldRotationOf(const glm::quat& turn, const glm::quat& local) {
  if (IsIdentity(turn) && FiniteNonZero(local)) return glm::normalize(local);
  return glm::normalize(turn * local);
}
[[gnu::always_inline]] inline glm::vec3 ForwardOf(const glm::quat& rotation) {
  return rotation * glm::vec3(0, 0, 1);
}
}  // namespace

glm::quat Transform::ComputeRotation() const {
  _worldRotation = WorldRotationOf(_parent->Rotation(), _localRotation);
  return _worldRotation;
}
void Transform::Rotation(const glm::quat& q) {
  _localRotation = _parent ? LocalRotationFor(_parent->Rotation(), q) : glm::normalize(q);
  Touch(KEPT_BY_TURN);
}

glm::vec3 Transform::Turned(const glm::quat& q, glm::quat& local, glm::quat& world) const {
  if (_parent) {
    const glm::quat turn = _parent->Rotation();
    local = LocalRotationFor(turn, q);
    world = WorldRotationOf(turn, local);
  } else {
    local = glm::normalize(q);
    world = local;
  }
  return ForwardOf(world);
}

// Touch's bookkeeping for a move and a turn at once, the kept reads filled before any observer hears.
void Transform::WriteTurnAndMove(const glm::quat& local, const glm::quat& world, const glm::vec3& forward,
                                 const glm::vec3& position) {
  _localRotation = local;
  _localPosition = LocalPositionFor(position);
  const bool current = _cacheVersion == Version();
  _version = ++VersionCounter();
  _cacheVersion = _version;
  _cacheBits = (current ? _cacheBits & KEPT_BY_MOVE & KEPT_BY_TURN : 0u) | CACHE_ROTATION | CACHE_FORWARD |
               CACHE_POSITION;
  _worldRotation = world;
  _worldForward = forward;
  _worldPosition = _parent ? WorldPositionOf(_localPosition) : _localPosition;
  if (_observedBelow > 0) NotifyObservers();
}
glm::vec3 Transform::EulerAngles() const { return engine::Rotation::ToEuler(Rotation()); }
void Transform::EulerAngles(const glm::vec3& degrees) { Rotation(engine::Rotation::Euler(degrees)); }
glm::vec3 Transform::LossyScale() const {
  if (!_parent) return _localScale;
  if (Cached(CACHE_SCALE)) return _worldScale;
  _worldScale = _parent->LossyScale() * _localScale;
  return _worldScale;
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  Position(p);
  Rotation(q);
}

// Kept like the other world reads: a flock reads each neighbour's heading many times a frame.
glm::vec3 Transform::ComputeForward() const {
  _worldForward = ForwardOf(Rotation());
  return _worldForward;
}
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
void Transform::Forward(const glm::vec3& direction) { Rotation(engine::Rotation::LookRotation(direction)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  // Physics poses a collider at its object's origin after every move: the matrix is then not kept,
  // and building it costs ten times what the origin's own column does.
  if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && !Kept(CACHE_MATRIX)) {
    glm::vec3 origin;
    if (OriginWithoutMatrix(origin)) return origin;
  }
  return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}

// The matrix's translation column is the same sums with or without the rest of the matrix: the local
// matrix's last column is (position, 1) whatever the rotation and scale (a negative zero made positive
// by the translate's sums), and the world's is the parent's matrix times it, summed in glm's order.
// The full path then multiplies the other columns by zero and adds them: that changes nothing unless a
// coordinate is zero (a zero's sign) or a column is not finite (zero times infinity), so those cases,
// and inputs large enough for any product to overflow, take the full path.
bool Transform::OriginWithoutMatrix(glm::vec3& out) const {
  // Positions, scales and the parent's entries below ORIGIN_LIMIT and a unit rotation keep every
  // product of the full path finite; the parent's entries are tested once, with its matrix. Plain
  // floats: glm's vector helpers cost several times as much here.
  const glm::vec3& lp = _localPosition;
  const glm::vec3& ls = _localScale;
  const glm::quat& lr = _localRotation;
  const float sizes = std::fabs(lp.x) + std::fabs(lp.y) + std::fabs(lp.z) + std::fabs(ls.x) +
                      std::fabs(ls.y) + std::fabs(ls.z);
  const float turn = std::fabs(lr.x) + std::fabs(lr.y) + std::fabs(lr.z) + std::fabs(lr.w);
  if (!(sizes < ORIGIN_LIMIT && turn < 4.0f)) return false;
  // The translate's sums make a negative zero positive.
  const float cx = lp.x + 0.0f;
  const float cy = lp.y + 0.0f;
  const float cz = lp.z + 0.0f;
  float x = cx;
  float y = cy;
  float z = cz;
  if (_parent) {
    const glm::mat4& m = _parent->LocalToWorldKept();
    if (!_parent->_worldMatrixSmall) return false;
    // glm's column sums, left to right.
    x = m[0].x * cx + m[1].x * cy + m[2].x * cz + m[3].x;
    y = m[0].y * cx + m[1].y * cy + m[2].y * cz + m[3].y;
    z = m[0].z * cx + m[1].z * cy + m[2].z * cz + m[3].z;
  }
  if (x == 0.0f || y == 0.0f || z == 0.0f) return false;
  out = glm::vec3(x, y, z);
  return true;
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(Rotation()) * d;
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
  // In Self space the delta is turned but not scaled: if Forward() is +X, a delta of (0, 0, 1)
  // moves one world unit along X.
  Position(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  glm::quat r = engine::Rotation::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the left multiplication below
    // turns about the world's.
    LocalRotation(_localRotation * r);
  } else {
    Rotation(r * Rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
  glm::quat r = engine::Rotation::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    LocalRotation(_localRotation * r);
  } else {
    Rotation(r * Rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  glm::vec3 d = worldPoint - Position();
  // A point at the object's own position gives no direction, so the rotation is kept.
  if (glm::dot(d, d) > 0.0f) Rotation(engine::Rotation::LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  Invalidate();  // the subtree's world poses change; no observer hears it, as before
  // Needs _parent, so it runs before the link is cleared. This transform keeps its own count,
  // which SetParent then adds to the new parent's chain.
  if (_observedBelow > 0) _parent->AddObservedBelow(-_observedBelow);
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // Refuse cycles: parenting under one's own descendant would detach a subtree from the scene.
  if (parent && (parent == this || parent->IsChildOf(*this))) return;
  glm::vec3 p = Position();
  glm::quat q = Rotation();
  glm::vec3 s = LossyScale();
  DetachFromParent();
  _parent = parent;
  ++ParentRevisionCounter();
  Invalidate();  // a root's cache must not outlive its becoming a child, whatever the writes below keep
  if (parent) parent->_children.push_back(this);
  if (parent && _observedBelow > 0) parent->AddObservedBelow(_observedBelow);
  if (worldPositionStays) {
    Position(p);
    Rotation(q);
    glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
    _localScale =
        glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
  }
  Touch();
  _owner->OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/A//B/" equals "A/B"; an empty path returns this transform.
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : current->_children) {
      if (c->Owner().Name() == name) {
        next = c;
        // The first child with the name wins and there is no going back: if only a second "A"
        // holds "B", "A/B" gives null.
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);  // NOLINT: the tree is mutable; constness is only of the query
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* p = this; p; p = p->_parent) {
    if (p == &other) return true;
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

}  // namespace engine
