#pragma once
// The audio module's fixed log blocks, as the tests expect them: written once here, so the
// module's own tests and the whole-run tests check the same lines.
#include <string>
#include <vector>

namespace audiotest {

// InitSound with a "Sound.dat" of four names: set-up and the five buffers.
inline const std::vector<std::string> kSoundSetUpWithFourNames = {
    "Initializing DirectSound",
    "    Creating DirectSound",
    "    DirectSound Created Successfully",
    "    DirectSound Cooperative level set",
    "Creating DirectSound Buffers...",
    "    Info: Buffers set to:",
    "          1 Channel (Mono)",
    "          8 Bit",
    "          22Hz",
    "          PCM Format",
    "    Creating Buffer 0",
    "    Buffer Created Successfully",
    "    Creating Buffer 1",
    "    Buffer Created Successfully",
    "    Creating Buffer 2",
    "    Buffer Created Successfully",
    "    Creating Buffer 3",
    "    Buffer Created Successfully",
    "    Creating Buffer 4",
    "    Buffer Created Successfully",
    "    ALL BUFFERS CREATED SUCCESSFULLY",
};

inline const std::vector<std::string> kMusicSetUp = {
    "Initializing DirectMusic",           "    DirectMusic Loader Created",
    "    Performance Object Created",     "    Performance Object Initialized",
    "    Performance Port Set",           "    Performance Created",
    "    Performance Object Initialized", "    Performance Port Set",
    "    Performance Volume Set",
};

inline const std::vector<std::string> kSoundShutDown = {
    "DirectSound Shutdown",
    "    Process: Stopping Sound",
    "    Result: All Buffers Stopped",
    "    Process: Clearing Buffers",
    "    Result: DirectSound Buffers Cleared",
    "    Process: Destroying DirectSound",
    "    Result: DirectSound Destroyed",
};

inline const std::vector<std::string> kMusicShutDown = {
    "DirectMusic Shutdown", "    Process: Stopping Music", "    Process: Clearing Buffers",
    "    Process: Destroying DirectMusic"};

// The blocks one after another.
inline std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> blocks) {
    std::vector<std::string> all;
    for (const auto& b : blocks)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}

}  // namespace audiotest
