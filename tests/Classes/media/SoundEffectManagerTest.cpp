/*
 * Checks how the sound manager turns requests into audio calls, using a backend that records calls
 * instead of playing them. SetUp() installs that backend and a log sink before the manager is
 * first fetched; the tests then ask the manager to load tables or play sounds and read the outcome
 * from the recorded calls, the live effects and the log. Sound tables are small files written per
 * test into a temporary directory. The manager and the audio engine are shared singletons, so
 * TearDown() ends both to give the next test a fresh pair.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataOutputStreamEx.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "media/SoundEffectManager.h"
#include "text/String.h"

using engine::NullAudioBackend;
using TAVO_GAME_LIB::SoundEffectManager;
using Op = NullAudioBackend::Op;

namespace {

class SoundEffectManagerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-sound-XXXXXX").string();
        // mkdtemp() replaces the X's inside the string itself, so it needs a writable buffer and
        // the name is copied only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer is taken before ownership moves to the engine. It can be used until
        // TearDown() ends the engine.
        _audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
        _oldSink = engine::Log::setSink([this](const std::string& l) { _log.push_back(l); });
        // The manager comes after the backend, because it sets the volumes when it is constructed
        // and these have to land on the recording backend.
        _sound = SoundEffectManager::getInstance();
    }
    void TearDown() override {
        SoundEffectManager::destoryInstance();  // also ends the audio engine
        // The sink captures this fixture, so the old one is put back before the fixture goes; it
        // stays until now to catch lines logged during shutdown.
        engine::Log::setSink(_oldSink);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    // The count is written apart from the names, so a table can claim more entries than it holds
    // or a negative number. A cut drops that many bytes from the end.
    std::string writeTable(const std::vector<std::string>& names, const int count, const int cut = 0) {
        const std::string path = _dir + "/music.bin";
        TAVO_GAME_LIB::DataOutputStreamEx out(path.c_str());
        out.writeShort(count);
        for (const auto& n : names) out.writeUTF(TAVO_GAME_LIB::String(n));
        TAVO_GAME_LIB::DataOutputStreamEx trimmed(path.c_str());
        // The first stream serves only as a buffer; the file gets its bytes, less the cut, through
        // the second one.
        trimmed.write(out.getBuffer().data(), out.size() - cut);
        EXPECT_TRUE(trimmed.flush());
        return path;
    }

    bool logged(const std::string& text) const {
        for (const auto& l : _log)
            if (l == text) return true;
        return false;
    }

    std::string _dir;
    NullAudioBackend* _audio = nullptr;
    SoundEffectManager* _sound = nullptr;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};

}  // namespace

TEST_F(SoundEffectManagerTest, ExtensionRule) {
    struct Case {
        const char* path;
        const char* played;
    };
    // The extension after the last dot decides, but its first occurrence in the path is what gets
    // replaced. In "b.wav.wav" that is the inner ".wav", giving "b.ogg.wav"; in "a.mp3.wav" it is
    // the one at the end.
    const Case cases[] = {
        {"audio/map.mp3", "audio/map.ogg"},
        {"sounds/EXCHANGEAMMO.ogg", "sounds/EXCHANGEAMMO.ogg"},
        {"sounds/a.mp3.wav", "sounds/a.mp3.ogg"},
        {"sounds/b.wav.wav", "sounds/b.ogg.wav"},
        {"sounds/noext", "sounds/noext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        _audio->clearCalls();
        EXPECT_NE(_sound->playSoundEffect(c.path), 0u);
        ASSERT_EQ(_audio->playedEffects(), std::vector<std::string>{c.played});
        const auto& call = _audio->calls().back();
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.gain, 1.0f);
    }
}

TEST_F(SoundEffectManagerTest, VolumesSetOnConstruction) {
    EXPECT_EQ(_audio->musicVolume(), 0.5f);
    EXPECT_EQ(_audio->effectsVolume(), 1.0f);
}

TEST_F(SoundEffectManagerTest, TableLoadsPreloadsAndPlaysById) {
    _sound->load(writeTable({"shoot.wav", "pop.ogg", "x.wav.wav"}, 3).c_str());
    ASSERT_EQ(_sound->getStepCount(), 3);
    EXPECT_EQ(_sound->getSoundPath(0), "sounds/shoot.ogg");
    EXPECT_EQ(_sound->getSoundPath(2), "sounds/x.ogg.wav");
    EXPECT_TRUE(logged("sounds/pop.ogg"));
    // Each step preloads one entry of the table, so loading can be spread over several calls.
    for (int i = 0; i < _sound->getStepCount(); ++i) _sound->stepNext(i);
    EXPECT_TRUE(_audio->isPreloaded("sounds/shoot.ogg"));
    EXPECT_TRUE(_audio->isPreloaded("sounds/x.ogg.wav"));

    EXPECT_NE(_sound->playSoundEffect(1, true), 0u);
    EXPECT_TRUE(_audio->calls().back().loop);
    _audio->clearCalls();
    // An id outside the table gives 0xFFFFFFFF and never reaches the backend. A closed sound
    // switch gives 0 instead.
    EXPECT_EQ(_sound->playSoundEffect(3), 0xFFFFFFFFu);
    EXPECT_EQ(_sound->playSoundEffect(-1), 0xFFFFFFFFu);
    EXPECT_EQ(_audio->countOf(Op::PlayEffect), 0u);
}

TEST_F(SoundEffectManagerTest, EmptyCutAndMissingTables) {
    _sound->load(writeTable({}, 0).c_str());
    EXPECT_EQ(_sound->getStepCount(), 0);
    // Two names are announced, but the second lacks its last two bytes, so only the complete first
    // one is kept.
    _sound->load(writeTable({"a.wav", "b.wav"}, 2, 2).c_str());
    EXPECT_EQ(_sound->getStepCount(), 1);
    _sound->load(writeTable({}, -4).c_str());
    EXPECT_EQ(_sound->getStepCount(), 0);
    _sound->load((_dir + "/none.bin").c_str());
    EXPECT_EQ(_sound->getStepCount(), 0);
}

TEST_F(SoundEffectManagerTest, ClosedSwitchSilencesAndStopsEffects) {
    _sound->load(writeTable({"shoot.wav"}, 1).c_str());
    // A looping effect does not end by itself, so its absence after closing shows that the switch
    // stopped it.
    const unsigned looping = _sound->playSoundEffect("audio/anpo0.wav", true);
    ASSERT_NE(looping, 0u);
    _sound->setSoundClosed(true);
    EXPECT_TRUE(_audio->liveEffects().empty());
    _audio->clearCalls();
    EXPECT_EQ(_sound->playSoundEffect("audio/anpo0.wav"), 0u);
    EXPECT_EQ(_sound->playSoundEffect(0), 0u);
    EXPECT_EQ(_audio->countOf(Op::PlayEffect), 0u);
    _sound->setSoundClosed(false);
    EXPECT_NE(_sound->playSoundEffect(0), 0u);
}

TEST_F(SoundEffectManagerTest, BackgroundMusicStartsOncePerPath) {
    _sound->playBackGroundMusic("audio/map.mp3");
    // The same path again must not restart the running music. The comparison works on the
    // converted name, as both requests end up as "audio/map.ogg".
    _sound->playBackGroundMusic("audio/map.mp3");
    EXPECT_EQ(_audio->countOf(Op::PlayMusic), 1u);
    EXPECT_EQ(_audio->currentMusic(), "audio/map.ogg");
    EXPECT_TRUE(_audio->calls().back().loop);

    _sound->playBackGroundMusic("audio/gamemusic.mp3");
    EXPECT_EQ(_audio->countOf(Op::PlayMusic), 2u);
    EXPECT_EQ(_sound->getCurrentMusic(), "audio/gamemusic.ogg");

    _sound->stopBackgroundMusic();
    EXPECT_EQ(_sound->getCurrentMusic(), "");
    // Stopping has cleared the current path, so the same music counts as new and starts a third
    // time.
    _sound->playBackGroundMusic("audio/gamemusic.mp3");
    EXPECT_EQ(_audio->countOf(Op::PlayMusic), 3u);
    EXPECT_EQ(_audio->musicVolume(), 0.5f);
}
