// PhysicsWorld on Bullet: the public face, the world's lifetime and the registration of components.
#include <atomic>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {
using namespace physics_detail;

namespace {

// The newest world that is still alive in the usual nesting; each world remembers the one it
// displaced.
PhysicsWorld* g_current = nullptr;
std::atomic<std::uint64_t> g_bulletAllocations{0};

// Counts calls, not bytes, and freeing never lowers it. Relaxed order is enough because the number
// is a statistic and no other memory depends on it.
void* CountingAlloc(std::size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }

// Bullet's allocator is global to the process, so the static makes this happen once however many
// worlds are made. It has to come before Bullet's first allocation, or a block from the old
// allocator would end up in CountingFree.
void InstallAllocationCounter() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    return true;
  }();
  (void)installed;
}

}  // namespace

// Triggers never reach the narrow phase: their overlaps are tested on the shapes after the step.
void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
  // For proxies made by a Bullet collision world the client object is the collision object itself,
  // which is why the cast holds. One side without contact response is enough to skip the pair.
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet keeps pointers to these parts without owning them, so they must outlive both worlds. The
// two worlds share the dispatcher and configuration, but each has its own broadphase, and the
// trigger world gets no solver.
PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : self(owner),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      triggerWorld(&dispatcher, &triggerBroadphase, &config) {
  world.setGravity(ToBt(Physics::DEFAULT_GRAVITY));
  // Bullet then refreshes the bounding boxes of active objects only, so whoever moves an inactive
  // one must update its box explicitly.
  world.setForceUpdateAllAabbs(false);
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static triggers never pair with one another: their tree is only walked, never searched for pairs.
  triggerWorld.getPairCache()->setOverlapFilterCallback(&filter);
  // With this set, inserting or moving a proxy does not look for pairs on the spot; the search is
  // left to the broadphase's pair calculation.
  triggerBroadphase.m_deferedcollide = true;
  dispatcher.setNearCallback(&NearCallback);
  // Bullet's dispatcher passes over a pair in which neither object is active, so the probes are
  // kept from ever falling asleep.
  probeA.forceActivationState(DISABLE_DEACTIVATION);
  probeB.forceActivationState(DISABLE_DEACTIVATION);
  layerRevision = Physics::LayerMatrixRevision();
  // Starting capacities, not limits: they spare the first steps from growing the lists, which may
  // still grow beyond them.
  colliders.reserve(256);
  bodies.reserve(128);
  points.reserve(256);
  current.reserve(128);
  open.reserve(128);
  events.reserve(128);
  recipients.reserve(32);
  candidates.reserve(128);
  scratch.contacts.reserve(16);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& node : nodes) {
    // The transforms can outlive this world and would otherwise go on notifying nodes that are
    // gone.
    if (node->transform) node->transform->SetObserver(nullptr);
  }
  for (auto& rec : colliders) {
    if (rec->collider) {
      // With the back pointers cleared, a component that outlives the world finds `_world` null in
      // OnDisable and does not call into it.
      rec->collider->_world = nullptr;
      rec->collider->_handle = nullptr;
    }
    // `home` is whichever Bullet world holds the object. Everything is taken out before the
    // records are cleared below, since Bullet would otherwise be left with pointers to freed
    // objects.
    if (rec->inWorld) rec->home->removeCollisionObject(rec->object.get());
    rec->inWorld = false;
  }
  for (auto& br : bodies) {
    if (br->body) {
      br->body->_world = nullptr;
      br->body->_handle = nullptr;
    }
    if (br->inWorld) world.removeRigidBody(br->rb.get());
    br->inWorld = false;
  }
  colliders.clear();
  bodies.clear();
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  // A handle means the collider already has a record, here or in another world, so adding it twice
  // changes nothing.
  if (c._handle) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->transform = &c.GetTransform();
  c._world = &self;
  c._handle = rec.get();
  Observe(*rec, c.GetTransform());
  colliders.push_back(std::move(rec));
  // Room is made while adding so that later pushes need not allocate. `resized`, for one, holds a
  // record at most once, so one slot per collider is enough.
  resized.reserve(colliders.size());
  hits.reserve(colliders.size());
  riders.reserve(colliders.size());
  candidates.reserve(colliders.size() + bodies.size());
  // No Bullet object is made here; the flag leaves that to the next flush.
  structureDirty = true;
}

// Queued once until the next look; a compound's part is re-read with its body anyway.
void PhysicsWorld::Impl::ColliderResized(Collider& c) {
  auto* rec = static_cast<ColliderRecord*>(c._handle);
  if (!rec || rec->resizeQueued) return;
  rec->resizeQueued = true;
  resized.push_back(rec);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  // The handle is read before it is cleared. The record itself stays in `colliders` with a null
  // collider until a flush, so code that walks the list must test for null. A second call finds no
  // record and only raises the flags.
  auto* rec = static_cast<ColliderRecord*>(c._handle);
  c._world = nullptr;
  c._handle = nullptr;
  if (rec) {
    Unobserve(*rec);
    GridRemove(*rec);  // the grid hands its colliders out without looking at their records
    rec->collider = nullptr;
    // The record may go at the next flush: the queue must not keep it.
    if (rec->resizeQueued) std::erase(resized, rec);
    rec->resizeQueued = false;
  }
  structureDirty = true;
  layerIndexDirty = true;  // the index must not hand out the component any more
}

void PhysicsWorld::Impl::AddBody(RigidBody& b) {
  if (b._handle) return;
  auto br = std::make_unique<BodyRecord>();
  br->body = &b;
  br->transform = &b.GetTransform();
  b._world = &self;
  b._handle = br.get();
  bodies.push_back(std::move(br));
  structureDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& b) {
  auto* br = static_cast<BodyRecord*>(b._handle);
  b._world = nullptr;
  b._handle = nullptr;
  // Only the link to the component is cut: the record keeps its Bullet body for now, so whoever
  // walks `bodies` must expect a null `body`.
  if (br) br->body = nullptr;
  structureDirty = true;
}

PhysicsWorld::PhysicsWorld() : _previous(g_current) {
  // Must precede the Impl, whose Bullet members may allocate as they are built.
  InstallAllocationCounter();
  _impl = std::make_unique<Impl>(*this);
  g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Leaves the engine's list first, so the engine cannot call a world whose Impl is gone.
  if (Engine* engine = Engine::Current()) engine->RemoveSystem(this);
  _impl.reset();
  // Worlds nest: if B is made while A is current, destroying B makes A current again. A world that
  // is not current leaves the pointer alone.
  if (g_current == this) g_current = _previous;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

Vector3 PhysicsWorld::Gravity() const { return FromBt(_impl->world.getGravity()); }

void PhysicsWorld::Gravity(const Vector3& g) {
  // Bodies that ignore gravity carry Bullet's flag for it, so only the others change.
  _impl->world.setGravity(ToBt(g));
  for (auto& br : _impl->bodies) {
    // Kinematic bodies and those that ignore gravity are not woken, as the change does not concern
    // them.
    if (br->inWorld && br->useGravity && !br->kinematic) br->rb->activate(true);
  }
}

void PhysicsWorld::StepPhysics(float dt) { _impl->Step(dt); }

void PhysicsWorld::SceneUnloading(Scene&) {
  // The flag stays up until SceneLoaded. The epoch only grows, so a number noted before an unload
  // differs from one read after it, and the pairs open at this moment are forgotten.
  _impl->unloading = true;
  ++_impl->sceneEpoch;
  _impl->open.clear();
}

void PhysicsWorld::SceneLoaded(Scene&) { _impl->unloading = false; }

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::uint32_t layerMask,
                                std::vector<Collider*>& out, bool includeTriggers) {
  return _impl->OverlapSphere(centre, radius, layerMask, out, includeTriggers);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers,
                           const RigidBody* passThrough) {
  return _impl->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers, passThrough);
}

bool PhysicsWorld::ReferenceRaycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers,
                                    const RigidBody* passThrough) {
  // Differs from Raycast only in the trailing false, so a parameter added to one forward belongs
  // in the other too.
  return _impl->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers, passThrough, false);
}

int PhysicsWorld::RaycastBatch(std::span<const Physics::Ray> rays, std::uint32_t layerMask,
                               std::span<RaycastHit> hits, bool hitTriggers, const RigidBody* passThrough) {
  return _impl->RaycastBatch(rays, layerMask, hits, hitTriggers, passThrough);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  // Counts live components, not records: 10 collider records of which 2 were removed since the
  // last flush give 8. The allocation count covers all worlds of the process, not just this one.
  for (const auto& br : _impl->bodies) s.bodies += br->body ? 1 : 0;
  for (const auto& rec : _impl->colliders) s.colliders += rec->collider ? 1 : 0;
  s.openPairs = static_cast<int>(_impl->open.size());
  s.steps = _impl->steps;
  s.bulletAllocations = g_bulletAllocations.load(std::memory_order_relaxed);
  return s;
}

void PhysicsWorld::AddBody(RigidBody& body) { _impl->AddBody(body); }
void PhysicsWorld::RemoveBody(RigidBody& body) { _impl->RemoveBody(body); }
void PhysicsWorld::AddCollider(Collider& collider) { _impl->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { _impl->RemoveCollider(collider); }
// Collider::OnDestroy removes the collider first, so its handle is already null here and only its
// address identifies it. The call goes to the current world, whichever one held the collider.
void PhysicsWorld::ColliderDestroyed(Collider& collider) { _impl->ColliderDestroyed(collider); }
void PhysicsWorld::ColliderResized(Collider& collider) { _impl->ColliderResized(collider); }

}  // namespace engine
