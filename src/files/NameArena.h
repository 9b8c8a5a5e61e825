// Storage for the many short names of the file index: copied one after another into large
// blocks, so that indexing an archive costs no allocation per name.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class TNameArena {
 public:
  // Copies text and returns a view of the copy, valid for the life of the arena (also after
  // the arena is moved: the blocks stay where they are).
  std::string_view Store(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > Free) {
      const std::size_t size = std::max(kBlockSize, text.size());
      Blocks.emplace_back(new char[size]);
      Next = Blocks.back().get();
      Free = size;
    }
    std::memcpy(Next, text.data(), text.size());
    const std::string_view stored(Next, text.size());
    Next += text.size();
    Free -= text.size();
    return stored;
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> Blocks;
  char* Next = nullptr;
  std::size_t Free = 0;
};
