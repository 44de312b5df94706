#include "editor/recovery.h"

#include <fcntl.h>
#include <unistd.h>
#include <QTimer>
#include <QUndoStack>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "editor/history.h"
#include "editor/mod_editor.h"
#include "editor/prompts.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace Recovery {
namespace {

constexpr const char* kPrefix = "editor-recovery-";

// What a signal handler may touch: a published buffer that is never freed or changed
// after publishing (a new level goes into a fresh buffer), and the paths as plain bytes.
struct Published {
    std::string bytes;  // empty: nothing unsaved
    std::string path, temporary;
};
std::atomic<const Published*> g_published{nullptr};

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

extern "C" void OnEndingSignal(int sig) {
    // Only async-signal-safe calls: write the bytes beside the target and rename them over.
    if (const Published* p = g_published.load()) {
        if (!p->bytes.empty()) {
            const int fd = ::open(p->temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                WriteAll(fd, p->bytes.data(), p->bytes.size());
                ::fsync(fd);
                ::close(fd);
                ::rename(p->temporary.c_str(), p->path.c_str());
            }
        }
    }
    // Then end as the signal would have, so the shell and the desktop see why.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

bool Running(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::filesystem::path FileFor(long pid) {
    return rt::UserStateFolder() / (kPrefix + std::to_string(pid) + ".zvl");
}

std::filesystem::path OwnFile() {
    return FileFor(static_cast<long>(::getpid()));
}

void Publish(const levelfile::Level& level, bool unsaved) {
    // Kept for the rest of the run: a handler may be reading the one published before.
    static std::vector<std::unique_ptr<Published>> all;
    auto next = std::make_unique<Published>();
    if (unsaved) {
        next->bytes = levelfile::WriteLevel(level);
        // The handler can only write into a folder that is there already.
        std::error_code ec;
        std::filesystem::create_directories(rt::UserStateFolder(), ec);
    }
    next->path = OwnFile().string();
    next->temporary = next->path + ".part";
    g_published.store(next.get());
    all.push_back(std::move(next));
    // Only the newest two can be in use; the older ones go (a handler that ran long ago is
    // done with them).
    if (all.size() > 2) all.erase(all.begin(), all.end() - 2);
}

void WriteNow() {
    const Published* p = g_published.load();
    if (p == nullptr) return;
    if (p->bytes.empty()) {
        Remove();
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(rt::UserStateFolder(), ec);
    try {
        rt::WriteFileAtomically(p->path, p->bytes);
    } catch (const std::exception&) {
        // A state folder that cannot be written costs the recovery, never the editing.
    }
}

void Remove() {
    std::error_code ec;
    std::filesystem::remove(OwnFile(), ec);
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, sig);  // one writer at a time
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

std::optional<std::filesystem::path> LeftOver() {
    std::error_code ec;
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime{};
    for (const auto& entry : std::filesystem::directory_iterator(rt::UserStateFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kPrefix) || !name.ends_with(".zvl")) continue;
        const std::string digits =
            name.substr(std::strlen(kPrefix), name.size() - 4 - std::strlen(kPrefix));
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(digits);
        if (pid == static_cast<long>(::getpid()) || Running(pid)) continue;
        if (!entry.is_regular_file(ec)) continue;
        const auto time = entry.last_write_time(ec);
        if (!newest || time > newestTime) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

Keeper::Keeper(QObject* parent, int delayMs) : QObject(parent), delay_(new QTimer(this)) {
    delay_->setSingleShot(true);
    delay_->setInterval(delayMs);
    connect(delay_, &QTimer::timeout, this, [] { WriteNow(); });
    connect(&ModEditor::History(), &QUndoStack::indexChanged, this, &Keeper::ModelChanged);
    MarkSaved();
}

Keeper::~Keeper() = default;

void Keeper::MarkSaved() {
    saved_ = ModEditor::Level;
    Publish(saved_, false);
    delay_->stop();
    Remove();
}

void Keeper::ModelChanged() {
    Publish(ModEditor::Level, !(ModEditor::Level == saved_));
    delay_->start();
}

bool Keeper::WritePending() const {
    return delay_->isActive();
}

void Keeper::SetDelay(int ms) {
    delay_->setInterval(ms);
}

void Keeper::Quit() {
    delay_->stop();
    Publish(saved_, false);
    Remove();
}

void Keeper::OfferLeftOver() {
    const std::optional<std::filesystem::path> file = LeftOver();
    if (!file) return;
    const bool restore = ModEditor::Ask().AskYesNo(
        QStringLiteral("The editor ended before a level was saved. A copy of it was kept.\n"
                       "Do you want to restore it?"),
        QStringLiteral("Restore Level"));
    std::error_code ec;
    if (!restore) {
        std::filesystem::remove(*file, ec);
        return;
    }
    levelfile::Level level;
    try {
        levelfile::LevelModelSink sink(level);
        levelfile::ReadLevelFile(*file, sink);
    } catch (const std::exception&) {
        ModEditor::Ask().Message(ModEditor::MessageIcon::Warning,
                                 QStringLiteral("The kept level could not be read: %1")
                                     .arg(QString::fromStdString(file->string())),
                                 QStringLiteral("Restore Level"));
        return;  // left where it is, for the designer to look at
    }
    ModEditor::TakeOverLevel(level, QStringLiteral("Restore"));
    ModEditor::LevelFile.clear();
    if (!ModEditor::LoadPalettePicture(ModEditor::GraphicsSet))
        ModEditor::WarnMissingGraphicsSet(ModEditor::GraphicsSet, QStringLiteral("Restore Level"));
    ModEditor::DrawWholeCanvas();
    // Still unsaved: this editor keeps it from now on under its own name.
    ModelChanged();
    WriteNow();
    std::filesystem::remove(*file, ec);
}

}  // namespace Recovery
