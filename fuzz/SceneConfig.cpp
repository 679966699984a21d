// Feeds a scene configuration ("Scene/scene.config") and the scene file it
// names for scene 0 ("Scene/<name>.sc"), cut from one input, to their readers,
// then asks the tables every question the game asks, in and out of range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ui/ScenesHelper.h"
#include "ui/ScenesM.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    const auto parts = fuzz::splitParts(data, size, 2);
    fuzz::putFile(files, "Scene/scene.config", parts[0]);

    ScenesHelper* helper = ScenesHelper::getInstance();
    helper->load("Scene/scene.config");
    const int classes = helper->getClassCount();
    for (int i = -1; i <= classes; ++i) {
        const std::string name = helper->getClassName(i);
        if (i >= 0 && i < classes && helper->getClassIdByName(name) < 0) __builtin_trap();
        helper->getClassAIID(i);
        helper->checkClassFlag(i, 0x81);
    }
    for (int type = -1; type < 9; ++type) helper->getAniClassIdByType(type);
    for (int i = -1; i < 5; ++i) helper->getHeaderValue(i);
    const int scenes = helper->getSceneCount();
    for (int i = 0; i <= scenes; ++i) helper->getSceneFileName(static_cast<unsigned>(i));
    helper->isBlendAdditive(helper->getSceneFileName(0));

    fuzz::putFile(files, "Scene/" + helper->getSceneFileName(0) + ".sc", parts[1]);
    ScenesM scene(0);
    scene.load();
    for (int i = -1; i <= scene.getStepCount(); ++i) {
        scene.getClassName(i);
        scene.getClassId(i);
    }
    // Each loading step looks for an animation or a skeleton; a few suffice.
    for (int i = 0; i < scene.getStepCount() && i < 4; ++i) scene.stepNext(i);
    for (int i = -1; i <= scene.getObjectCount(); ++i) {
        scene.getObjectPosition(i);
        scene.getObjectValues(i);
    }
    scene.unload();
    ScenesHelper::destoryInstance();
    return 0;
}
