/*
 * Checks how text files are split into lines, read whole or in part, and replaced on saving. One
 * table of texts drives both in-memory readers, so they must agree on every line end; the chunked
 * file reader has cases of its own, built around chunk borders and limits. The file tests work in
 * a fresh TempFolder and compare error numbers, and in places the description as well. The saving
 * tests also look at what is left on disk: the old bytes, the permissions, the links and the list
 * of names in the folder.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "runtime/tests/error_number.h"
#include "runtime/tests/temp_folder.h"
#include "runtime/textfile.h"

namespace {

using rt::testing::ErrorNumberOf;
using rt::testing::TempFolder;
using namespace std::string_literals;

// An ending closes a line and does not open another, so "a\n" is one line and an empty text none.
// A CR takes a following LF with it: "a\r\r\n" is CR, then CR LF, giving "a" and an empty line.
// The s suffix keeps the NUL bytes, at which a plain literal would be cut short.
const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
} kLineCases[] = {
    {"cr", "a\rb\r", {"a", "b"}},
    {"crlf", "a\r\nb\r\n", {"a", "b"}},
    {"lf", "a\nb\n", {"a", "b"}},
    {"mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
    {"no final ending", "x", {"x"}},
    {"empty file", "", {}},
    {"empty lines", "\r\r\n\n", {"", "", ""}},
    {"writer's end", "a\r\r\n", {"a", ""}},
    {"lf then cr is two ends", "a\n\rb", {"a", "", "b"}},
    {"nul bytes", "a\0b\r\0\r"s, {"a\0b"s, "\0"s}},
};

TEST(LineScanner, SplitsAtCrCrLfAndLf) {
    for (const auto& c : kLineCases) {
        rt::LineScanner scanner(c.text);
        std::vector<std::string> got;
        std::string_view line;
        // Each line is copied out, since the view only refers to text held elsewhere.
        while (scanner.Next(line))
            got.emplace_back(line);
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_EQ(scanner.LinesRead(), c.lines.size()) << c.name;
        EXPECT_TRUE(scanner.AtEnd()) << c.name;
    }
}

TEST(LineReader, HandsOutTheSameLinesThenInputPastEnd) {
    for (const auto& c : kLineCases) {
        rt::LineReader reader(c.text);
        for (const std::string& want : c.lines)
            EXPECT_EQ(reader.ReadLine(), want) << c.name;
        // For the empty text this is the very first read, so no empty line is made up for it.
        EXPECT_EQ(ErrorNumberOf([&] { reader.ReadLine(); }), rt::kInputPastEnd) << c.name;
    }
}

TEST(LineReader, AnOverlongLineIsAnErrorNotAnAllocation) {
    const std::string longest(rt::LineReader::kMaxLineLength, 'x');
    // The limit is inclusive: the first line has exactly the longest length, the second one
    // character more.
    rt::LineReader fits(longest + "\r" + longest + "x\rnext");
    EXPECT_EQ(fits.ReadLine().size(), rt::LineReader::kMaxLineLength);
    EXPECT_EQ(ErrorNumberOf([&] { fits.ReadLine(); }), rt::kInvalidCall);
}

// Read a chunk at a time, a file gives the lines LineScanner gives, whatever the chunks cut
// (a CR LF split between two of them is one line end); a line longer than the format can use
// is refused once that much of it was seen, and a file declared too large is refused unread.
TEST(FileLineReader, GivesTheScannersLinesAndRefusesALineTooLong) {
    TempFolder dir;
    // With chunks of 4096 bytes the CR is the last byte of the first chunk and the LF the first of
    // the second. ReadLine must then call Fill after the CR, or the LF would come out as an extra
    // empty line.
    const std::string split = std::string(4095, 'a') + "\r\nb\rc\n\nlast";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {split, {std::string(4095, 'a'), "b", "c", "", "last"}},
        {"one\r\n", {"one"}},
        {"", {}},
        {std::string(9000, 'x') + "\n", {std::string(9000, 'x')}},
    };
    for (const auto& [text, lines] : cases) {
        rt::WriteWholeFile(dir.Path() / "l.txt", text);
        rt::FileLineReader reader(dir.Path() / "l.txt", 10000);
        for (const std::string& line : lines)
            EXPECT_EQ(reader.ReadLine(), line);
        // AtEnd may itself have to read, as the end of the file is known only once a read returns
        // nothing.
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(ErrorNumberOf([&] { reader.ReadLine(); }), rt::kInputPastEnd);
    }
    rt::WriteWholeFile(dir.Path() / "long.txt", "3\r\n" + std::string(300, 'p') + "\r\n");
    rt::FileLineReader reader(dir.Path() / "long.txt", 256);
    EXPECT_EQ(reader.ReadLine(), "3");
    try {
        reader.ReadLine();
        ADD_FAILURE() << "a line of 300 was read";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::kInvalidCall);
        EXPECT_EQ(e.Description(), "line 2 is longer than 256 characters");
    }
    rt::WriteWholeFile(dir.Path() / "big.txt", std::string(3u << 20, 'z'));
    try {
        rt::ReadWholeFile(dir.Path() / "big.txt", 1u << 20);
        ADD_FAILURE() << "a file over its limit was read";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::kOutOfMemory);
        // The size in the message shows that the file was refused by its declared size. Had the
        // limit been noticed while reading, the message would be made from the limit plus one
        // byte, which rounds up to 2 MB.
        EXPECT_EQ(e.Description(), "the file is 3 MB, more than the 1 MB it may be");
    }
}

TEST(ReadWholeFile, ReportsWhatIsWrongWithThePath) {
    TempFolder dir;
    rt::WriteWholeFile(dir.Path() / "a.txt", "12345");
    EXPECT_EQ(rt::ReadWholeFile(dir.Path() / "a.txt"), "12345");
    EXPECT_EQ(ErrorNumberOf([&] { rt::ReadWholeFile(dir.Path() / "none.txt"); }),
              rt::kFileNotFound);
    // Both this and the case above fail to open with ENOENT; the missing parent folder makes the
    // difference.
    EXPECT_EQ(ErrorNumberOf([&] { rt::ReadWholeFile(dir.Path() / "none" / "a.txt"); }),
              rt::kPathNotFound);
    EXPECT_EQ(ErrorNumberOf([&] { rt::ReadWholeFile(dir.Path()); }), rt::kPathFileAccess);
    EXPECT_EQ(ErrorNumberOf([&] { rt::ReadWholeFile(dir.Path() / "a.txt", 4); }), rt::kOutOfMemory);
    bool cut = false;
    // Here the limit shortens the result instead of throwing, and cut tells the caller so.
    EXPECT_EQ(rt::ReadFileStart(dir.Path() / "a.txt", 4, cut), "1234");
    EXPECT_TRUE(cut);
    // A file of exactly the limit is not cut. The same variable is passed again, so this also
    // shows that the call resets it.
    EXPECT_EQ(rt::ReadFileStart(dir.Path() / "a.txt", 5, cut), "12345");
    EXPECT_FALSE(cut);
}

// A FIFO without a writer, a socket and a folder are refused at once, without blocking.
TEST(OpenRegularFile, RefusesWhatIsNotARegularFile) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir.Path() / "socket").string();
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // bind is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The three take different routes to the same error: the socket already fails to open, while
    // the FIFO and the folder open for reading and are refused by their file type.
    for (const std::filesystem::path& path :
         {dir.Path() / "fifo", dir.Path() / "socket", dir.Path()}) {
        try {
            rt::ReadWholeFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::kPathFileAccess) << path;
            EXPECT_EQ(e.Description(), "not a regular file") << path;
        }
    }
    ::close(sock);
}

// Names of the files in a folder, to see that no temporary file is left behind.
std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, and the callers compare whole lists. It does list
    // names that start with a dot, as the temporary files' names do.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomically, ReplacesTheFileAndKeepsItsPermissions) {
    TempFolder dir;
    const auto path = dir.Path() / "1.zvl";
    // A new file gets 0644 by an explicit fchmod, so the result depends neither on the umask nor
    // on the 0600 of the temporary file.
    rt::WriteFileAtomically(path, "first");
    EXPECT_EQ(rt::ReadWholeFile(path), "first");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    // Differs from the 0644 of a new file, so the check below can tell kept permissions from
    // default ones.
    std::filesystem::permissions(path, std::filesystem::perms(0600));
    rt::WriteFileAtomically(path, "second, longer");
    EXPECT_EQ(rt::ReadWholeFile(path), "second, longer");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0600));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"1.zvl"});
}

// A save through a link replaces the file the link names, in that file's folder; the link
// stays a link.
TEST(WriteFileAtomically, FollowsASymbolicLinkAndReplacesItsTarget) {
    TempFolder dir;
    std::filesystem::create_directory(dir.Path() / "real");
    const auto target = dir.Path() / "real" / "1.zvl";
    rt::WriteWholeFile(target, "old");
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    // The link's text is relative, so it has to be resolved from the link's own folder and not
    // from the working directory.
    std::filesystem::create_symlink("real/1.zvl", dir.Path() / "link.zvl");
    rt::WriteFileAtomically(dir.Path() / "link.zvl", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.zvl"));
    EXPECT_EQ(rt::ReadWholeFile(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    // The temporary file is made beside the target, so this is the folder where one could be left
    // over.
    EXPECT_EQ(Entries(dir.Path() / "real"), std::vector<std::string>{"1.zvl"});
    // A link to a name that does not exist yet creates the file there.
    std::filesystem::create_symlink("real/2.zvl", dir.Path() / "new.zvl");
    rt::WriteFileAtomically(dir.Path() / "new.zvl", "two");
    EXPECT_EQ(rt::ReadWholeFile(dir.Path() / "real" / "2.zvl"), "two");
}

// What is not a regular file the user may write is refused and left exactly as it was:
// a FIFO (also behind a link), a folder and a read-only file (read-only binds root too).
TEST(WriteFileAtomically, RefusesWhatIsNotAWritableRegularFile) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("fifo", dir.Path() / "to-fifo");
    std::filesystem::create_directory(dir.Path() / "folder");
    rt::WriteWholeFile(dir.Path() / "ro.zvl", "kept");
    // No write bit is set for anyone. The save tests the mode bits as well as access(), which
    // would let root through.
    std::filesystem::permissions(dir.Path() / "ro.zvl", std::filesystem::perms(0444));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"fifo", rt::kNotRegularFile},
                 {"to-fifo", rt::kNotRegularFile},
                 {"folder", rt::kNotRegularFile},
                 {"ro.zvl", rt::kReadOnlyFile}};
    for (const auto& c : cases) {
        for (const bool atomically : {true, false}) {
            // WriteWholeFile leaves permissions to the open call, which lets root write and gives
            // other users an error without this reason.
            if (!atomically && std::string(c.name) == "ro.zvl") continue;
            try {
                if (atomically)
                    rt::WriteFileAtomically(dir.Path() / c.name, "new");
                else
                    rt::WriteWholeFile(dir.Path() / c.name, "new");
                ADD_FAILURE() << c.name << " was replaced";
            } catch (const rt::RuntimeError& e) {
                EXPECT_EQ(e.Number(), rt::kPathFileAccess) << c.name;
                EXPECT_EQ(e.Description(), c.reason) << c.name;
            }
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "fifo"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "to-fifo"));
    EXPECT_EQ(rt::ReadWholeFile(dir.Path() / "ro.zvl"), "kept");
    // Also shows that the refusals came before any temporary file was made, or that it was
    // removed.
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"fifo", "folder", "ro.zvl", "to-fifo"}));
}

TEST(WriteFileAtomically, AFolderThatDoesNotExistIsPathNotFound) {
    TempFolder dir;
    EXPECT_EQ(ErrorNumberOf([&] { rt::WriteFileAtomically(dir.Path() / "no" / "1.zvl", "x"); }),
              rt::kPathNotFound);
    // A save does not create the missing folder on its way to failing.
    EXPECT_TRUE(Entries(dir.Path()).empty());
}

// A write that fails halfway (here: the file size limit, which binds root as well) leaves
// the old file as it was and no temporary file behind.
TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileUntouched) {
    TempFolder dir;
    const auto path = dir.Path() / "1.zvl";
    rt::WriteWholeFile(path, "old level");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    // By default, going over the limit kills the process with this signal; ignored, it makes write
    // fail with EFBIG instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The first write can store only 16 of the 4096 bytes and the next one fails, so the temporary
    // file is partly written when the save gives up. The number is kept and checked after the
    // limit is restored, so that the test's own output is not bound by it.
    const int32_t number =
        ErrorNumberOf([&] { rt::WriteFileAtomically(path, std::string(4096, 'n')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(number, rt::kPathFileAccess);
    EXPECT_EQ(rt::ReadWholeFile(path), "old level");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"1.zvl"});
}

TEST(WriteFileAtomically, AReadOnlyFolderRefusesAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder dir;
    const auto path = dir.Path() / "1.zvl";
    rt::WriteWholeFile(path, "old level");
    // The file itself stays writable; what fails is creating the temporary file beside it.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0555));
    const int32_t number = ErrorNumberOf([&] { rt::WriteFileAtomically(path, "new"); });
    // Restored before the checks, as TempFolder could not remove the file from a folder without
    // write permission.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    EXPECT_EQ(number, rt::kPathFileAccess);
    EXPECT_EQ(rt::ReadWholeFile(path), "old level");
}

}  // namespace
