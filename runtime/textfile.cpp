#include "runtime/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/error.h"

namespace rt {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowForErrno(int err, const std::filesystem::path& path) {
    if (err == ENOENT) {
        std::error_code ec;
        // A missing folder is a different error than a missing file in an existing folder.
        if (!path.parent_path().empty() && !std::filesystem::exists(path.parent_path(), ec))
            throw RuntimeError(kPathNotFound);
        throw RuntimeError(kFileNotFound);
    }
    if (err == ENOMEM) throw RuntimeError(kOutOfMemory);
    throw RuntimeError(kPathFileAccess);
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// Opens without waiting (a FIFO would block the open itself) and refuses anything that is
// not a regular file, before a byte is read or written.
FileHandle OpenRegular(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    FileHandle file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (file.Get() < 0) {
        // A socket (or a device without its driver) cannot even be opened.
        if (errno == EISDIR || errno == ENXIO) throw RuntimeError(kPathFileAccess, kNotRegularFile);
        ThrowForErrno(errno, path);
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) throw RuntimeError(kPathFileAccess);
    if (!S_ISREG(st.st_mode)) throw RuntimeError(kPathFileAccess, kNotRegularFile);
    return file;
}

}  // namespace

bool ReadAt(int fd, void* into, size_t bytes, uint64_t at) {
    auto* p = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, bytes, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
        at += static_cast<uint64_t>(n);
    }
    return true;
}

FileHandle OpenRegularFile(const std::filesystem::path& path) {
    FileHandle file = OpenRegular(path, O_RDONLY);
    // Reads of a regular file never wait anyway; plain blocking reads keep the loop simple.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

namespace {

// Reads up to maxBytes; `cut` is set when the file holds more.
std::string ReadUpTo(const std::filesystem::path& path, size_t maxBytes, bool& cut) {
    const FileHandle file = OpenRegularFile(path);
    struct stat st {};
    std::string data;
    if (::fstat(file.Get(), &st) == 0 && st.st_size > 0)
        data.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char buf[65536];
    cut = false;
    for (;;) {
        const ssize_t n = ::read(file.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw RuntimeError(kPathFileAccess);
        }
        if (n == 0) break;
        const size_t got = static_cast<size_t>(n);
        if (data.size() + got > maxBytes) {
            data.append(buf, maxBytes - data.size());
            cut = true;
            break;
        }
        data.append(buf, got);
    }
    return data;
}

}  // namespace

std::string TooLargeDescription(uint64_t bytes, size_t maxBytes) {
    // Megabytes rounded up, so a file just over its limit never reads as at it.
    const auto inUnits = [](uint64_t n) {
        return n >= (1u << 20) ? std::to_string((n + (1u << 20) - 1) >> 20) + " MB"
                               : std::to_string(n) + " bytes";
    };
    return "the file is " + inUnits(bytes) + ", more than the " + inUnits(maxBytes) + " it may be";
}

std::string ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
    {
        // A file declared larger than the limit is refused before a byte of it is read.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) > maxBytes)
            throw RuntimeError(kOutOfMemory,
                               TooLargeDescription(static_cast<uint64_t>(st.st_size), maxBytes));
    }
    bool cut = false;
    std::string data = ReadUpTo(path, maxBytes, cut);
    if (cut) throw RuntimeError(kOutOfMemory, TooLargeDescription(maxBytes + 1, maxBytes));
    return data;
}

std::string ReadFileStart(const std::filesystem::path& path, size_t maxBytes, bool& cut) {
    return ReadUpTo(path, maxBytes, cut);
}

void LineScanner::ThrowLineTooLong() {
    throw RuntimeError(kInvalidCall, "Line too long (more than " + std::to_string(kMaxLineLength) +
                                         " characters)");
}

FileLineReader::FileLineReader(const std::filesystem::path& path, size_t maxLineLength)
    : file_(OpenRegularFile(path)), maxLineLength_(maxLineLength) {
    buffer_.resize(kChunkBytes);
}

bool FileLineReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (buffer_.size() < end_ + kChunkBytes) buffer_.resize(end_ + kChunkBytes);
    for (;;) {
        const ssize_t n = ::read(file_.Get(), buffer_.data() + end_, kChunkBytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw RuntimeError(kPathFileAccess);
        if (n == 0) {
            eof_ = true;
            return false;
        }
        end_ += static_cast<size_t>(n);
        return true;
    }
}

std::string FileLineReader::ReadLine() {
    size_t stop = pos_;
    for (;;) {
        while (stop < end_ && buffer_[stop] != '\r' && buffer_[stop] != '\n')
            ++stop;
        // Refused as soon as it is longer than the format can use, never read in whole.
        if (stop - pos_ > maxLineLength_) {
            throw RuntimeError(kInvalidCall, "line " + std::to_string(lines_ + 1) +
                                                 " is longer than " +
                                                 std::to_string(maxLineLength_) + " characters");
        }
        if (stop < end_) break;
        const size_t from = stop - pos_;
        const bool more = Fill();  // moves what is left to the buffer's start
        stop = pos_ + from;
        if (!more) break;
    }
    if (stop == pos_ && stop >= end_) throw RuntimeError(kInputPastEnd);
    std::string line = buffer_.substr(pos_, stop - pos_);
    pos_ = stop;
    if (pos_ < end_ && buffer_[pos_] == '\r') {
        ++pos_;
        // A LF right after a CR belongs to the same line end, even in the next chunk.
        if (pos_ >= end_) Fill();
        if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    } else if (pos_ < end_) {
        ++pos_;
    }
    ++lines_;
    return line;
}

bool FileLineReader::AtEnd() {
    return pos_ >= end_ && !Fill();
}

LineReader LineReader::FromFile(const std::filesystem::path& path) {
    return LineReader(ReadWholeFile(path));
}

std::string LineReader::ReadLine() {
    LineScanner scanner(std::string_view(text_).substr(pos_));
    std::string_view line;
    if (!scanner.Next(line)) throw RuntimeError(kInputPastEnd);
    pos_ += scanner.Position();
    ++lines_;
    return std::string(line);
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

// The file a save replaces: a symbolic link is followed to the file it names (which is
// then replaced in its own folder), so the link stays a link.
std::filesystem::path SaveTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(target, ec)) return target;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) throw RuntimeError(kPathFileAccess);
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    throw RuntimeError(kPathFileAccess);  // a loop of links
}

}  // namespace

bool FileHandle::Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    // Not truncated on opening: a FIFO or device found under the name is refused untouched.
    FileHandle file = OpenRegular(path, O_WRONLY | O_CREAT, 0644);
    if (::ftruncate(file.Get(), 0) != 0 || !WriteAll(file.Get(), bytes) || !file.Close())
        throw RuntimeError(kPathFileAccess);
}

namespace {

// A temporary file beside target, made to take its place. mkstemp creates it exclusively,
// so nothing planted under its name is followed.
struct Replacement {
    std::filesystem::path target, temp;
    FileHandle file;
    struct stat old {};
    bool replacing = false;
};

Replacement BeginReplacing(const std::filesystem::path& target, LinkPolicy links) {
    Replacement r;
    r.target = target;
    if (::lstat(target.c_str(), &r.old) == 0) {
        // A link not followed is itself replaced, as a new file.
        r.replacing = !(links == LinkPolicy::kReplace && S_ISLNK(r.old.st_mode));
        if (r.replacing) {
            if (!S_ISREG(r.old.st_mode)) throw RuntimeError(kPathFileAccess, kNotRegularFile);
            // A file nobody may write is kept, also from root: read-only is the owner's choice.
            if (::access(target.c_str(), W_OK) != 0 ||
                (r.old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                throw RuntimeError(kPathFileAccess, kReadOnlyFile);
        }
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    r.file = FileHandle(::mkostemp(pattern.data(), O_CLOEXEC));
    if (r.file.Get() < 0) ThrowForErrno(errno, target);
    r.temp = pattern;
    return r;
}

// Gives the temporary file the old one's permissions (and, where allowed, its owner; a new
// file gets the usual permissions, not mkstemp's private 0600), then puts it in the target's
// place; on any failure it goes and the target is left as it was.
void FinishReplacing(Replacement& r, bool ok, bool close) {
    if (ok) {
        if (r.replacing) {
            ok = ::fchmod(r.file.Get(), r.old.st_mode & 07777) == 0;
            if (::fchown(r.file.Get(), r.old.st_uid, r.old.st_gid) != 0) {
                // Only root may give a file away; others keep their own ownership.
            }
        } else {
            ok = ::fchmod(r.file.Get(), 0644) == 0;
        }
    }
    if (close && !r.file.Close()) ok = false;
    if (!ok || std::rename(r.temp.c_str(), r.target.c_str()) != 0) {
        const int err = errno;
        std::error_code ec;
        std::filesystem::remove(r.temp, ec);
        ThrowForErrno(err == 0 ? EIO : err, r.target);
    }
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         LinkPolicy links) {
    Replacement r = BeginReplacing(links == LinkPolicy::kFollow ? SaveTarget(path) : path, links);
    const bool ok = WriteAll(r.file.Get(), bytes) && ::fsync(r.file.Get()) == 0;
    FinishReplacing(r, ok, true);
}

FileHandle CreateReplacing(const std::filesystem::path& path) {
    Replacement r = BeginReplacing(path, LinkPolicy::kReplace);
    FinishReplacing(r, true, false);
    return std::move(r.file);
}

}  // namespace rt
