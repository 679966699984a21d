#include "GameHooks.h"

#include <utility>

#include "engine/base/Log.h"

namespace desktop {

namespace {

PlayStateProvider& provider() {
    static PlayStateProvider s_provider;
    return s_provider;
}

}  // namespace

void setPlayStateProvider(PlayStateProvider p) { provider() = std::move(p); }

bool readPlayState(PlayState& state) {
    const PlayStateProvider& p = provider();
    return p && p(state);
}

// TODO: open GameLayerPage for `level` here once the in-play page exists.
bool openInPlayPage(const int level) {
    engine::log("HOST: the in-play page is not available yet; level %d not opened, staying on the cover", level);
    return false;
}

// TODO: register a provider reading GameLayer once the play layer exists.
void installPlayStateProvider() { setPlayStateProvider(PlayStateProvider()); }

}  // namespace desktop
