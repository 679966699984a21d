/*
 * Builds the first scene and ties the game's lifetime to one layer: init loads the data before it
 * creates the UI, and the destructor undoes the boot.
 */
#include "app/BootLayer.h"

#include "app/DataManager.h"
#include "ctrl/KeluSDK.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "pages/CloseAdPage.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

engine::Scene* BootLayer::createScene() {
    engine::Scene* scene = engine::Scene::createWithPhysics();
    if (!scene) return nullptr;
    scene->setGravity(engine::Vec2(0.0f, kGravityY));
    // When the layer fails, the scene is still returned, just without it.
    if (BootLayer* layer = create()) scene->addChild(layer, 1, kBootLayerTag);
    return scene;
}

BootLayer* BootLayer::create() {
    auto* layer = new BootLayer();
    if (!layer->init()) {
        engine::log("BOOT: the boot layer failed to start");
        // Not autoreleased yet, so it is deleted directly. The destructor also tears down the
        // singletons a failed boot had created.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BootLayer::init() {
    if (!Layer::init()) return false;
    if (!DataManager::getInstance()->init()) return false;
    if (UILayer* ui = UILayer::create()) addChild(ui, 1, kUILayerTag);
    // The bridge knows no page: the fifth ad tap of the run reaches the
    // close-ads offer through this slot.
    KeluSDK::closeAdOfferCallback_ = &CloseAdPage::popUpOffer;
    return true;
}

BootLayer::~BootLayer() {
    // The slot is emptied first, so it no longer leads to the offer page during the teardown.
    KeluSDK::closeAdOfferCallback_ = nullptr;
    DataManager::destoryInstance();
}

}  // namespace TAVO_GAME_LIB
