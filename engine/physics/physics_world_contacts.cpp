// PhysicsWorld: which pairs may meet, the contacts and trigger overlaps after a step, their diff
// against the last step and the delivery of begins and ends.
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/physics/overlap_verdict.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {
using namespace physics_detail;

namespace {

struct LeafCollector : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  std::vector<btBroadphaseProxy*>* out = nullptr;
  void Process(const btDbvtNode* leaf) override {
    out->push_back(static_cast<btBroadphaseProxy*>(leaf->data));
  }
};

// How far inside a trigger box another shape's bounds must lie to count as inside without the exact
// test: well beyond any margin or tolerance of that test.
constexpr float INSIDE_SLACK = 0.05f;

// Whether the box certainly holds the other shape: its bounds lie inside the box with room to spare.
// Then the two overlap, and the exact test (contact points, deep inside a level's bounds box every step)
// is not needed to say so.
bool Holds(const btCollisionShape* box, const btTransform& boxPose, const btCollisionShape* other,
           const btTransform& otherPose) {
  if (box->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  btVector3 min;
  btVector3 max;
  other->getAabb(otherPose, min, max);
  const btVector3 half = static_cast<const btBoxShape*>(box)->getHalfExtentsWithMargin() -
                         btVector3(INSIDE_SLACK, INSIDE_SLACK, INSIDE_SLACK);
  // The bounds' centre in the box's frame and their reach along its axes, which their farthest corner
  // gives: inside with all eight corners, as a box within a box is (the exact test decides whatever
  // this leaves).
  const btMatrix3x3& axes = boxPose.getBasis();
  const btVector3 centre = (min + max) * 0.5f;
  const btVector3 extent = (max - min) * 0.5f;
  const btVector3 local = (centre - boxPose.getOrigin()) * axes;  // the basis transposed
  for (int axis = 0; axis < 3; ++axis) {
    const btVector3 column(axes[0][axis], axes[1][axis], axes[2][axis]);
    const btScalar reach = std::fabs(column.x()) * extent.x() + std::fabs(column.y()) * extent.y() +
                           std::fabs(column.z()) * extent.z();
    if (!(std::fabs(local[axis]) + reach < half[axis])) return false;
  }
  return true;
}

}  // namespace

PhysicsWorld::Impl::Side PhysicsWorld::Impl::Classify(const btCollisionObject* o) {
  if (o->getUserIndex() == KIND_BODY) {
    const auto* br = static_cast<const BodyRecord*>(o->getUserPointer());
    return {br->kinematic ? Role::Kinematic : Role::Dynamic, br};
  }
  const auto* rec = static_cast<const ColliderRecord*>(o->getUserPointer());
  return {rec->trigger ? Role::Trigger : Role::StaticSolid, rec->body};
}

bool PhysicsWorld::Impl::WantsPair(const btCollisionObject* a, const btCollisionObject* b) const {
  if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return false;
  const Side sa = Classify(a);
  const Side sb = Classify(b);
  if (sa.body && sa.body == sb.body) return false;  // the parts of one body never meet
  if (sa.role == Role::Trigger || sb.role == Role::Trigger) return sa.body || sb.body;
  return sa.role == Role::Dynamic || sb.role == Role::Dynamic;
}

PhysicsWorld::Impl::ColliderRecord* PhysicsWorld::Impl::RecordFor(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == KIND_BODY) {
    const auto* br = static_cast<const BodyRecord*>(o->getUserPointer());
    if (index >= 0 && static_cast<std::size_t>(index) < br->children.size()) {
      return br->children[static_cast<std::size_t>(index)];
    }
    return br->children.size() == 1 ? br->children.front() : nullptr;
  }
  if (o->getUserIndex() == KIND_STANDALONE) return static_cast<ColliderRecord*>(o->getUserPointer());
  return nullptr;
}

Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderRecord& rec) {
  return rec.body ? rec.body->preVelocity : Vector3(0.0f);
}

void PhysicsWorld::Impl::CollectContacts() {
  points.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = manifold->getContactPoint(j);
      // Speculative points carry the impulse of a fast impact while still apart: count them.
      if (!(pt.getDistance() <= 0.0f || pt.getAppliedImpulse() > 0.0f)) continue;
      ColliderRecord* ra = RecordFor(o0, pt.m_index0);
      ColliderRecord* rb = RecordFor(o1, pt.m_index1);
      if (!ra || !rb || !ra->collider || !rb->collider || ra == rb) continue;
      if (!LayersCollide(ra->layer, rb->layer)) continue;
      const bool aFirst = ra->collider->InstanceId() < rb->collider->InstanceId();
      const Vector3 n = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
      PointEntry e;
      e.key = PairKey(ra->collider, rb->collider);
      e.first = aFirst ? ra->collider : rb->collider;
      e.second = aFirst ? rb->collider : ra->collider;
      e.pointOnFirst = FromBt(aFirst ? pt.m_positionWorldOnA : pt.m_positionWorldOnB);
      e.pointOnSecond = FromBt(aFirst ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
      e.normalToFirst = aFirst ? n : -n;
      e.separation = pt.getDistance();
      e.impulse = pt.getAppliedImpulse();
      points.push_back(e);
    }
  }
  std::sort(points.begin(), points.end(),
            [](const PointEntry& a, const PointEntry& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < points.size();) {
    std::size_t end = i;
    PairEntry pair;
    pair.key = points[i].key;
    pair.first = points[i].first;
    pair.second = points[i].second;
    pair.pointBegin = static_cast<int>(i);
    while (end < points.size() && points[end].key == pair.key) {
      pair.impulseOnFirst += points[end].normalToFirst * points[end].impulse;
      ++end;
    }
    pair.pointEnd = static_cast<int>(end);
    const auto* recFirst = static_cast<const ColliderRecord*>(pair.first->_handle);
    const auto* recSecond = static_cast<const ColliderRecord*>(pair.second->_handle);
    if (recFirst && recSecond) pair.relativeVelocityOnFirst = VelocityOf(*recSecond) - VelocityOf(*recFirst);
    current.push_back(pair);
    i = end;
  }
}

void PhysicsWorld::Impl::TreeQuery(const btVector3& min, const btVector3& max) {
  candidates.clear();
  LeafCollector collector;
  collector.out = &candidates;
  const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
  for (btDbvtBroadphase* phase : {&broadphase, &triggerBroadphase}) {
    for (btDbvt& tree : phase->m_sets) {
      if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, volume, stack, collector);
    }
  }
}

void PhysicsWorld::Impl::AddTriggerPair(Collider* a, Collider* b) {
  PairEntry pair;
  pair.key = PairKey(a, b);
  pair.trigger = true;
  const bool aFirst = a->InstanceId() < b->InstanceId();
  pair.first = aFirst ? a : b;
  pair.second = aFirst ? b : a;
  current.push_back(pair);
}

void PhysicsWorld::Impl::RebuildStepLists() {
  bodyRecords.clear();
  staticTriggers.clear();
  for (auto& owned : colliders) {
    ColliderRecord* rec = owned.get();
    if (!rec->placed) continue;
    if (rec->body) bodyRecords.push_back(rec);
    if (rec->trigger && !rec->body) staticTriggers.push_back(rec);
  }
  triggerReach.reserve(bodies.size() + bodyRecords.size());
  stepListsDirty = false;
}

void PhysicsWorld::Impl::CollectTriggers() {
  // Bodies moved in the step; their bounds must be where they are now for the search below.
  for (auto& br : bodies) {
    if (br->body && br->inWorld && !br->kinematic && br->rb->isActive()) world.updateSingleAabb(br->rb.get());
  }
  if (stepListsDirty) RebuildStepLists();
  // A trigger pairs only with something on a rigid body (the trigger's own or the other's), so a
  // static trigger need not walk the tree: the bodies and the triggers riding on them are all it can
  // meet, found by the same bounds test the walk makes at their leaves.
  riders.clear();
  for (ColliderRecord* rec : bodyRecords) {
    if (rec->collider && rec->inWorld) riders.push_back(rec->object->getBroadphaseHandle());
  }
  // A riding trigger walks the tree, where static triggers must then be where they are.
  if (!riders.empty()) UpdateStaleLeaves(~0u);
  triggerReach.clear();
  const auto reachable = [this](btBroadphaseProxy* proxy) {
    const auto* leafProxy = static_cast<const btDbvtProxy*>(proxy);
    if (leafProxy && leafProxy->leaf) triggerReach.push_back({proxy, leafProxy->leaf->volume});
  };
  for (auto& br : bodies) {
    if (br->body && br->inWorld) reachable(br->rb->getBroadphaseHandle());
  }
  for (btBroadphaseProxy* rider : riders) reachable(rider);
  // Static triggers against the bodies' and riders' leaves, gathered above: a flat list of both kept
  // between structural changes, so a trigger far from every body costs a few comparisons. The pairs are
  // sorted before they are compared with the last step's, so the order they are found in is free.
  for (ColliderRecord* triggerRec : staticTriggers) {
    ColliderRecord& rec = *triggerRec;
    // The bounds first: most triggers are far from every body, and their flags lie elsewhere in the
    // record (bounds of a collider out of the world are only read, never used).
    const btDbvtVolume volume = btDbvtVolume::FromMM(rec.boundsMin, rec.boundsMax);
    candidates.clear();
    for (const Reach& r : triggerReach) {
      if (Intersect(volume, r.volume)) candidates.push_back(r.proxy);
    }
    if (!candidates.empty() && rec.collider && rec.inWorld) TestTriggerCandidates(rec);
  }
  for (ColliderRecord* rec : bodyRecords) {
    if (!rec->collider || !rec->inWorld || !rec->trigger) continue;
    TreeQuery(rec->boundsMin, rec->boundsMax);
    TestTriggerCandidates(*rec);
  }
}

// Whether a trigger's shape meets another, as the exact test says: held inside a box, or clearly apart
// from or into a box for a sphere, is known without it.
bool PhysicsWorld::Impl::Meet(const btCollisionShape* trigger, const btTransform& triggerPose,
                              const btCollisionShape* other, const btTransform& otherPose) {
  if (Holds(trigger, triggerPose, other, otherPose)) return true;
  switch (OverlapVerdict::Of(*trigger, triggerPose, *other, otherPose)) {
    case OverlapVerdict::Answer::Apart:
      return false;
    case OverlapVerdict::Answer::Overlapping:
      return true;
    case OverlapVerdict::Answer::Unsure:
      break;
  }
  return Overlaps(trigger, triggerPose, other, otherPose);
}

// The exact tests of a trigger against the leaves in `candidates`: a body's solid parts, or another
// standalone collider.
void PhysicsWorld::Impl::TestTriggerCandidates(ColliderRecord& rec) {
  const btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle();
  const btTransform& triggerPose = rec.object->getWorldTransform();
  for (btBroadphaseProxy* other : candidates) {
    const auto* obj = static_cast<const btCollisionObject*>(other->m_clientObject);
    if (obj == rec.object.get()) continue;
    if (!(proxy->m_collisionFilterGroup & other->m_collisionFilterMask) ||
        !(other->m_collisionFilterGroup & proxy->m_collisionFilterMask)) {
      continue;
    }
    if (!WantsPair(rec.object.get(), obj)) continue;
    if (obj->getUserIndex() == KIND_BODY) {
      const auto* br = static_cast<const BodyRecord*>(obj->getUserPointer());
      for (std::size_t i = 0; i < br->children.size(); ++i) {
        ColliderRecord* child = br->children[i];
        if (!child->collider || !LayersCollide(rec.layer, child->layer)) continue;
        const btTransform pose =
            obj->getWorldTransform() * br->compound->getChildTransform(static_cast<int>(i));
        if (Meet(rec.shape.get(), triggerPose, child->shape.get(), pose))
          AddTriggerPair(rec.collider, child->collider);
      }
    } else {
      auto* otherRec = static_cast<ColliderRecord*>(obj->getUserPointer());
      if (!otherRec->collider) continue;
      // Two triggers find each other twice; the lower id does the test.
      if (otherRec->trigger && otherRec->collider->InstanceId() < rec.collider->InstanceId()) continue;
      if (Meet(rec.shape.get(), triggerPose, otherRec->shape.get(), obj->getWorldTransform()))
        AddTriggerPair(rec.collider, otherRec->collider);
    }
  }
}

void PhysicsWorld::Impl::Diff() {
  std::sort(current.begin(), current.end(), [](const PairEntry& a, const PairEntry& b) {
    return a.key < b.key || (a.key == b.key && a.trigger < b.trigger);
  });
  events.clear();
  ends.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < open.size() || j < current.size()) {
    if (j == current.size() || (i < open.size() && open[i].key < current[j].key)) {
      ends.push_back({open[i++], false});
    } else if (i == open.size() || current[j].key < open[i].key) {
      events.push_back({current[j++], true});
    } else {
      if (open[i].trigger != current[j].trigger) {
        ends.push_back({open[i], false});
        events.push_back({current[j], true});
      }
      ++i;
      ++j;
    }
  }
  events.insert(events.end(), ends.begin(), ends.end());
  std::swap(open, current);
  current.clear();
}

void PhysicsWorld::Impl::CollectRecipients(const Collider& side, std::vector<Component*>& out) const {
  out.clear();
  for (const auto& c : side.Owner().Components()) out.push_back(c.get());
  if (RigidBody* body = side.AttachedRigidBody(); body && &body->Owner() != &side.Owner()) {
    for (const auto& c : body->Owner().Components()) out.push_back(c.get());
  }
}

void PhysicsWorld::Impl::DeliverSide(const PendingEvent& ev, bool firstSide, std::vector<Component*>& to,
                                     Collision& record) {
  Collider* me = firstSide ? ev.pair.first : ev.pair.second;
  Collider* other = firstSide ? ev.pair.second : ev.pair.first;
  CollectRecipients(*me, to);
  if (to.empty()) return;
  if (ev.pair.trigger) {
    for (Component* c : to) {
      if (ev.begin) {
        Lifecycle::SendTriggerEnter(*c, *other);
      } else {
        Lifecycle::SendTriggerExit(*c, *other);
      }
    }
    return;
  }
  const float sign = firstSide ? 1.0f : -1.0f;
  record.collider = other;
  record.other = &other->Owner();
  record.rigidBody = other->AttachedRigidBody();
  record.thisCollider = me;
  record.contacts.clear();
  if (ev.begin) {
    record.impulse = ev.pair.impulseOnFirst * sign;
    record.relativeVelocity = ev.pair.relativeVelocityOnFirst * sign;
    for (int p = ev.pair.pointBegin; p < ev.pair.pointEnd; ++p) {
      const PointEntry& e = points[static_cast<std::size_t>(p)];
      record.contacts.push_back({firstSide ? e.pointOnFirst : e.pointOnSecond, e.normalToFirst * sign,
                                 e.separation, e.impulse, me, other});
    }
  } else {
    record.impulse = Vector3(0.0f);
    const RigidBody* mine = me->AttachedRigidBody();
    record.relativeVelocity = (record.rigidBody ? record.rigidBody->Velocity() : Vector3(0.0f)) -
                              (mine ? mine->Velocity() : Vector3(0.0f));
  }
  for (Component* c : to) {
    if (ev.begin) {
      Lifecycle::SendCollisionBegin(*c, record);
    } else {
      Lifecycle::SendCollisionEnd(*c, record);
    }
  }
}

void PhysicsWorld::Impl::Deliver() {
  const std::uint64_t epoch = sceneEpoch;
  for (const PendingEvent& ev : events) {
    DeliverSide(ev, true, recipients, scratch);
    if (sceneEpoch != epoch) return;  // a handler replaced the scene: the rest is gone
    DeliverSide(ev, false, recipients, scratch);
    if (sceneEpoch != epoch) return;
  }
}

void PhysicsWorld::Impl::ColliderDestroyed(Collider& c) {
  if (unloading) {
    std::erase_if(open, [&c](const PairEntry& p) { return p.first == &c || p.second == &c; });
    return;
  }
  destroyed.clear();
  for (const PairEntry& p : open) {
    if (p.first == &c || p.second == &c) destroyed.push_back({p, false});
  }
  if (destroyed.empty()) return;
  std::erase_if(open, [&c](const PairEntry& p) { return p.first == &c || p.second == &c; });
  // Only the other side hears it: the destroyed side's object is going away.
  for (const PendingEvent& ev : destroyed)
    DeliverSide(ev, ev.pair.first != &c, destroyRecipients, destroyScratch);
}
}  // namespace engine
