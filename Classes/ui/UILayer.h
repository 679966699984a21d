// The one root layer under the boot layer: the page root on which pages and
// their dimming backdrops are stacked, a fore root above it, the scene
// manager, and the loading steps the loading page runs.
#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "ui/Loadable.h"

namespace engine {
class Node;
}

namespace TAVO_GAME_LIB {

class GameLayerPage;
class ScenesM;
class UIPage;

class UILayer : public engine::Layer, public Loadable {
public:
    // Backdrop tags on the page root: the first and the second kind.
    static constexpr int kBackdropTag = 746;
    static constexpr int kSecondBackdropTag = 748;
    static constexpr const char* kBackdropPicture = "img/heiping.png";
    static constexpr float kBackdropFadeInSec = 0.35f;
    static constexpr const char* kLogoPicture = "img/fmlogo.png";
    static constexpr int kLoadingFrames = 180;

    static UILayer* create();
    // The running scene's child with tag 0, then its child with tag 2, when
    // that is a UILayer; otherwise null.
    static UILayer* getCurrent();

    bool init() override;
    // Shows the logo the first time the layer enters (not on a later re-entry).
    void onEnter() override;

    // Adds the page to the page root at z. With a backdrop, a full-screen dim
    // picture goes below it first (tag 746, or 748 for the second kind),
    // fading in. Null pages are ignored.
    void popup(UIPage* page, int zOrder, bool backdrop, bool secondKind);

    // The backdrop with the tag that sits at z (the one popped up with a page
    // at that z); failing that the first with the tag. Null when none.
    engine::Node* findBackdrop(int tag, int zOrder) const;
    // Removes findBackdrop(tag, zOrder) at once; false when there was none.
    bool removeBackdrop(int tag, int zOrder);

    void showGameLogo();
    // `node` is the logo's holder, or null when there was no logo.
    void onPimLogoShowComplete(engine::Node* node);
    // The argument is not used; the budget is always kLoadingFrames.
    void showLoading(int unused);

    // Sound steps, then the scene's class steps, then the map pictures.
    int getStepCount() override;
    void stepNext(int step) override;
    void onLoadComplete() override {}

    engine::Node* getPageRoot() const { return pageRoot; }
    engine::Node* getForeRoot() const { return foreRoot; }
    ScenesM* getScenesM() const { return scenesM.get(); }
    // The in-play host page sets itself here while it lives; not owned.
    GameLayerPage* getGameLayerPage() const { return gameLayerPage; }
    void setGameLayerPage(GameLayerPage* page) { gameLayerPage = page; }

protected:
    UILayer();
    ~UILayer() override;

private:
    engine::Node* pageRoot = nullptr;  // children of the layer
    engine::Node* foreRoot = nullptr;
    std::unique_ptr<ScenesM> scenesM;
    GameLayerPage* gameLayerPage = nullptr;
    bool logoShown = false;
};

}  // namespace TAVO_GAME_LIB
