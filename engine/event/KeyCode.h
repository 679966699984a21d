// Key codes delivered by keyboard events.
#pragma once

namespace engine {

// The host maps its platform keys onto these. The underlying ints are part of
// the contract: game code may compare the raw value, and 74 is the swap key
// (the desktop host sends it for Space). Escape and the Android back button
// are the same code, so one check handles both.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = KEY_BACK,
    KEY_MENU = 15,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_ENTER = 35,
    KEY_SHIFT = 12,
    KEY_CTRL = 14,
    KEY_ALT = 16,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_0 = 76,
    KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_SWAP = 74,
    KEY_SPACE = KEY_SWAP,
    KEY_A = 124,
    KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};

constexpr int toInt(KeyCode key) { return static_cast<int>(key); }

}  // namespace engine
