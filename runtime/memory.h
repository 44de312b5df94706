#pragma once
// Hands memory the program has freed, or no longer uses, back to the system.
#include <cstdint>
#include <string_view>

namespace rt {

// The allocator keeps freed blocks for later use; after a large set of them was freed (a
// piece's instruments replaced by another's), this returns their whole pages, so the
// program's resident size shows what it holds. Costs a walk of the free lists.
void ReturnFreeMemory();

// Lets go of the program's read-only pages of files (code, tables and fonts of the libraries)
// that starting up touched: the launcher, symbol lookup, font loading. They stay in the
// system's file cache, and a page still used is read back from there at its next touch, as
// after the system reclaimed it; so the resident size shows what the program uses from then
// on. Pages a process has written (relocations, a debugger's breakpoints) are never given up.
// Returns the bytes let go. Costs a walk of the program's map.
int64_t ReleaseUnusedFilePages();

namespace detail {
// Whether the mapping a /proc/PID/smaps header line and its Anonymous count describe may be let
// go: read-only, of a file, and holding no page of its own.
bool MayReleaseMapping(std::string_view header, int64_t anonymousKb);
}  // namespace detail

}  // namespace rt
