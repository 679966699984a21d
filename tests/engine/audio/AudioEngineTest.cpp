/*
 * Checks the audio engine singleton against a backend that records calls instead of making sound,
 * then the SDL mixer backend, and last the null backend on its own. The fixture tests call
 * AudioEngine and read the outcome from the recorded calls and state of the backend it owns. The
 * SDL test goes to the backend directly and feeds it files from memory. It replaces the
 * process-wide file source and log sink, so both have to be put back on each way out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlAudioBackend.h"

namespace {

using engine::AudioEngine;
using engine::NullAudioBackend;
using Op = NullAudioBackend::Op;

// The engine owns the backend and null only looks into it, so a test that gives the engine another
// backend must not use null afterwards. Destroying the singleton at both ends keeps volumes from
// carrying over between tests.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioEngine::destroyInstance();
        auto backend = std::make_unique<NullAudioBackend>();
        // Taken before the move below, which leaves backend empty.
        null = backend.get();
        AudioEngine::getInstance()->setBackend(std::move(backend), "null");
        // Installing a backend passes the current volumes on to it, and volume calls are recorded
        // too. Clearing them makes index 0 the test's own first call.
        null->clearCalls();
    }
    void TearDown() override { AudioEngine::destroyInstance(); }

    NullAudioBackend* null = nullptr;
};

TEST_F(AudioEngineTest, PassesMusicAndEffectCallsThrough) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic("audio/map.ogg", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->preloadEffect("sounds/shoot.ogg");
    EXPECT_TRUE(null->isPreloaded("sounds/shoot.ogg"));
    const unsigned a = audio->playEffect("sounds/shoot.ogg", false, 1.0f, -0.5f, 0.25f);
    const unsigned b = audio->playEffect("sounds/pop.ogg", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->stopEffect(a);
    EXPECT_EQ(null->liveEffects(), std::set<unsigned>{b});
    audio->stopAllEffects();
    EXPECT_TRUE(null->liveEffects().empty());
    audio->unloadEffect("sounds/shoot.ogg");
    EXPECT_FALSE(null->isPreloaded("sounds/shoot.ogg"));

    // State queries such as isBackgroundMusicPlaying leave no entry, so exactly these ten calls
    // are expected. The indices used below follow from this order: 5 and 6 are the two playEffect
    // calls, 7 is the stop of a.
    const std::vector<Op> expected = {Op::PlayMusic,     Op::PauseMusic, Op::ResumeMusic, Op::StopMusic,
                                      Op::PreloadEffect, Op::PlayEffect, Op::PlayEffect,  Op::StopEffect,
                                      Op::StopAllEffects, Op::UnloadEffect};
    // Fatal on a mismatch, because the loop and the fixed indices below would read past the end of
    // a shorter list.
    ASSERT_EQ(null->calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(null->calls()[i].op, expected[i]) << "call " << i;
    const auto& first = null->calls()[5];
    EXPECT_EQ(first.path, "sounds/shoot.ogg");
    EXPECT_FLOAT_EQ(first.pan, -0.5f);
    EXPECT_FLOAT_EQ(first.gain, 0.25f);
    EXPECT_TRUE(null->calls()[6].loop);
    EXPECT_TRUE(null->calls()[0].loop);
    EXPECT_EQ(null->calls()[7].id, a);
}

TEST_F(AudioEngineTest, VolumesAndEffectParametersAreClamped) {
    struct Case {
        const char* name;
        float in;
        float out;
    };
    // NaN needs its own row: it compares false with both bounds, so a plain range check could let
    // it through to the backend.
    const Case cases[] = {{"inside", 0.5f, 0.5f}, {"above", 3.0f, 1.0f}, {"below", -2.0f, 0.0f},
                          {"nan", std::nanf(""), 0.0f}};
    AudioEngine* audio = AudioEngine::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->setBackgroundMusicVolume(c.in);
        audio->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.out);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.out);
        EXPECT_FLOAT_EQ(null->musicVolume(), c.out);
        EXPECT_FLOAT_EQ(null->effectsVolume(), c.out);
    }
    audio->playEffect("a.ogg", false, -1.0f, 7.0f, 9.0f);
    // A reference into the recorded calls, so it is read before another playEffect can add an
    // entry and move them.
    const auto& call = null->calls().back();
    EXPECT_FLOAT_EQ(call.pitch, 1.0f);
    EXPECT_FLOAT_EQ(call.pan, 1.0f);
    EXPECT_FLOAT_EQ(call.gain, 1.0f);
    // An empty path is no sound at all, not a call the backend has to reject.
    EXPECT_EQ(audio->playEffect(""), 0u);
    EXPECT_EQ(null->calls().back().path, "a.ogg");
}

TEST_F(AudioEngineTest, NewBackendInheritsVolumes) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.25f);
    auto next = std::make_unique<NullAudioBackend>();
    NullAudioBackend* raw = next.get();
    audio->setBackend(std::move(next), "second");
    EXPECT_FLOAT_EQ(raw->musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(raw->effectsVolume(), 0.25f);
}

TEST_F(AudioEngineTest, BackendThatCannotOpenFallsBackToNullWithOneLogLine) {
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    // A create function that returns a null pointer is how an entry reports that it could not
    // open.
    const engine::AudioBackendEntry table[] = {
        {"broken", [] { return std::unique_ptr<engine::AudioBackend>(); }},
        engine::kNullAudioBackendEntry,
    };
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->selectBackend(table, 2, "broken"), "null");
    EXPECT_EQ(audio->selectBackend(table, 2, "missing"), "null");
    EXPECT_EQ(audio->selectBackend(table, 2, ""), "null");
    // The sink holds a reference to the local lines, so it is replaced before the ASSERT below can
    // leave the test early.
    engine::Log::setSink(old);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("[broken]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("[missing]"), std::string::npos) << lines[1];
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(audio->getBackend()), nullptr);
    audio->playEffect("x.ogg");  // still safe to call
}

// The SDL mixer backend on SDL's dummy driver: no sound device is touched,
// but files go through the real decoder.
class MemoryFiles : public engine::FileSource {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    bool read(const std::string& path, std::vector<uint8_t>& out) override {
        for (const auto& f : files) {
            // A key matches the end of the path, so "beep.wav" is found under any folder. The
            // length test must come first: for a path shorter than the key the unsigned
            // subtraction would wrap and compare would throw.
            if (path.size() >= f.first.size() && path.compare(path.size() - f.first.size(), f.first.size(), f.first) == 0) {
                out = f.second;
                return true;
            }
        }
        return false;
    }
    bool exists(const std::string& path) override {
        std::vector<uint8_t> ignored;
        return read(path, ignored);
    }
};

// Builds a mono 16-bit PCM WAV at 22050 Hz, low byte first. For 22050 samples, one second, the
// data chunk has 44100 bytes and the RIFF size field is 36 + 44100 = 44136.
std::vector<uint8_t> tinyWav(const uint32_t samples) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF"); put32(36 + samples * 2); tag("WAVE");
    tag("fmt "); put32(16); put16(1); put16(1); put32(22050); put32(44100); put16(2); put16(16);
    tag("data"); put32(samples * 2);
    // A sawtooth that repeats every 50 samples and peaks at 49 * 600 = 29400, within the signed
    // 16-bit range.
    for (uint32_t i = 0; i < samples; ++i) put16(static_cast<uint16_t>((i % 50) * 600));
    return out;
}

TEST(SdlAudioBackend, PlaysFromFileBytesOnTheDummyDriver) {
    // Has to be set before the backend is created, since SDL reads it when it opens audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto files = std::make_unique<MemoryFiles>();
    files->files["beep.wav"] = tinyWav(22050);
    // Begins with the Ogg signature but ends after seven bytes, so reading succeeds and decoding
    // fails, unlike missing.ogg, which fails at the read.
    files->files["broken.ogg"] = {'O', 'g', 'g', 'S', 1, 2, 3};
    engine::FileUtils::getInstance()->setFileSource(std::move(files));
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](const std::string& l) { lines.push_back(l); });

    std::unique_ptr<engine::AudioBackend> sdl = engine::kSdlAudioBackendEntry.create();
    if (!sdl) {
        // GTEST_SKIP returns from the test, so the globals are restored before it.
        engine::Log::setSink(old);
        engine::FileUtils::getInstance()->setFileSource(nullptr);
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_TRUE(sdl->preloadEffect("beep.wav"));
    const unsigned id = sdl->playEffect("beep.wav", true, 1.0f, 0.5f, 1.0f);
    EXPECT_NE(id, 0u);
    sdl->stopEffect(id);
    EXPECT_EQ(sdl->playEffect("missing.ogg", false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_FALSE(sdl->preloadEffect("broken.ogg"));

    sdl->playMusic("beep.wav", true);
    EXPECT_TRUE(sdl->isMusicPlaying());
    sdl->pauseMusic();
    EXPECT_FALSE(sdl->isMusicPlaying());
    sdl->resumeMusic();
    EXPECT_TRUE(sdl->isMusicPlaying());
    sdl->stopMusic();
    EXPECT_FALSE(sdl->isMusicPlaying());
    sdl->playMusic("broken.ogg", true);
    EXPECT_FALSE(sdl->isMusicPlaying());
    sdl->unloadEffect("beep.wav");
    // Closed while the file source and log sink it worked with are still in place.
    sdl.reset();

    engine::Log::setSink(old);
    engine::FileUtils::getInstance()->setFileSource(nullptr);
    bool sawMissing = false;
    for (const auto& l : lines) sawMissing = sawMissing || l.find("[missing.ogg] cannot be read") != std::string::npos;
    EXPECT_TRUE(sawMissing);
}

}  // namespace

namespace {

// The table's null backend is what a windowed game without a sound device
// runs on for hours: it must not remember every call, yet still answer.
TEST(NullAudioBackendJournal, TableEntryKeepsNoJournalButKeepsState) {
    std::unique_ptr<engine::AudioBackend> made = engine::kNullAudioBackendEntry.create();
    auto* quiet = dynamic_cast<NullAudioBackend*>(made.get());
    ASSERT_NE(quiet, nullptr);
    NullAudioBackend recording;
    // Both get the same calls and must report the same state; only the journal may differ. The
    // looping b.ogg is the one effect still live, as a.ogg was stopped.
    for (NullAudioBackend* b : {quiet, &recording}) {
        b->playMusic("m.ogg", true);
        b->setEffectsVolume(0.5f);
        const unsigned id = b->playEffect("a.ogg", false, 1.0f, 0.0f, 1.0f);
        b->playEffect("b.ogg", true, 1.0f, 0.0f, 1.0f);
        b->stopEffect(id);
        EXPECT_TRUE(b->isMusicPlaying());
        EXPECT_EQ(b->currentMusic(), "m.ogg");
        EXPECT_FLOAT_EQ(b->effectsVolume(), 0.5f);
        EXPECT_EQ(b->liveEffects().size(), 1u);
    }
    EXPECT_TRUE(quiet->calls().empty());
    // The music start, the volume, two effect starts and one stop.
    EXPECT_EQ(recording.calls().size(), 5u);
    // One-shot sounds are never stopped by the game: without a journal they
    // must not pile up as live ones.
    for (int i = 0; i < 1000; ++i) quiet->playEffect("c.ogg", false, 1.0f, 0.0f, 1.0f);
    // Still just the looping b.ogg: none of the 1000 one-shots was kept.
    EXPECT_EQ(quiet->liveEffects().size(), 1u);
}

}  // namespace
