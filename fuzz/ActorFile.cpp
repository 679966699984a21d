// Feeds an ".actor" frame animation to its decoder, then builds nodes for its
// frames, turns frames into one another and walks every action, so indices
// the file carries (modules, image sets, colours, sequences, boxes) are used
// the way the game uses them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "data/DataInputStreamEx.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "models/Animation.h"

using namespace TAVO_GAME_LIB;

namespace {

// Enough to reach every table through the frames and actions a small file
// holds, without a large count turning one input into a long run.
constexpr int kMaxVisits = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    DataInputStreamEx in(data, static_cast<int>(size));
    std::unique_ptr<Animation> ani(Animation::read(&in, "fuzz.actor"));
    if (ani) {
        const int frames = static_cast<int>(ani->getFrames().size());
        for (int f = -1; f <= frames && f < kMaxVisits; ++f) {
            engine::Node* node = ani->createFrame(f);
            ani->createFrame(node, f, f + 1);
            ani->createFrame(node, f + 1, frames - 1 - f);
        }
        for (int m = -1; m <= static_cast<int>(ani->getFrameModules().size()) && m < kMaxVisits; ++m)
            ani->createSubNode(m);
        const int actions = ani->getActionCount();
        for (int a = -1; a <= actions && a < kMaxVisits; ++a) {
            ani->getActionVX(a);
            ani->getActionAY(a);
            const int sequences = ani->getSequnceCount(a);
            for (int s = -1; s <= sequences; ++s) {
                ani->getFrameId(a, s);
                ani->getSoundId(a, s);
                ani->getCollisionBox(a, s);
                ani->getAttackBox(a, s);
                ani->getKeyFrameReserve(a, s);
            }
            Animation::State state;
            for (int step = 0; step < 2 * sequences + 2; ++step) {
                ani->updateAnimation(a, state);
                ani->isLastFrame(a, state);
            }
        }
    }
    engine::AutoreleasePool::getInstance()->clear();
    // The once-only log texts would otherwise pile up over the run.
    engine::Log::resetOnce();
    return 0;
}
