#pragma once
// Hands memory the program has freed back to the system.

namespace rt {

// The allocator keeps freed blocks for later use; after a large set of them was freed (a
// piece's instruments replaced by another's), this returns their whole pages, so the
// program's resident size shows what it holds. Costs a walk of the free lists.
void ReturnFreeMemory();

}  // namespace rt
