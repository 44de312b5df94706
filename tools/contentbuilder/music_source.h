#pragma once
// Music sources: a tempo, instrument parts, sections of chords and melodies, and a form.
// The composer voices the chords for each part's style (pad, bass, arpeggio, ...), lays the
// melodies over them and writes a standard MIDI file that ends cleanly on a bar line, so
// the game's restart of a finished piece joins its end to its beginning.
//
//   tempo 96
//   part NAME CHANNEL PROGRAM VOLUME PAN STYLE     styles: pad bass root walk pulse arp
//                                                   strum melody drums
//   drum PART NOTE PATTERN                          16 steps a bar: x strong, o soft, . rest
//   section NAME CHORD...                           one chord a bar; "Am,F" halves a bar
//   mute SECTION PART...                            parts that rest in that section
//   melody SECTION PART NOTE:EIGHTHS...             "E5:2", "r:4" rest, "!" accents, "|" bar
//   form SECTION...
#include <filesystem>
#include <string>

namespace content {

struct Composition {
    std::string midi;    // the file's bytes
    double seconds = 0;  // its length
};

Composition ComposeFromSource(const std::filesystem::path& file);

}  // namespace content
