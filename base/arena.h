// The memory of one translation: a bump allocator from which the source text, the tokens, the
// tree, the symbols, the facts and the output buffer are all taken, released all together with
// it.
//
// A translation touches about fifty bytes for every byte of its input. For a large input the
// first block is one large region, backed by huge pages where the system offers them, so that
// this memory costs a few page faults instead of hundreds; the region stays mapped for the next
// translation of the process. Without it, the translation in process takes 5-8 % longer on the
// 8 KB and 64 KB DOMAINS and SYNERR inputs, 3-7 % on CHAINS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <span>
#include <type_traits>
#include <vector>

namespace declgen {

class Arena final : public std::pmr::memory_resource {
 public:
  // `expected` is the memory the arena will likely be asked for; the large region is taken only
  // when that is more than small blocks would serve as well.
  explicit Arena(std::size_t expected = 0);
  ~Arena() override;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // A copy of `items` that lives as long as the arena.
  template <typename T>
  std::span<const T> copy(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (items.empty()) return {};
    T* p = static_cast<T*>(allocate_bytes(items.size_bytes(), alignof(T)));
    std::memcpy(static_cast<void*>(p), items.data(), items.size_bytes());
    return {p, items.size()};
  }

  template <typename T>
  const T* make(const T& item) {
    return copy(std::span<const T>(&item, 1)).data();
  }

  void* allocate_bytes(std::size_t bytes, std::size_t align) {
    std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    if (left_ < bytes + pad) {
      new_block(bytes + align);
      pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    }
    void* p = next_ + pad;
    next_ += pad + bytes;
    left_ -= pad + bytes;
    return p;
  }

 private:
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    return allocate_bytes(bytes, align);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  void new_block(std::size_t at_least);

  bool in_region_ = false;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace declgen
