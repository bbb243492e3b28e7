#ifndef QUORVANE_NODE_POOL_H
#define QUORVANE_NODE_POOL_H

#include <cstddef>
#include <new>

// An allocator for node-based containers (std::map) that are filled and
// emptied once per tree update: freed nodes go to a free list of their type
// and are handed out again, so that a container rebuilt every update does
// not call malloc and free for each node. The list keeps at most as many
// nodes as were ever alive at once; R calls the library from one thread.
template <class T>
struct pooled_allocator {
  typedef T value_type;
  pooled_allocator() noexcept {}
  template <class U>
  pooled_allocator(const pooled_allocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    void*& head = free_head();
    if (n == 1 && head) {
      void* p = head;
      head = *static_cast<void**>(p);
      return static_cast<T*>(p);
    }
    return static_cast<T*>(::operator new(n * slot_size()));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    void*& head = free_head();
    *reinterpret_cast<void**>(p) = head;
    head = p;
  }

 private:
  static constexpr std::size_t slot_size() { return sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T); }
  static void*& free_head() {
    static void* head = 0;
    return head;
  }
};

template <class T, class U>
bool operator==(const pooled_allocator<T>&, const pooled_allocator<U>&) noexcept {
  return true;
}
template <class T, class U>
bool operator!=(const pooled_allocator<T>&, const pooled_allocator<U>&) noexcept {
  return false;
}

#endif
