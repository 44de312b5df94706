#include "runtime/textfile.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fcntl.h>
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

namespace {

// Reads up to maxBytes; `cut` is set when the file holds more.
std::string ReadUpTo(const std::filesystem::path& path, size_t maxBytes, bool& cut) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw RuntimeError(kPathFileAccess);
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) ThrowForErrno(errno, path);
    std::string data;
    char buf[65536];
    cut = false;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (data.size() + n > maxBytes) {
            data.append(buf, maxBytes - data.size());
            cut = true;
            break;
        }
        data.append(buf, n);
    }
    if (std::ferror(f.get())) throw RuntimeError(kPathFileAccess);
    return data;
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
    bool cut = false;
    std::string data = ReadUpTo(path, maxBytes, cut);
    if (cut) throw RuntimeError(kOutOfMemory);
    return data;
}

std::string ReadFileStart(const std::filesystem::path& path, size_t maxBytes, bool& cut) {
    return ReadUpTo(path, maxBytes, cut);
}

void LineScanner::ThrowLineTooLong() {
    throw RuntimeError(kInvalidCall, "Line too long (more than " + std::to_string(kMaxLineLength) +
                                         " characters)");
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

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) ThrowForErrno(errno, path);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw RuntimeError(kPathFileAccess);
    if (std::fclose(f.release()) != 0) throw RuntimeError(kPathFileAccess);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) ThrowForErrno(errno, path);
    const std::filesystem::path temp = pattern;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno != EINTR) ok = false;
        } else {
            done += static_cast<size_t>(w);
        }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    // A new file gets the usual permissions, not mkstemp's private 0600.
    if (ok) {
        std::error_code ec;
        auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                     std::filesystem::perms::group_read | std::filesystem::perms::others_read;
        if (std::filesystem::exists(path, ec))
            perms = std::filesystem::status(path, ec).permissions();
        std::filesystem::permissions(temp, perms, ec);
    }
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        ThrowForErrno(err == 0 ? EIO : err, path);
    }
}

}  // namespace rt
