/*
 * Turns a replay into text and back, and ties it to a level file by a hash of that file's bytes.
 * Read moves one Lines cursor through the text: Field takes the header lines in their fixed order,
 * then ParseTick takes tick lines until "end". Write must produce the same order and spelling, or
 * its own output would be refused. Bad text and failed file access both reach the caller as
 * ReplayError, the latter translated from the runtime's own error. Cells travel as one number, x +
 * 40 y, and are split again with % 40 and / 40.
 */
#include "replay/replay_file.h"

#include <charconv>
#include <cstdio>

#include "runtime/error.h"
#include "runtime/textfile.h"

namespace replay {
namespace {

// Ends in a space, so what follows it on the line is the version number alone.
constexpr std::string_view kMagic = "Zephyrvale replay ";
constexpr int kVersion = 1;
// kMaxTicks as an int for Number: it bounds both one line's repeat count and the declared total.
constexpr int kMaxRun = static_cast<int>(kMaxTicks);

[[noreturn]] void Fail(size_t line, const std::string& reason) {
    throw ReplayError("line " + std::to_string(line) + ": " + reason);
}

// A whole decimal number in [lo, hi], nothing else.
std::optional<int> Number(std::string_view text, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end must be reached, so "12x" is refused; a number too large for an int comes back as an
    // error in ec.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// "X,Y" of the grid as x + 40 y.
std::optional<int> Cell(std::string_view xy) {
    // Splits at the first comma; a second one stays in the Y part, which Number then refuses.
    // "12,7" gives 12 + 40 * 7 = 292.
    const size_t comma = xy.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = Number(xy.substr(0, comma), 0, 39), y = Number(xy.substr(comma + 1), 0, 29);
    if (!x || !y) return std::nullopt;
    return *x + 40 * *y;
}

// The lines of the text without their endings (LF or CR LF).
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Steps over the LF. Without a final LF this is one past the size, which the >= test above
        // also takes as the end; with one, no extra empty line follows.
        pos_ = end + 1;
        ++number_;
        return true;
    }
    // The next line that is not a comment.
    bool NextContent(std::string_view& line) {
        // Only comments are skipped. An empty line is returned, and Field or ParseTick refuses it.
        while (Next(line))
            if (!line.starts_with('#')) return true;
        return false;
    }
    // The line last returned, counted from 1 with comments included, so that messages match what
    // an editor shows.
    size_t Number() const { return number_; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t number_ = 0;
};

// The result is a view into the text given to Lines, so it stays valid after the local line is
// gone, for as long as that text lives.
std::string_view Field(Lines& lines, std::string_view name) {
    std::string_view line;
    if (!lines.NextContent(line))
        throw ReplayError("cut short: no \"" + std::string(name) + "\" line");
    const std::string head = std::string(name) + ": ";
    if (!line.starts_with(head)) Fail(lines.Number(), "expected \"" + head + "...\"");
    return line.substr(head.size());
}

// Sets run to the number of ticks the line stands for; at is the line number for messages.
Tick ParseTick(std::string_view line, size_t at, int& run) {
    Tick t;
    size_t i = 0;
    if (line.starts_with('.')) {
        i = 1;
    } else {
        // Each key at most once, in the order U D L R S.
        constexpr std::string_view kOrder = "UDLRS";
        size_t next = 0;
        for (; i < line.size(); ++i) {
            const size_t k = kOrder.find(line[i], next);
            if (k == std::string_view::npos) break;
            // The next search starts past this key, so a repeated or earlier one ends the loop. In
            // "SU", S moves next to 5, U is not found from there, and the leftover "U" is refused
            // below.
            next = k + 1;
            // Must stay in the order of kOrder, since k indexes both.
            bool* keys[] = {&t.keys.up, &t.keys.down, &t.keys.left, &t.keys.right, &t.keys.space};
            *keys[k] = true;
        }
        if (i == 0) Fail(at, "not a tick: \"" + std::string(line.substr(0, 40)) + "\"");
    }
    run = 1;
    const std::string_view rest = line.substr(i);
    if (rest.empty()) return t;
    if (rest[0] == '*') {
        const auto n = Number(rest.substr(1), 1, kMaxRun);
        if (!n) Fail(at, "a repeat count must be 1 to " + std::to_string(kMaxRun));
        run = *n;
        return t;
    }
    if (rest[0] == '>') {
        // Checked before the cell is parsed. run stays 1 here, as a teleport line is a single
        // tick.
        if (!t.keys.space) Fail(at, "a teleport needs Space held");
        const auto cell = Cell(rest.substr(1));
        if (!cell) Fail(at, "a teleport lands on a cell X,Y of the grid (0..39, 0..29)");
        t.teleport = *cell;
        return t;
    }
    Fail(at, "not a tick: \"" + std::string(line.substr(0, 40)) + "\"");
}

std::string Hex64(uint64_t v) {
    // 16 digits and the terminating zero. The padding matters: Read refuses a hash with fewer
    // digits.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

std::string LevelHash(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    // Unsigned, so that bytes above 127 are not sign-extended before the XOR. The XOR comes before
    // the multiplication, as FNV-1a has it, and the product wraps at 64 bits. A change here would
    // make stored replays fail CheckMadeFor.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return "fnv1a64 " + Hex64(h);
}

std::string LevelFileHash(const std::filesystem::path& levelFile) {
    try {
        // As much as the level reader itself would ever look at.
        return LevelHash(rt::ReadWholeFile(levelFile, size_t{64} << 20));
    } catch (const rt::RuntimeError& e) {
        throw ReplayError(levelFile.string() + ": " + e.Description());
    }
}

// The letters must come in ParseTick's order, or Read would refuse the line.
std::string KeysText(const Keys& k) {
    std::string s;
    if (k.up) s += 'U';
    if (k.down) s += 'D';
    if (k.left) s += 'L';
    if (k.right) s += 'R';
    if (k.space) s += 'S';
    return s.empty() ? "." : s;
}

std::string Write(const Replay& r) {
    std::string out = std::string(kMagic) + std::to_string(kVersion) + "\n";
    out += "level: " + r.levelHash + "\n";
    out += "start: " + std::to_string(r.startX) + "," + std::to_string(r.startY) +
           (r.startCarried ? ", carried" : "") + "\n";
    out += "clock: " + std::to_string(r.clockPhaseMs) + "\n";
    out += "ticks: " + std::to_string(r.ticks.size()) + "\n";
    for (size_t i = 0; i < r.ticks.size();) {
        const Tick& t = r.ticks[i];
        out += KeysText(t.keys);
        if (t.teleport) {
            // 292 is written as 292 % 40 = 12 and 292 / 40 = 7, so ">12,7".
            out += ">" + std::to_string(*t.teleport % 40) + "," + std::to_string(*t.teleport / 40);
            ++i;
        } else {
            size_t n = 1;
            // Ticks compare with their teleport, so a run of "S" stops before a tick that holds
            // Space and teleports.
            while (i + n < r.ticks.size() && r.ticks[i + n] == t)
                ++n;
            if (n > 1) out += "*" + std::to_string(n);
            i += n;
        }
        out += "\n";
    }
    out += "end\n";
    return out;
}

Replay Read(std::string_view text) {
    if (text.size() > kMaxFileBytes)
        throw ReplayError("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    Lines lines(text);
    std::string_view line;
    // Comments may come before the header, as NextContent passes over them.
    if (!lines.NextContent(line) || !line.starts_with(kMagic))
        throw ReplayError("not a replay file");
    const auto version = Number(line.substr(kMagic.size()), 0, 1 << 30);
    if (!version) throw ReplayError("not a replay file");
    if (*version != kVersion)
        throw ReplayError("replay version " + std::to_string(*version) + " is not known");

    Replay r;
    const std::string_view hash = Field(lines, "level");
    // 8 characters of prefix and 16 digits make 24. Upper-case digits are refused, as CheckMadeFor
    // compares the hashes as plain strings.
    if (!hash.starts_with("fnv1a64 ") || hash.size() != 24 ||
        hash.find_first_not_of("0123456789abcdef", 8) != std::string_view::npos)
        Fail(lines.Number(), "the level's hash must be \"fnv1a64\" and 16 hex digits");
    r.levelHash = hash;
    std::string_view start = Field(lines, "start");
    if (start.ends_with(", carried")) {
        r.startCarried = true;
        // The 9 characters of ", carried" must go before Cell, which would not take "27, carried"
        // as a number.
        start.remove_suffix(9);
    }
    const auto cell = Cell(start);
    if (!cell) Fail(lines.Number(), "the start must be a cell X,Y of the grid (0..39, 0..29)");
    r.startX = *cell % 40;
    r.startY = *cell / 40;
    const auto phase = Number(Field(lines, "clock"), 1, kMaxClockPhaseMs);
    if (!phase)
        Fail(lines.Number(),
             "the clock's phase must be 1 to " + std::to_string(kMaxClockPhaseMs) + " ms");
    r.clockPhaseMs = *phase;
    const auto count = Number(Field(lines, "ticks"), 0, kMaxRun);
    if (!count) Fail(lines.Number(), "the tick count must be 0 to " + std::to_string(kMaxRun));
    // Checked against the bound above before anything is reserved.
    r.ticks.reserve(static_cast<size_t>(*count));

    while (true) {
        // Running out of lines is an error even when the count is reached: only "end" shows that
        // the file is whole.
        if (!lines.NextContent(line))
            throw ReplayError("cut short: " + std::to_string(r.ticks.size()) + " of " +
                              std::to_string(*count) + " ticks and no \"end\"");
        if (line == "end") break;
        int run = 1;
        const Tick t = ParseTick(line, lines.Number(), run);
        // Tested before the insert, so repeat counts cannot grow the list past the declared total:
        // with 2 declared, "R*3" is refused at once.
        if (r.ticks.size() + static_cast<size_t>(run) > static_cast<size_t>(*count))
            Fail(lines.Number(), "more ticks than the " + std::to_string(*count) + " declared");
        r.ticks.insert(r.ticks.end(), static_cast<size_t>(run), t);
    }
    if (r.ticks.size() != static_cast<size_t>(*count))
        throw ReplayError("cut short: " + std::to_string(r.ticks.size()) + " of " +
                          std::to_string(*count) + " ticks");
    // Next rather than NextContent, because empty lines are allowed here as well as comments.
    while (lines.Next(line))
        if (!line.empty() && !line.starts_with('#')) Fail(lines.Number(), "text after \"end\"");
    return r;
}

Replay ReadFile(const std::filesystem::path& file) {
    std::string text;
    try {
        bool cut = false;
        // Asks for one byte past the limit, so that a file too large fails Read's size check
        // instead of being parsed as a shortened text.
        text = rt::ReadFileStart(file, kMaxFileBytes + 1, cut);
    } catch (const rt::RuntimeError& e) {
        throw ReplayError(e.Description());
    }
    return Read(text);
}

void WriteFile(const std::filesystem::path& file, const Replay& replay) {
    try {
        rt::WriteFileAtomically(file, Write(replay));
    } catch (const rt::RuntimeError& e) {
        throw ReplayError(file.string() + ": " + e.Description());
    }
}

void CheckMadeFor(const Replay& replay, const std::string& hash) {
    if (replay.levelHash != hash) throw ReplayError("made for another level file");
}

}  // namespace replay
