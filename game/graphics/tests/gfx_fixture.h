#pragma once
// The graphics tests' common ground: a program folder of fixture pictures, the fake display
// installed as the game's DirectX root, a test clock and the log written since the test began.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/graphics/tests/fake_display.h"
#include "runtime/clock.h"

namespace gfxtest {

// The fixture pictures' tile colour for a tile code at a light level (RGB565).
uint16_t TileColour(int code, int light);
// The fixture sprite: a 16 x 16 ring of yellow with black inside and outside it.
bool SpritePixelIsBlack(int x, int y);

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The log text written since SetUp, split into lines (without CR LF).
    std::vector<std::string> LogLines() const;
    // The display up and the surfaces made, log written so far forgotten.
    void StartDisplay();
    fake::Surface& Fake(const std::shared_ptr<dx7::DirectDrawSurface7>& s) {
        return dynamic_cast<fake::Surface&>(*s);
    }
    void ForgetLog();
    // Writes the fixture pictures into the graphics folder again (SetUp writes them once).
    void WritePictures();
    std::string Shown(const std::string& nameAsWritten) const;

    std::filesystem::path folder_;
    std::shared_ptr<fake::Root> root_;
    fake::Display* display_ = nullptr;
    rt::TestClock clock_{1};
    size_t logStart_ = 0;
};

}  // namespace gfxtest
