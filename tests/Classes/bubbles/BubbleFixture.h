// Engine fixture for the bubble tests: a temp asset root holding the game's
// bubble sprite sheet and font, small frame animations, skeletons and particle
// files under the names the bubbles use, recorded audio with sound on, and a
// board layer to put bubbles on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/HeadlessEngine.h"

namespace engine {
class NullAudioBackend;
class Node;
}  // namespace engine

class MySprite;

class BubbleFixture : public HeadlessEngine {
protected:
    // Every action of the fixture animations lasts this many engine frames.
    static constexpr int kActionFrames = 2;
    // Every fixture skeleton animation lasts this long.
    static constexpr float kSkeletonAnimationSec = 0.25f;

    void SetUp() override;
    void TearDown() override;

    // The board layer bubbles are added to; running in the scene.
    engine::Node* board() const { return _board; }
    // The bubble of a kind, placed on the board at (100, 200).
    MySprite* addBubble(int kind, int subType = -1, int row = 0, int col = 0);

    std::vector<std::string> playedSounds() const;
    void clearSounds() const;
    bool logged(const std::string& needle) const;

    // Engine frames until a skeleton animation of the fixture has played once.
    static int skeletonFrames() { return static_cast<int>(kSkeletonAnimationSec / kFrameSec) + 2; }

private:
    void writeAnimations() const;
    void writeSkeletons() const;
    void writeParticles() const;
    void writeText(const std::string& name, const std::string& text) const;

    std::filesystem::path _dir;
    std::string _oldRoot;
    engine::NullAudioBackend* _audio = nullptr;
    engine::Node* _board = nullptr;
    std::vector<std::string> _log;
};
