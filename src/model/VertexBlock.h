// The storage of a model's decoded vertex blocks: arrays whose new elements are left unset,
// because the readers write every element straight from the file and filling a block with
// zeros first would write it twice (a load spends much of its time writing these blocks).
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

// std::allocator, except that a value-initialised element (resize, or the size constructor) is
// left unset. Only for the plain vertex types, which every reader overwrites in full.
template <typename T>
struct TUnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = TUnsetAllocator<U>;
  };
  TUnsetAllocator() = default;
  template <typename U>
  TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

template <typename T>
using TVertexBlock = std::vector<T, TUnsetAllocator<T>>;

// A block as the record holds it: shared by every frame that names it, never changed after
// loading.
template <typename T>
using TSharedBlock = std::shared_ptr<const TVertexBlock<T>>;
