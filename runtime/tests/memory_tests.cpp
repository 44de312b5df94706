// Letting go of read-only file pages: what is given up is read back unchanged, and nothing a
// process wrote is ever given up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "runtime/memory.h"
#include "runtime/tests/temp_folder.h"

namespace {

// The resident kB of the mapping that starts at `at`, from /proc/self/smaps.
long ResidentKb(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool ours = false;
    char start[32];
    // The dash ends the address, so a longer one that begins with the same digits does not match.
    std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(at));
    while (std::getline(smaps, line)) {
        // A mapping's header has its first colon after the first space, in the device field
        // (fe:00). A field line such as "Rss: 16 kB" has it before, so the mapping chosen last
        // stays current.
        if (line.find('-') != std::string::npos && line.find(':') > line.find(' '))
            ours = line.starts_with(start);
        if (ours && line.starts_with("Rss:")) return std::stol(line.substr(4));
    }
    // No mapping starts at that address. Being negative, this cannot pass for a mapping with
    // nothing resident, which gives 0.
    return -1;
}

TEST(MemoryRelease, WhichMappingsMayBeLetGo) {
    using rt::detail::MayReleaseMapping;
    // A private page that was written no longer matches its file, so dropping it would lose data:
    // 68 kB of anonymous memory is enough to keep a read-only library mapping that would otherwise
    // qualify.
    const struct {
        const char* header;
        int64_t anonymousKb;
        bool release;
    } cases[] = {
        {"7f5d4ac00000-7f5d4acf3000 r--p 00000000 fe:00 333135   /usr/lib/libicui18n.so.72.1", 0,
         true},
        {"7f5d4acf3000-7f5d4ae86000 r-xp 000f3000 fe:00 333135   /usr/lib/libicui18n.so.72.1", 0,
         true},
        {"7f5d4af17000-7f5d4af28000 r--p 00316000 fe:00 333135   /usr/lib/libicui18n.so.72.1", 68,
         false},
        {"7f5d4af28000-7f5d4af29000 rw-p 00327000 fe:00 333135   /usr/lib/libicui18n.so.72.1", 0,
         false},
        {"7f5d2fb00000-7f5d30000000 rw-s 00000000 00:01 6153     /memfd:xorg (deleted)", 0, false},
        {"7f5d2fb00000-7f5d30000000 r--p 00000000 fe:00 6153     /usr/lib/old.so (deleted)", 0,
         false},
        {"55d15ee93000-55d15f6b5000 rw-p 00000000 00:00 0        [heap]", 0, false},
        {"7ffce14ed000-7ffce14ef000 r-xp 00000000 00:00 0        [vdso]", 0, false},
        {"7f5d4ac00000-7f5d4acf3000 r--s 00000000 fe:00 333135   /usr/share/a-shared-map", 0,
         false},
        {"7f5d4ac00000-7f5d4acf3000 r--p 00000000 00:00 0 ", 0, false},
        {"", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayReleaseMapping(c.header, c.anonymousKb), c.release) << c.header;
}

TEST(MemoryRelease, AFilePageIsLetGoAndReadBackAndAWrittenOneIsKept) {
    rt::testing::TempFolder folder;
    const auto file = folder.Path() / "pages";
    const long page = ::sysconf(_SC_PAGESIZE);
    std::string bytes(static_cast<size_t>(4 * page), '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    std::ofstream(file, std::ios::binary) << bytes;
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const size_t length = bytes.size();
    // One mapping only read, one written and then made read-only, as relocations are.
    auto* read = static_cast<char*>(::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0));
    auto* written =
        static_cast<char*>(::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    ::close(fd);
    ASSERT_NE(read, MAP_FAILED);
    ASSERT_NE(written, MAP_FAILED);
    // One read in each page brings it into memory; volatile keeps the loop from being optimised
    // away.
    volatile char sum = 0;
    for (size_t i = 0; i < length; i += static_cast<size_t>(page))
        sum = static_cast<char>(sum + read[i]);
    // Byte 5 was 5 * 7 + 3 = 38. Writing it gives the process its own copy of the first page, and
    // after mprotect only that copy sets this mapping apart from the other.
    written[5] = 'x';
    ASSERT_EQ(::mprotect(written, length, PROT_READ), 0);
    ASSERT_EQ(ResidentKb(read), 4 * page / 1024);

    // The call takes no address, so other file mappings of the process may add to the sum.
    EXPECT_GE(rt::ReleaseUnusedFilePages(), 4 * page);
    // Measured before the memcmp, which brings the pages back in.
    EXPECT_EQ(ResidentKb(read), 0);
    EXPECT_EQ(std::memcmp(read, bytes.data(), length), 0) << "read back from the file";
    EXPECT_EQ(written[5], 'x') << "what the process wrote stays";
    ::munmap(read, length);
    ::munmap(written, length);
}

}  // namespace
