#pragma once
// Keyboard input through the DirectInput-style keyboard device.
namespace ModInput {
void InitKeyboard();
void ShutDownKeyboard();
void ReadGameKeys();
// The game window's key-down handler: any key ends a running intro.
void GameFormKeyDown();
}  // namespace ModInput
