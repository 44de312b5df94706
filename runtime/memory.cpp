/*
 * Shrinks the resident size in two independent ways. ReturnFreeMemory asks glibc's allocator to
 * trim itself. ReleaseUnusedFilePages reads the process's own smaps, lets MayReleaseMapping judge
 * the mappings, and calls madvise on the collected ranges once the reading is done. Without glibc
 * the first does nothing, and outside Linux the second returns 0.
 */
#include "runtime/memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace rt {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace detail {

bool MayReleaseMapping(std::string_view header, int64_t anonymousKb) {
    // "start-end perms offset device inode   path"
    const size_t perms = header.find(' ');
    // The four permission letters must fit behind the first blank.
    if (perms == std::string_view::npos || header.size() < perms + 5) return false;
    const std::string_view p = header.substr(perms + 1, 4);
    // A writable or shared mapping fails here.
    if (p != "r--p" && p != "r-xp") return false;
    // Anonymous memory and names such as "[stack]" have no path starting with "/".
    const size_t path = header.find(" /");
    if (path == std::string_view::npos || header.ends_with(" (deleted)")) return false;
    // Anonymous pages are the process's own copies; dropping them would bring back the file's
    // bytes and lose the changes.
    return anonymousKb == 0;
}

}  // namespace detail

int64_t ReleaseUnusedFilePages() {
    int64_t released = 0;
#if defined(__linux__)
    std::ifstream smaps("/proc/self/smaps");
    if (!smaps) return 0;
    struct Range {
        uintptr_t start, end;
        int64_t residentKb;
    };
    std::vector<Range> ranges;
    std::string line, header;
    int64_t rss = 0;
    bool inMapping = false;
    // A header line starts with the range in hexadecimal; the fields after it end in "kB".
    while (std::getline(smaps, line)) {
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        // In "7f00-7f20 r--p" the first character that is no hexadecimal digit is the dash; "Rss:"
        // already fails at its capital letter.
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            header = line;
            inMapping = true;
            rss = 0;
            continue;
        }
        if (!inMapping) continue;
        if (line.starts_with("Rss:")) {
            rss = std::strtoll(line.c_str() + 4, nullptr, 10);
        } else if (line.starts_with("Anonymous:")) {
            const int64_t anonymous = std::strtoll(line.c_str() + 10, nullptr, 10);
            // Rss stands before Anonymous in an smaps entry, so rss already belongs to this
            // header.
            if (rss > 0 && detail::MayReleaseMapping(header, anonymous)) {
                const uintptr_t start = std::strtoull(header.c_str(), nullptr, 16);
                const uintptr_t end =
                    std::strtoull(header.c_str() + header.find('-') + 1, nullptr, 16);
                if (end > start) ranges.push_back({start, end, rss});
            }
            inMapping = false;
        }
    }
    for (const Range& r : ranges) {
        if (::madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_DONTNEED) == 0)
            released += r.residentKb * 1024;
    }
#endif
    return released;
}

}  // namespace rt
