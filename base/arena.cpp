#include "base/arena.h"

#include <sys/mman.h>

#include <mutex>

namespace declgen {
namespace {

// The process's one large region: 8 MB aligned to 2 MB, with the kernel asked to back it with
// huge pages. It is mapped by the first arena that needs it and used by one arena at a time.
class Region {
 public:
  static constexpr std::size_t kHugePage = 2 << 20;
  static constexpr std::size_t kSize = 4 * kHugePage;

  std::byte* take() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (taken_) return nullptr;
    if (base_ == nullptr) {
      void* m = mmap(nullptr, kSize + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m == MAP_FAILED) return nullptr;
      const auto at = (reinterpret_cast<std::uintptr_t>(m) + kHugePage - 1) & ~(kHugePage - 1);
      base_ = reinterpret_cast<std::byte*>(at);
      // A translation of a large input touches a few megabytes: a huge page each 2 MB of them
      // costs less than a page fault each 4 KB. Pages not touched are not taken.
#ifdef MADV_HUGEPAGE
      madvise(base_, kSize, MADV_HUGEPAGE);
#endif
    }
    taken_ = true;
    return base_;
  }

  void give_back() {
    const std::lock_guard<std::mutex> hold(lock_);
    taken_ = false;
  }

 private:
  std::mutex lock_;
  std::byte* base_ = nullptr;
  bool taken_ = false;
};

Region region;

}  // namespace

Arena::Arena(std::size_t expected) {
  constexpr std::size_t kWorthARegion = 512 * 1024;
  if (expected < kWorthARegion) return;
  if (std::byte* base = region.take()) {
    in_region_ = true;
    next_ = base;
    left_ = Region::kSize;
  }
}

Arena::~Arena() {
  if (in_region_) region.give_back();
}

void Arena::new_block(std::size_t at_least) {
  constexpr std::size_t kBlock = 256 * 1024;
  const std::size_t size = at_least > kBlock ? at_least : kBlock;
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
  next_ = blocks_.back().get();
  left_ = size;
}

}  // namespace declgen
