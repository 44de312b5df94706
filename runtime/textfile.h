#pragma once
// Text files read and written whole, line by line, as the run-time library does.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// An open file descriptor, closed with its owner.
class FileHandle {
  public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();
    int Get() const { return fd_; }
    // Closes now; false when closing reported an error (a write that did not reach the disk).
    bool Close();

  private:
    int fd_;
};

// The description every program gives for a name that is a folder, FIFO, device or socket.
inline constexpr const char* kNotRegularFile = "not a regular file";
// The description of a save refused because the file there may not be written.
inline constexpr const char* kReadOnlyFile = "the file is read-only";

// Opens a file for reading only when it is a regular file. The open does not wait (so a
// FIFO without a writer cannot block it), and anything else than a regular file throws
// Path/File access error (75) with the description "not a regular file". A missing file
// throws File not found (53), a missing folder Path not found (76).
FileHandle OpenRegularFile(const std::filesystem::path& path);

// Reads exactly bytes at the offset (retrying when a signal interrupts); false when the file
// ends first or cannot be read.
bool ReadAt(int fd, void* into, size_t bytes, uint64_t at);

// Reads a whole regular file into memory (opened by OpenRegularFile, errors as there).
// Throws Path/File access error (75) when it cannot be read and Out of memory (7) when it
// is larger than maxBytes ("the file is 100 MB, more than the 16 MB it may be"), before
// reading any of it when its size says so.
std::string ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = 256u << 20);

// Reads the start of a file, at most maxBytes of it; `cut` tells whether more followed.
// Errors as ReadWholeFile, except that a larger file is not one.
std::string ReadFileStart(const std::filesystem::path& path, size_t maxBytes, bool& cut);

// Lines of a text in memory, handed out as views into it without copying. A line ends at
// CR, LF or CR LF (a LF right after a CR belongs to the same line end). A last line without
// an ending still counts; an ending at the very end starts no further line.
class LineScanner {
  public:
    explicit LineScanner(std::string_view text) : text_(text) {}
    // The next line without its ending; false when no line is left. Throws Invalid
    // procedure call (5) for a line longer than kMaxLineLength.
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t stop = pos_;
        // A plain loop: level lines are a few characters long, too short for a search.
        while (stop < text_.size() && text_[stop] != '\r' && text_[stop] != '\n')
            ++stop;
        if (stop - pos_ > kMaxLineLength) ThrowLineTooLong();
        line = text_.substr(pos_, stop - pos_);
        pos_ = stop;
        if (pos_ < text_.size())
            pos_ +=
                text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
        ++lines_;
        return true;
    }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Lines handed out so far.
    size_t LinesRead() const { return lines_; }
    // Bytes consumed so far, line ends included.
    size_t Position() const { return pos_; }

    static constexpr size_t kMaxLineLength = 1u << 20;

  private:
    [[noreturn]] static void ThrowLineTooLong();

    std::string_view text_;
    size_t pos_ = 0;
    size_t lines_ = 0;
};

// LineScanner's rules over a text it owns, handing out copies.
class LineReader {
  public:
    explicit LineReader(std::string text) : text_(std::move(text)) {}
    // Opens and reads the file whole (errors as ReadWholeFile).
    static LineReader FromFile(const std::filesystem::path& path);

    // The next line without its ending. Throws Input past end of file (62) when no line is
    // left, and Invalid procedure call (5) for a line longer than kMaxLineLength.
    std::string ReadLine();
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Lines handed out so far.
    size_t LinesRead() const { return lines_; }

    static constexpr size_t kMaxLineLength = LineScanner::kMaxLineLength;

  private:
    std::string text_;
    size_t pos_ = 0;
    size_t lines_ = 0;
};

// LineReader's rules over a file read a chunk at a time: a line longer than maxLineLength is
// refused (Invalid procedure call (5), "line N is longer than M characters") once that many
// bytes of it were seen, so no line costs more memory than the format can use. Errors on
// opening as OpenRegularFile.
class FileLineReader {
  public:
    FileLineReader(const std::filesystem::path& path, size_t maxLineLength);
    // The next line without its ending. Throws Input past end of file (62) when no line is
    // left.
    std::string ReadLine();
    bool AtEnd();
    size_t LinesRead() const { return lines_; }

  private:
    static constexpr size_t kChunkBytes = 4096;
    bool Fill();

    FileHandle file_;
    size_t maxLineLength_;
    std::string buffer_;
    size_t pos_ = 0, end_ = 0;
    size_t lines_ = 0;
    bool eof_ = false;
};

// Creates or replaces the file with exactly these bytes. Throws Path not found (76) or
// Path/File access error (75); a name that is not a regular file is left untouched
// ("not a regular file").
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// What a save does with a symbolic link under its name: follow it and replace the file it
// names (the editor's saves), or replace the link itself, never writing where it points
// (every file the game writes).
enum class LinkPolicy { kFollow, kReplace };

// Like WriteWholeFile, but the old file stays untouched unless the new one was written in
// full: the bytes go to a temporary file in the target's folder, which then replaces it,
// keeping its permissions. A symbolic link is handled as `links` says; a target that is not
// a regular file ("not a regular file") or that may not be written ("the file is read-only")
// is refused with Path/File access error (75) and left as it was.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         LinkPolicy links = LinkPolicy::kFollow);

// A new, empty file in place of path, open for writing (a file written as it goes, such as
// the log): made under a temporary name and renamed over path at once. A link under the name
// is replaced, never followed; anything else is refused as WriteFileAtomically refuses it.
FileHandle CreateReplacing(const std::filesystem::path& path);

}  // namespace rt
