// Colours of the table that both the picture generator and the game need: the pictures
// "TableTextures/<n>" are painted from the cloths' base colours, and the game measures against
// them what can be seen on a cloth (the guide's colours, snooker's reds).
#pragma once

#include <array>
#include <cstdint>

namespace game {

// 0xRRGGBB, in the order of the cloth names: GREEN, RED, BLUE, BROWN, GRAY, PEACOCK BLUE,
// PURPLE, YELLOW.
inline constexpr std::array<std::uint32_t, 8> kClothColours{0x1E7A3A, 0x8E1B1E, 0x1D4E9E, 0x6B4426,
                                                            0x676E72, 0x0E6F80, 0x5A2E82, 0xC29E25};

// A snooker red, 0xRRGGBB.
inline constexpr std::uint32_t kSnookerRed = 0xC4161C;

}  // namespace game
