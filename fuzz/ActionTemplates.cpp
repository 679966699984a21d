// Feeds an action template file ("actionConfig.xml") to its reader, builds
// each template the game asks for and runs it on a node for a few seconds.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "actions/KeluActionManager.h"
#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    fuzz::putFile(files, "actionConfig.xml", std::string_view(reinterpret_cast<const char*>(data), size));

    engine::Scene* scene = fuzz::startScene();
    KeluActionManager* manager = KeluActionManager::getInstance();
    manager->load("actionConfig.xml");
    for (const char* name : {"UIdown", "UIup", "songguofly", "songguoArrive", "a", ""}) {
        if (engine::FiniteTimeAction* action = manager->createActionWithName(name)) {
            engine::Node* node = engine::Node::create();
            scene->addChild(node);
            node->runAction(action);
        }
    }
    engine::Director::getInstance()->stepFrames(120);
    fuzz::endScene();
    KeluActionManager::destoryInstance();
    return 0;
}
