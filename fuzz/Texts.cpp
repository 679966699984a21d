// Feeds localised texts ("res/i18n.bin") to their reader and reads every text
// back, in and out of range, as code points and as UTF-8.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "text/I18NEngine.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    fuzz::putFile(files, "res/i18n.bin", std::string_view(reinterpret_cast<const char*>(data), size));

    I18NEngine* texts = I18NEngine::getInstance();
    texts->load("res/i18n.bin");
    for (int i = -1; i <= texts->getCount(); ++i) (void)texts->getStr(i).toUTF8();
    engine::Log::resetOnce();
    return 0;
}
