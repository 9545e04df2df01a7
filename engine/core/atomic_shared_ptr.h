// An atomically replaced shared_ptr: std::atomic<std::shared_ptr> where the library has it, else the
// free atomic functions on a plain shared_ptr (the browser build's library lacks the former).
#pragma once

#include <atomic>
#include <memory>

namespace engine {

template <typename T>
class AtomicSharedPtr {
 public:
  std::shared_ptr<T> load() const noexcept {
#ifdef __cpp_lib_atomic_shared_ptr
    return _value.load();
#else
    return std::atomic_load(&_value);
#endif
  }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) noexcept {
#ifdef __cpp_lib_atomic_shared_ptr
    return _value.compare_exchange_weak(expected, std::move(desired));
#else
    return std::atomic_compare_exchange_weak(&_value, &expected, std::move(desired));
#endif
  }

 private:
#ifdef __cpp_lib_atomic_shared_ptr
  std::atomic<std::shared_ptr<T>> _value;
#else
  std::shared_ptr<T> _value;
#endif
};

}  // namespace engine
