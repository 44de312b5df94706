#pragma once
// FluidSynth set up as the game's music synthesiser, with the sequencer's target over it. The
// game's performances play through one; the content builder renders the pieces through one,
// so a recording sounds as the piece played live would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/midi_sequencer.h"

namespace dx7::detail {

class FluidSynthesiser {
  public:
    // FluidSynth's own gain of 0.2 is very quiet next to the sound effects; the music's volume
    // is applied to what the synthesiser makes, so this never changes.
    static constexpr double kGain = 0.6;
    // The General MIDI SoundFont of the timgm6mb-soundfont package, named itself: the
    // default-GM links beside it change with whatever else is installed.
    static constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // The SoundFont loaded, synthesis at half of deviceRate. Throws DMUS_E_DRIVER_FAILED when
    // the SoundFont is missing or does not load.
    explicit FluidSynthesiser(int deviceRate);

    // What the sequencer plays into; used on one thread at a time.
    SynthTarget& Target() { return *target_; }
    // From now on, every frame the synthesiser makes at its own rate, before it is doubled,
    // is also appended to frames (interleaved stereo); nullptr stops that.
    void TapHalfRate(std::vector<float>* frames);

    // Names everything that shapes what the synthesiser makes of a piece at deviceRate: the
    // library's version, the SoundFont file as installed, the settings. A recording made under
    // another identity is not this synthesiser's.
    static std::string Identity(int deviceRate);

    static bool SoundFontInstalled();

  private:
    // FluidSynth's objects live in the target, which frees them.
    std::unique_ptr<SynthTarget> target_;
};

}  // namespace dx7::detail
