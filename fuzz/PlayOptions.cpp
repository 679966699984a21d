// Feeds a play options file ("options.txt" in the writable folder) to its
// reader; whatever it accepts, the text written back for the same values
// reads back to them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/PlayOptions.h"

using TAVO_GAME_LIB::PlayOptions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > PlayOptions::kMaxFileBytes) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool aim = false;
    std::string why;
    const bool ok = PlayOptions::parse(text, aim, why);
    if (ok != why.empty()) __builtin_trap();
    bool again = !aim;
    std::string whyAgain;
    if (!PlayOptions::parse(PlayOptions::format(aim), again, whyAgain) || again != aim) __builtin_trap();
    return 0;
}
