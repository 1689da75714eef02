#pragma once
// The program's operator new and delete, in every form, handed to two functions the including test
// program defines, for the test programs that watch the heap themselves. Include it in one source
// file of the program only.

#include <cstddef>
#include <new>

namespace torve::link::testing {

// A block of `size` bytes; throws std::bad_alloc when there is none.
void* HeapBlockMade(std::size_t size);
// Gives back a block HeapBlockMade made; null is nothing.
void HeapBlockGivenBack(void* block) noexcept;

}  // namespace torve::link::testing

void* operator new(std::size_t size) {
  return torve::link::testing::HeapBlockMade(size);
}
void* operator new[](std::size_t size) {
  return torve::link::testing::HeapBlockMade(size);
}
void operator delete(void* block) noexcept {
  torve::link::testing::HeapBlockGivenBack(block);
}
void operator delete[](void* block) noexcept {
  torve::link::testing::HeapBlockGivenBack(block);
}
void operator delete(void* block, std::size_t) noexcept {
  torve::link::testing::HeapBlockGivenBack(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  torve::link::testing::HeapBlockGivenBack(block);
}
