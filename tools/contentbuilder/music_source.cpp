/*
 * Composes a piece of music as MIDI from a text description. ReadPiece parses and checks the text
 * into a Piece: parts, named sections of chords and melodies, and the form that orders the
 * sections. ComposeFromSource lays the form out as one list of bars and walks it, each part adding
 * notes to its own track: melodies at a section's start, drums from step patterns, other styles
 * through Accompany. Times are ticks and a bar is always four quarters. Notes may be added out of
 * order, since EncodeMidi sorts them.
 */
#include "tools/contentbuilder/music_source.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "tools/contentbuilder/midi.h"
#include "tools/contentbuilder/source_text.h"

namespace content {
namespace {

// In ticks an eighth is 240, a sixteenth 120 and a bar 1920.
constexpr uint32_t kEighth = kTicksPerQuarter / 2;
constexpr uint32_t kSixteenth = kTicksPerQuarter / 4;
constexpr uint32_t kBar = kTicksPerQuarter * 4;

struct Part {
    std::string name;
    int channel = 0, program = 0, volume = 100, pan = 64;
    std::string style;
    // Filled by "drum" lines, and played only when the part's style is "drums".
    std::vector<std::pair<int, std::string>> drums;  // note, 16-step pattern
};

struct Chord {
    int root = 0;                // pitch class 0..11
    std::vector<int> intervals;  // semitones above the root
};

struct Note {
    // Pitch 0 is a real note, so a rest needs a value below it.
    int pitch = -1;  // -1: rest
    // May be a fraction: 0.5 is a sixteenth.
    double eighths = 0;
    bool accent = false;
};

struct Section {
    std::vector<std::vector<Chord>> bars;  // one or two chords per bar
    // Names of parts that stay silent in this section, their melodies included.
    std::set<std::string> muted;
    std::map<std::string, std::vector<Note>> melodies;
};

struct Piece {
    double tempo = 100;
    std::vector<Part> parts;
    std::map<std::string, Section> sections;
    // Section names in playing order; a name may appear more than once.
    std::vector<std::string> form;
};

// Semitones above C, or -1 for any other character, which is how callers recognise a bad letter.
// Lower-case letters are not accepted.
int PitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

// Reads a root letter, an optional sharp or flat, and looks up the whole remainder as the quality.
// "Bbm7" gives root 11 lowered to 10, and "m7" gives the intervals 0, 3, 7, 10.
Chord ParseChord(const std::string& word, const std::filesystem::path& file, int line) {
    Chord c;
    if (word.empty() || PitchClass(word[0]) < 0)
        throw SourceError(file, line, "unknown chord \"" + word + "\"");
    c.root = PitchClass(word[0]);
    size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        // Adding 11 modulo 12 is one semitone down without going negative: Cb becomes 11.
        c.root = (c.root + (word[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    // An empty quality is the major triad. The "walk" style reads the second interval of a chord,
    // so each entry needs at least two.
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},     {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},
        {"sus2", {0, 2, 7}},       {"dim", {0, 3, 6}},      {"add9", {0, 4, 7, 14}},
        {"m9", {0, 3, 7, 10, 14}}, {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}},
    };
    const auto q = kQualities.find(word.substr(i));
    if (q == kQualities.end()) throw SourceError(file, line, "unknown chord \"" + word + "\"");
    c.intervals = q->second;
    return c;
}

int ParseNote(const std::string& word, const std::filesystem::path& file, int line) {
    // "C4" is middle C (60); "F#3", "Bb5".
    if (word.size() < 2 || PitchClass(word[0]) < 0)
        throw SourceError(file, line, "unknown note \"" + word + "\"");
    // Not wrapped to 0..11, unlike a chord's root, so an accidental can cross the octave: Cb4 is
    // 59 and B#3 is 60.
    int pc = PitchClass(word[0]);
    size_t i = 1;
    if (word[i] == '#' || word[i] == 'b') {
        pc += word[i] == '#' ? 1 : -1;
        ++i;
    }
    const int octave = ParseInt(word.substr(i), file, line);
    // F#3, for example, is 12 * 4 + 6 = 54.
    const int pitch = 12 * (octave + 1) + pc;
    if (pitch < 0 || pitch > 127) throw SourceError(file, line, "note out of range");
    return pitch;
}

Piece ReadPiece(const std::filesystem::path& file) {
    Piece piece;
    for (const auto& line : ReadSourceLines(file)) {
        const auto w = SplitWords(StripComment(line.text));
        if (w.empty()) continue;
        const int n = line.number;
        const std::string& key = w[0];
        // Each branch tests the word count together with the key, so a known key with a wrong
        // count falls through to the last branch and is reported as malformed.
        if (key == "tempo" && w.size() == 2) {
            piece.tempo = ParseDouble(w[1], file, n);
        } else if (key == "part" && w.size() == 7) {
            Part p;
            p.name = w[1];
            p.channel = ParseInt(w[2], file, n);
            p.program = ParseInt(w[3], file, n);
            p.volume = ParseInt(w[4], file, n);
            p.pan = ParseInt(w[5], file, n);
            p.style = w[6];
            static const std::set<std::string> kStyles = {"pad", "bass",  "root",   "walk", "pulse",
                                                          "arp", "strum", "melody", "drums"};
            // Checked here because Accompany does nothing at all for a style it does not know.
            if (!kStyles.count(p.style))
                throw SourceError(file, n, "unknown style \"" + p.style + "\"");
            // Volume and pan have no test here; the MIDI writer clamps them to 0..127.
            if (p.channel < 0 || p.channel > 15 || p.program < 0 || p.program > 127)
                throw SourceError(file, n, "channel 0..15, program 0..127");
            piece.parts.push_back(p);
        } else if (key == "drum" && w.size() == 4) {
            // The part must already have been declared on an earlier line.
            auto it = std::find_if(piece.parts.begin(), piece.parts.end(),
                                   [&](const Part& p) { return p.name == w[1]; });
            if (it == piece.parts.end())
                throw SourceError(file, n, "unknown part \"" + w[1] + "\"");
            // ComposeFromSource indexes steps 0 to 15 without looking at the length.
            if (w[3].size() != 16) throw SourceError(file, n, "a drum pattern has 16 steps");
            it->drums.emplace_back(ParseInt(w[2], file, n), w[3]);
        } else if (key == "section" && w.size() >= 3) {
            // A second line for the same section adds bars to those it already has.
            Section& s = piece.sections[w[1]];
            // Each word is one bar; "C,G" is a bar shared by two chords.
            for (size_t i = 2; i < w.size(); ++i) {
                std::vector<Chord> bar;
                size_t start = 0;
                while (true) {
                    const size_t comma = w[i].find(',', start);
                    // At the last chord comma is npos, and the huge length that results makes
                    // substr take the rest. An empty chord, as in "C,", is refused by ParseChord.
                    bar.push_back(ParseChord(w[i].substr(start, comma - start), file, n));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                if (bar.size() > 2) throw SourceError(file, n, "at most two chords a bar");
                s.bars.push_back(bar);
            }
        } else if (key == "mute" && w.size() >= 3) {
            for (size_t i = 2; i < w.size(); ++i)
                piece.sections[w[1]].muted.insert(w[i]);
        } else if (key == "melody" && w.size() >= 4) {
            // Appends, so a melody may run over several lines of the source.
            auto& notes = piece.sections[w[1]].melodies[w[2]];
            for (size_t i = 3; i < w.size(); ++i) {
                const std::string& t = w[i];
                // A bar line adds no note; it only checks the count so far, from the section's
                // start and across lines. Lengths 3, 3 and 2 make 8 and pass, while 3, 3 and 1
                // make 7 and throw.
                if (t == "|") {
                    double total = 0;
                    for (const Note& x : notes)
                        total += x.eighths;
                    if (std::fmod(total, 8.0) != 0)
                        throw SourceError(file, n,
                                          "bar line in the middle of a bar (" +
                                              std::to_string(total) + " eighths)");
                    continue;
                }
                Note note;
                std::string body = t;
                // "G4:3!" loses its mark first, then splits at the colon into pitch 67 and three
                // eighths.
                if (!body.empty() && body.back() == '!') {
                    note.accent = true;
                    body.pop_back();
                }
                const auto colon = body.find(':');
                if (colon == std::string::npos)
                    throw SourceError(file, n, "expected NOTE:EIGHTHS, found \"" + t + "\"");
                note.pitch =
                    body.substr(0, colon) == "r" ? -1 : ParseNote(body.substr(0, colon), file, n);
                note.eighths = ParseDouble(body.substr(colon + 1), file, n);
                if (note.eighths <= 0) throw SourceError(file, n, "a note lasts some time");
                notes.push_back(note);
            }
        } else if (key == "form" && w.size() >= 2) {
            for (size_t i = 1; i < w.size(); ++i) {
                // Sections must be described before the form names them. This is also why the
                // lookup with at() in ComposeFromSource finds each one.
                if (!piece.sections.count(w[i]))
                    throw SourceError(file, n, "unknown section \"" + w[i] + "\"");
                piece.form.push_back(w[i]);
            }
        } else {
            throw SourceError(file, n, "unknown or malformed line \"" + key + "\"");
        }
    }
    if (piece.form.empty()) throw SourceError(file, 0, "the piece has no form");
    // Done after the whole file is read, because bars may be added after a melody. Four bars leave
    // room for 32 eighths; a shorter melody is allowed and simply ends early.
    for (const auto& [name, s] : piece.sections) {
        for (const auto& [part, notes] : s.melodies) {
            double total = 0;
            for (const Note& x : notes)
                total += x.eighths;
            if (total > 8.0 * static_cast<double>(s.bars.size()))
                throw SourceError(file, 0, "melody of " + part + " runs past section " + name);
        }
    }
    return piece;
}

// The chord's tones, each placed in the octave that puts it in [low, low + 12).
std::vector<int> Voice(const Chord& c, int low) {
    // A window of twelve semitones holds each pitch class exactly once. For C major and low = 55,
    // the tones 0, 4 and 7 become 60, 64 and 55, sorted to 55, 60, 64.
    std::vector<int> v;
    for (int iv : c.intervals) {
        int p = c.root + iv;
        while (p < low)
            p += 12;
        while (p >= low + 12)
            p -= 12;
        v.push_back(p);
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// C to G stay at 36 to 43, and G sharp to B drop an octave to 32 to 35: A goes from 45 to 33.
int BassRoot(const Chord& c) {
    int p = 36 + c.root;  // C2..B2
    if (p > 43) p -= 12;  // keep the bass low but not muddy: G1..G2
    return p;
}

// Releases the note a little early, by an eighth of its length but at most 20 ticks, so that a
// repeated pitch is struck anew. A note of 240 ticks ends after 220, one of 120 after 105.
void Play(MidiTrack& t, const Part& p, uint32_t at, uint32_t length, int pitch, int velocity) {
    t.NoteOn(at, p.channel, pitch, velocity);
    t.NoteOff(at + length - std::min<uint32_t>(length / 8, 20), p.channel, pitch);
}

// One chord's span [at, at + span) in the part's accompaniment style.
void Accompany(MidiTrack& t, const Part& p, const Chord& c, const Chord& next, uint32_t at,
               uint32_t span) {
    // These tones lie in 55..66 whatever the chord, so neighbouring chords stay close together.
    // Pad and strum use them.
    const auto tones = Voice(c, 55);
    if (p.style == "pad") {
        for (int n : tones)
            Play(t, p, at, span, n, 58);
    } else if (p.style == "bass") {
        const int r = BassRoot(c);
        Play(t, p, at, kEighth * 3, r, 96);
        // A full bar is filled as 3 + 1 + 3 + 1 eighths: root, fifth, root, octave. Half a bar has
        // room only for the first 3 + 1.
        if (span >= kBar) {
            Play(t, p, at + kEighth * 3, kEighth, r + 7, 70);
            Play(t, p, at + kEighth * 4, kEighth * 3, r, 88);
            Play(t, p, at + kEighth * 7, kEighth, r + 12, 70);
        } else {
            Play(t, p, at + kEighth * 3, kEighth, r + 7, 70);
        }
    } else if (p.style == "root") {
        Play(t, p, at, span, BassRoot(c), 84);
    } else if (p.style == "walk") {
        const int r = BassRoot(c);
        // Taken from the chord, so it is a minor third in Am and the fourth in a sus4 chord.
        const int third = r + c.intervals[1];
        const int fifth = r + 7;
        const int target = BassRoot(next);
        // Leads into the next root by a semitone, from below if that root is higher and otherwise
        // from above. From C (36) to F (41) the approach is 40; from F back to C it is 37.
        const int approach = target > r ? target - 1 : target + 1;
        const int steps[4] = {r, third, fifth, approach};
        // Four beats walk root, third, fifth, approach. A chord of half a bar has two beats and
        // plays only the root and the approach.
        const uint32_t beats = span / kTicksPerQuarter;
        for (uint32_t b = 0; b < beats; ++b)
            Play(t, p, at + b * kTicksPerQuarter, kTicksPerQuarter,
                 steps[beats == 4 ? b : (b == 0 ? 0 : 3)], b == 0 ? 96 : 78);
    } else if (p.style == "pulse") {
        const int r = BassRoot(c);
        // Alternates the root and its octave, with the stress on every fourth eighth, which is
        // beats 1 and 3 of a full bar.
        for (uint32_t e = 0; e * kEighth < span; ++e)
            Play(t, p, at + e * kEighth, kEighth, e % 2 ? r + 12 : r, e % 4 == 0 ? 92 : 70);
    } else if (p.style == "arp") {
        auto up = Voice(c, 60);
        up.push_back(up.front() + 12);
        // A C major triad with its added octave is 60, 64, 67, 72, and this order climbs to the
        // top and comes back. Half a bar plays only the rising half. Chords of four or more tones
        // use just their lowest four, as no index exceeds 3.
        const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (uint32_t e = 0; e * kEighth < span; ++e) {
            const size_t k = static_cast<size_t>(order[e % 8]) % up.size();
            Play(t, p, at + e * kEighth, kEighth, up[k], e % 2 ? 52 : 64);
        }
    } else if (p.style == "strum") {
        const uint32_t hits[4] = {0, 3, 4, 6};  // eighths: 1, 2&, 3, 4
        for (uint32_t h : hits) {
            // A chord of half a bar spans four eighths, so only the strokes at 0 and 3 remain.
            if (h * kEighth >= span) continue;
            // Each stroke lasts until the next one: 3 + 1 + 2 + 2 eighths fill the bar.
            const uint32_t len = (h == 0 ? 3 : h == 3 ? 1 : 2) * kEighth;
            // A strum: each string a little after the one before, all released together.
            uint32_t k = 0;
            // The common release depends on Play cutting the same 20 ticks from each string. Even
            // the fifth string of the shortest stroke keeps 240 - 48 = 192 ticks, and an eighth of
            // that is still above 20.
            for (int n : tones) {
                Play(t, p, at + h * kEighth + 12 * k, len - 12 * k, n, h == 0 ? 76 : 60);
                ++k;
            }
        }
    }
}

}  // namespace

Composition ComposeFromSource(const std::filesystem::path& file) {
    const Piece piece = ReadPiece(file);
    // Track 0 carries only tempo and metre; part i writes to track i + 1 throughout.
    std::vector<MidiTrack> tracks(1 + piece.parts.size());
    tracks[0].name = file.stem().string();
    tracks[0].Tempo(0, piece.tempo);
    // The 2 is a power of two, so this reads 4/4.
    tracks[0].TimeSignature(0, 4, 2);
    for (size_t i = 0; i < piece.parts.size(); ++i) {
        const Part& p = piece.parts[i];
        MidiTrack& t = tracks[i + 1];
        t.name = p.name;
        // The program number of a drum part is therefore read and checked but never sent.
        if (p.style != "drums") t.Program(0, p.channel, p.program);
        // Controller 7 is the channel volume, 10 the pan and 91 the reverb depth.
        t.Control(0, p.channel, 7, p.volume);
        t.Control(0, p.channel, 10, p.pan);
        t.Control(0, p.channel, 91, 48);  // some room, the same for every part
    }
    // Every section's bars, in form order, with the chord that follows each.
    std::vector<std::pair<const Section*, size_t>> bars;
    // A repeated section enters the list again each time. The entries point into piece, which
    // lives until the function ends.
    for (const auto& name : piece.form) {
        const Section& s = piece.sections.at(name);
        for (size_t b = 0; b < s.bars.size(); ++b)
            bars.emplace_back(&s, b);
    }
    uint32_t sectionStart = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto [s, b] = bars[i];
        const uint32_t barStart = static_cast<uint32_t>(i) * kBar;
        // True at each entry into a section, repeats included, so its melody plays again every
        // time.
        if (b == 0) {
            sectionStart = barStart;
            // Melodies of the section, laid from its first bar.
            for (size_t k = 0; k < piece.parts.size(); ++k) {
                const Part& p = piece.parts[k];
                // Found by the part's name and not by its style: a pad part with a melody plays
                // both.
                const auto m = s->melodies.find(p.name);
                if (m == s->melodies.end() || s->muted.count(p.name)) continue;
                double pos = 0;
                for (const Note& note : m->second) {
                    // The position is summed in exact eighths and rounded only here, so rounding
                    // errors do not pile up. Notes of 0.667 eighths start at ticks 0, 160 and 320.
                    const auto at =
                        sectionStart + static_cast<uint32_t>(std::lround(pos * kEighth));
                    const auto len = static_cast<uint32_t>(std::lround(note.eighths * kEighth));
                    if (note.pitch >= 0)
                        Play(tracks[k + 1], p, at, len, note.pitch, note.accent ? 112 : 92);
                    // Rests advance the position as well, which is all they do.
                    pos += note.eighths;
                }
            }
        }
        const auto& chords = s->bars[b];
        // The chord after this bar (for walking basses): the next bar's, or the piece's first.
        const auto& nextBar = i + 1 < bars.size() ? bars[i + 1] : bars[0];
        const Chord& next = nextBar.first->bars[nextBar.second].front();
        for (size_t k = 0; k < piece.parts.size(); ++k) {
            const Part& p = piece.parts[k];
            if (s->muted.count(p.name)) continue;
            if (p.style == "drums") {
                // Each character is a sixteenth: '.' is silent, 'x' strikes at 100 and anything
                // else at 64. "x...o...x...o..." therefore strikes at ticks 0, 480, 960 and 1440
                // of the bar, loud and soft in turn.
                for (const auto& [note, pattern] : p.drums)
                    for (uint32_t step = 0; step < 16; ++step) {
                        const char c = pattern[step];
                        if (c == '.') continue;
                        Play(tracks[k + 1], p, barStart + step * kSixteenth, kSixteenth, note,
                             c == 'x' ? 100 : 64);
                    }
                continue;
            }
            // Such a part has only the notes laid at the section's start.
            if (p.style == "melody") continue;
            const uint32_t span = kBar / static_cast<uint32_t>(chords.size());
            // Of two chords in a bar, each spanning 960 ticks, the first leads to the second and
            // the second to the following bar.
            for (size_t c = 0; c < chords.size(); ++c)
                Accompany(tracks[k + 1], p, chords[c], c + 1 < chords.size() ? chords[c + 1] : next,
                          barStart + static_cast<uint32_t>(c) * span, span);
        }
    }
    // Notes are released slightly early, so the end is taken from the bar count to give the tracks
    // the full last bar.
    const uint32_t end = static_cast<uint32_t>(bars.size()) * kBar;
    Composition out;
    out.midi = EncodeMidi(tracks, end);
    // Four beats a bar: 24 bars at tempo 96 last 24 * 4 * 60 / 96 = 60 seconds. BuildContent tests
    // this figure against its limits.
    out.seconds = static_cast<double>(bars.size()) * 4.0 * 60.0 / piece.tempo;
    return out;
}

}  // namespace content
