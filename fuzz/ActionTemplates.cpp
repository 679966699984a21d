// Feeds an action template file ("actionConfig.xml") to its reader, builds
// each template the game asks for and runs it on a drawn sprite for a few
// seconds, so moves, scales and turns the file holds reach the drawing.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "actions/KeluActionManager.h"
#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/TextureCache.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    fuzz::putFile(files, "actionConfig.xml", std::string_view(reinterpret_cast<const char*>(data), size));

    fuzz::installTinyCodec();
    engine::Scene* scene = fuzz::startScene();
    static const uint8_t kPicture[12] = {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0x7F, 0};
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(kPicture, sizeof kPicture, "dot.png");
    KeluActionManager* manager = KeluActionManager::getInstance();
    manager->load("actionConfig.xml");
    for (const char* name : {"UIdown", "UIup", "songguofly", "songguoArrive", "a", ""}) {
        if (engine::FiniteTimeAction* action = manager->createActionWithName(name)) {
            engine::Node* node = texture ? engine::Sprite::createWithTexture(texture) : engine::Node::create();
            scene->addChild(node);
            node->runAction(action);
        }
    }
    engine::Director::getInstance()->stepFrames(120);
    fuzz::endScene();
    KeluActionManager::destoryInstance();
    return 0;
}
