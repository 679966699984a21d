// Preloads the world map's five background pictures as loading steps.
#pragma once

#include "ui/Loadable.h"

namespace TAVO_GAME_LIB {

class TMXTiledMapManager : public Loadable {
public:
    static constexpr int kBackgroundCount = 5;

    static TMXTiledMapManager* getInstance();
    static void destoryInstance();

    int getStepCount() override { return kBackgroundCount; }
    // Adds "background/map_background_<step + 1>.jpg" to the texture cache.
    void stepNext(int step) override;
    // Starts decoding all five pictures on worker threads so that the steps
    // only pick them up.
    void prefetchAll();

private:
    TMXTiledMapManager() = default;
    ~TMXTiledMapManager() override = default;

    static TMXTiledMapManager* instance;
};

}  // namespace TAVO_GAME_LIB
