// Object identity, destroyed state and weak references that read empty once their target is gone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Object;

// Slot plus generation: a stale handle is detected without touching freed memory.
struct ObjectHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;

  Object* Resolve() const;
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t InstanceId() const { return _instanceId; }
  bool IsDestroyed() const { return _destroyed; }
  ObjectHandle Handle() const { return {_slot, _generation}; }

 protected:
  // Every Ref to this object reads empty from now on; the memory stays valid until deletion.
  void MarkDestroyed();

 private:
  std::uint32_t _instanceId;
  std::uint32_t _slot;
  std::uint32_t _generation;
  bool _destroyed = false;  // MarkDestroyed ran: every Ref to it reads empty
};

// Weak reference: "if it exists" is `if (auto* x = ref.Get())`.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
  Ref(T* target)
      : _handle(target ? static_cast<const Object*>(target)->Handle() : ObjectHandle{}) {}  // NOLINT

  T* Get() const { return static_cast<T*>(_handle.Resolve()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  Ref& operator=(T* target) { return *this = Ref(target); }
  void Reset() { _handle = {}; }
  ObjectHandle Handle() const { return _handle; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

 private:
  ObjectHandle _handle;
};

}  // namespace engine
