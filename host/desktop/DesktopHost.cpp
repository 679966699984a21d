/*
 * Runs the game as a desktop program, in a window or headless, from checking the folders to the
 * ordered release of the engine. Mouse, keys, input script and autoplayer meet in a few touch and
 * key functions, which record the input and pass it to the ad overlay, the aim or the engine's
 * dispatcher. The frame number `_frame` ties the parts together: script events, screenshots, dumps
 * and the headless clock all go by it. Stopping is a request: code sets `_quit`, the frame loop
 * sees it, and teardown runs afterwards. Start-up and teardown both depend on their order of
 * steps, since later objects hold plain pointers to earlier ones.
 */
#include "DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "AdOverlay.h"
#include "BotSession.h"
#include "GameHooks.h"
#include "OverlayRenderer.h"
#include "PlayerDataGuard.h"
#include "QuitSignals.h"
#include "Recorder.h"
#include "StateDump.h"
#include "WindowEvents.h"
#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "data/SafeFiles.h"
#include "data/UserDataManager.h"
#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "engine/app/Application.h"
#include "engine/app/EngineShutdown.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlAudioBackend.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/platform/sdl2/SdlRenderBackends.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"
#include "ui/PlayOptions.h"

namespace desktop {

namespace {

using engine::Director;
using engine::KeyCode;

// Touches from the mouse, the aim keys, the script and the autoplayer are dispatched under this
// one id, so to the game they are the same finger.
constexpr int kFingerId = 0;
constexpr const char* kCoverPage = "FengMianPage";
// The pace the window loop sleeps towards, and the step it uses when no time was measured between
// two frames.
constexpr double kWindowFrameSec = 1.0 / 60.0;
// A longer gap (a dragged window, a debugger stop) is not replayed at once.
constexpr double kMaxFrameSec = 0.1;

engine::EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// The headless game clock for the game's two plain-function time sources;
// set while a headless host runs.
const DesktopHost* s_clockHost = nullptr;
// A pointer, because the time sources below take no arguments and cannot read the host's private
// clock fields; setUpBridge() fills it with a lambda that can.
double (*s_clockSeconds)(const DesktopHost&) = nullptr;

// Gives 0 when no headless host has set the clock. The time_t form below drops the fraction, so
// 1000.98 s reads as 1000.
double headlessClockSec() { return s_clockHost && s_clockSeconds ? s_clockSeconds(*s_clockHost) : 0.0; }
std::time_t headlessClockTime() { return static_cast<std::time_t>(headlessClockSec()); }

constexpr const char* kExitDialogPage = "GameExitPage";

}  // namespace

// A headless run has nobody to answer. With the exit page already open the player is in the middle
// of quitting, and a second question is not put on top.
bool quitNeedsQuestion(const bool headless, const std::vector<std::string>& openPages) {
    if (headless) return false;
    return std::find(openPages.begin(), openPages.end(), kExitDialogPage) == openPages.end();
}

// The aim's touches enter through the host's own touch functions, so they are recorded and offered
// to the overlay as mouse touches are. The callbacks keep `this`, so the host has to stay at its
// address while `_aim` exists.
DesktopHost::DesktopHost(HostOptions options) : _options(std::move(options)) {
    AimTouches touches;
    touches.down = [this](const engine::Vec2& p) { touchDown(p); };
    touches.move = [this](const engine::Vec2& p) { touchMove(p); };
    touches.up = [this](const engine::Vec2& p) { touchUp(p); };
    _aim = std::make_unique<AimInput>(std::move(touches));
}

DesktopHost::~DesktopHost() = default;

// Each path goes through tearDown(), including a failed start. The exit code is read only after
// it, because teardown still writes files and may raise `_outputFailures`. A signal outranks those
// failures: signal 15 gives 128 + 15 = 143.
int DesktopHost::run(void (*nativeInit)()) {
    // The chain stops at the first failure and its order matters: the player data guard needs the
    // folders from setUpFiles() and, in a window, the backend from setUpRenderer() to show its
    // message.
    const bool ready = setUpFiles() && loadScript() && setUpRenderer() && guardPlayerData();
    if (ready) {
        if (!_options.headless) openGameControllers();
        // Must come before setUpBot(), which copies the seed and the level that a script header
        // may have filled in here.
        applySeedAndClock();
        setUpAudio();
        setUpBridge();
        setUpBot();
        // After the backends: the window system installs handlers of its own.
        installQuitSignals();
        // A run table that has already failed ends the run before the game launches, rather than
        // after hours of play with nowhere to write.
        if ((!_botSession || _botSession->reportWorks()) && launch(nativeInit)) {
            planLastFrame();
            runFrames();
            tearDown();
            if (_quitSignal != 0) return 128 + _quitSignal;
            return _outputFailures == 0 ? kExitOk : kExitFailed;
        }
    }
    tearDown();
    return kExitFailed;
}

// --- Start-up ------------------------------------------------------------------

bool DesktopHost::setUpFiles() {
    // With an error code passed in, a path that cannot be examined reads as "not a directory"
    // instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(_options.assetDir, ec)) {
        engine::log("HOST: [%s] no asset folder there; pass --assets DIR", _options.assetDir.c_str());
        return false;
    }
    // The result is not looked at here: the folder may exist already, and the check that follows
    // settles both cases.
    std::filesystem::create_directories(_options.dataDir, ec);
    if (!std::filesystem::is_directory(_options.dataDir, ec)) {
        engine::log("HOST: [%s] cannot make the data folder", _options.dataDir.c_str());
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(_options.assetDir);
    files->setWritablePath(_options.dataDir);
    engine::logInfo("HOST: assets from %s, player data in %s", files->getAssetRoot().c_str(),
                    files->getWritablePath().c_str());
    return true;
}

// Settles seed, clock start, frame limit and level before anything uses them. It relies on
// loadScript() having read the header.
void DesktopHost::applySeedAndClock() {
    // A recorded script brings its run's seed, clock and length; options
    // given on the command line win.
    if (!_options.hasSeed && _scriptHeader.hasSeed) {
        _options.hasSeed = true;
        _options.seed = _scriptHeader.seed;
    }
    // Zero stands for "not given" in both the frame limit and the level, so the header's value
    // replaces a zero and leaves other values alone.
    if (_options.frames == 0 && _scriptHeader.frames > 0) _options.frames = _scriptHeader.frames;
    if (_options.level == 0 && _scriptHeader.level > 0) _options.level = _scriptHeader.level;
    const bool wantsRepeat = !_options.recordPath.empty() || _options.bot;
    if (!_options.hasSeed && wantsRepeat) {
        // A recording must say its seed, and an autoplayer run should repeat.
        _options.hasSeed = true;
        // Keeps the last six digits of the clock: 1712345678 becomes seed 345678. The chosen seed
        // goes back into `_options`, where the recorder and the autoplayer find it.
        _options.seed = static_cast<long>(TAVO_GAME_LIB::SmsHelper::wallClockTime()) % 1000000L;
    }
    // A run without a seed sets no override at all.
    if (_options.hasSeed) TAVO_GAME_LIB::Tools::setSeedOverride(_options.seed);
    _clockStartSec = _scriptHeader.hasClock ? _scriptHeader.clockSec
                                            : static_cast<long long>(TAVO_GAME_LIB::SmsHelper::wallClockTime());
}

// The recorder is made with or without an autoplayer. The session is handed this host as its
// input, so its touches and keys come back through botTouchDown(), botTouchUp() and botKey(), and
// it must be gone before the host is.
void DesktopHost::setUpBot() {
    if (!_options.recordPath.empty()) _recorder = std::make_unique<InputRecorder>();
    if (!_options.bot) return;
    BotSession::Config config;
    config.batch = !_options.levels.empty();
    if (config.batch) {
        config.levels = _options.levels;
    } else {
        // A single run gets the one level that openLevelOnceCoverShows() opens; a batch opens its
        // levels itself.
        config.levels.push_back(_options.level);
    }
    for (const std::string& name : _options.skills) {
        BotSkill skill;
        if (botSkillByName(name, skill)) config.skills.push_back(skill);
    }
    config.runs = _options.runs;
    config.seed = _options.seed;
    config.reportPath = _options.reportPath;
    _botSession = std::make_unique<BotSession>(std::move(config), *this);
}

int DesktopHost::botFailures() const { return _botSession ? _botSession->failures() : 0; }

// No script is a success with no events. An unreadable file stops the start, while a line that
// cannot be parsed is logged and skipped. The header is kept apart from the events for
// applySeedAndClock().
bool DesktopHost::loadScript() {
    if (_options.scriptPath.empty()) return true;
    std::vector<uint8_t> bytes;
    std::string why;
    if (TAVO_GAME_LIB::readRegularFile(_options.scriptPath, kMaxScriptBytes, bytes, why) !=
        TAVO_GAME_LIB::FileReadStatus::Ok) {
        engine::log("HOST: cannot read the input script: %s", why.c_str());
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    _scriptHeader = readScriptHeader(text);
    const std::string& path = _options.scriptPath;
    _script = parseInputScript(text, [&path](const int line, const std::string& why) {
        engine::log("SCRIPT: [%s] line %d skipped: %s", path.c_str(), line, why.c_str());
    });
    engine::logInfo("HOST: [%s] %zu scripted events", path.c_str(), _script.size());
    return true;
}

// Takes the lock on the player data or, for an autoplayer without --bot-saves, makes a temporary
// copy. `_dataGuard` holds whichever it is until the end of tearDown(), after the game has saved.
bool DesktopHost::guardPlayerData() {
    _dataGuard = std::make_unique<PlayerDataGuard>();
    const bool copy = _options.bot && !_options.botSaves;
    std::string error;
    // Just one of the two calls runs, and either one leaves its reason in `error`.
    if (!(copy ? _dataGuard->useTemporaryCopyOf(_options.dataDir, error) : _dataGuard->lock(_options.dataDir, error))) {
        engine::log("HOST: %s", error.c_str());
        if (!_options.headless) engine::MessageBox(_backend.get(), "Bubbles cannot start: " + error + ".", "Bubbles");
        return false;
    }
    if (copy) {
        // Has to happen before the game launches, or its first reads and writes would go to the
        // real folder.
        engine::FileUtils::getInstance()->setWritablePath(_dataGuard->folder());
        engine::log("HOST: the autoplayer plays on a copy of the player data in %s; the player record in %s is "
                    "left as it is (--bot-saves saves into it)",
                    _dataGuard->folder().c_str(), _options.dataDir.c_str());
    }
    return true;
}

// Keeps the first signal it sees: once `_quitSignal` is set, quitSignal() is not asked again and
// the message is not repeated. run() later builds the exit code from the kept number.
bool DesktopHost::quitSignalled() {
    if (_quitSignal == 0 && (_quitSignal = quitSignal()) != 0) {
        engine::log("HOST: signal %d at frame %lld: saving and quitting", _quitSignal, _frame);
        _quit = true;
    }
    return _quitSignal != 0;
}

bool DesktopHost::setUpRenderer() {
    const float scale = _options.scale > 0.0f ? _options.scale : (_options.headless ? 1.0f : fitScaleForDisplay());
    // The design size is 720 by 1280, so a scale of 0.5 gives 360 by 640. The lower bound of 1
    // keeps a tiny scale from rounding to an empty picture.
    _widthPx = std::max(1, static_cast<int>(std::lround(720.0f * scale)));
    _heightPx = std::max(1, static_cast<int>(std::lround(1280.0f * scale)));
    engine::RenderBackendConfig config;
    config.widthPx = _widthPx;
    config.heightPx = _heightPx;
    const char* backend = !_options.headless ? "window" : _options.noDraw ? "none" : "offscreen";
    _backend = engine::createSdlRenderBackend(backend, config);
    if (!_backend) {
        if (!_options.headless) engine::log("HOST: no window could be opened; --headless runs without a display");
        return false;
    }
    // Null for a window or for no drawing; saveScreenshot() uses that to tell whether the frame
    // can be saved directly.
    _offscreen = dynamic_cast<engine::SdlOffscreenRenderBackend*>(_backend.get());
    // The director gets this wrapper and not the backend itself. Its callback uses `_overlay`,
    // which setUpBridge() makes later, so no frame may be drawn before that.
    _frameRenderer =
        std::make_unique<OverlayRenderer>(_backend.get(), [this](engine::Renderer* target) { drawOverlay(target); });
    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(_widthPx), static_cast<float>(_heightPx));
    director->setRenderer(_frameRenderer.get());
    // May be null, in which case runOneFrame() draws each frame unless a full-screen ad is open.
    _pacing = FramePacing::forBackend(_backend.get());
    return true;
}

void DesktopHost::setUpAudio() {
    const engine::AudioBackendEntry table[] = {engine::kSdlAudioBackendEntry, engine::kNullAudioBackendEntry};
    const std::string wanted =
        _options.headless ? engine::kNullAudioBackendEntry.name : engine::kSdlAudioBackendEntry.name;
    // The name that comes back is what was really chosen. If it differs from the wanted one, the
    // run goes on and the log says there is no sound.
    const std::string used = engine::AudioEngine::getInstance()->selectBackend(table, 2, wanted);
    if (used == wanted) {
        engine::logInfo("HOST: sound through the \"%s\" backend", used.c_str());
    } else {
        engine::log("HOST: no sound device; playing without sound");
    }
}

void DesktopHost::setUpBridge() {
    auto bridge = std::make_unique<SimulatedAdsBridge>();
    // A plain pointer kept beside the owner: the bridge moves into SmsHelper below, and tearDown()
    // clears this pointer once that helper is destroyed.
    _bridge = bridge.get();
    _bridge->setOnline(!_options.offline);
    _bridge->setSimulateAds(_options.simulateAds);
    TAVO_GAME_LIB::DesktopHostBridge::Hooks hooks;
    // The game's wish to quit may lead to a question, unlike quitRequested(), which ends the run
    // without one.
    hooks.quit = [this] { gameAskedToQuit(); };
    hooks.enterBackground = [this] { enterBackground(); };
    hooks.enterForeground = [this] { enterForeground(); };
    _bridge->setHooks(std::move(hooks));
    AdOverlay::Callbacks callbacks;
    callbacks.enterBackground = [this] { enterBackground(); };
    callbacks.enterForeground = [this] { enterForeground(); };
    _overlay = std::make_unique<AdOverlay>(_bridge, std::move(callbacks));
    // The overlay exists even without simulated ads, since the touch, key and draw code uses it
    // unchecked; only its link to the bridge is optional.
    if (_options.simulateAds) _bridge->setOverlay(_overlay.get());
    TAVO_GAME_LIB::SmsHelper* sms = TAVO_GAME_LIB::SmsHelper::getInstance();
    sms->setHostBridge(std::move(bridge));
    if (_options.headless) {
        // The game's own timers (ad gaps, time away, lives) then follow the
        // frames, as the animations do, so a headless run repeats exactly
        // however fast it goes. The clock starts on a whole second that a
        // recording keeps.
        s_clockHost = this;
        // Time here is the start second plus frames times the animation interval. With an interval
        // of 1/60 s, frame 90 reads 1.5 s after the start, however long the frames took to
        // compute.
        s_clockSeconds = [](const DesktopHost& host) {
            return static_cast<double>(host._clockStartSec) +
                   static_cast<double>(host._frame) * Director::getInstance()->getAnimationInterval();
        };
        sms->setClock([] { return headlessClockSec(); });
        TAVO_GAME_LIB::UserDataManager::setTimeSource(&headlessClockTime);
        MySprite::setTimeSource(&headlessClockSec);
    }
    installPlayStateProvider();
}

// `nativeInit` has the chance to create the application object, so the object is fetched only
// afterwards. A false return sends run() straight to tearDown().
bool DesktopHost::launch(void (*nativeInit)()) {
    if (_options.aimHelper) TAVO_GAME_LIB::PlayOptions::setAimHelperForRun();
    if (nativeInit) nativeInit();
    _app = engine::Application::getInstance();
    if (!_app) {
        engine::log("HOST: the game made no application object");
        return false;
    }
    if (!_app->applicationDidFinishLaunching()) {
        engine::log("HOST: the game failed to launch");
        return false;
    }
    return true;
}

// Works out `_lastFrame`, where 0 means no limit. It must follow setUpBot(), because an autoplayer
// run gets no default limit.
void DesktopHost::planLastFrame() {
    _lastFrame = _options.frames;
    // The autoplayer ends its own run.
    if (_lastFrame == 0 && _options.headless && !_botSession) {
        // Without a limit a headless run stops after the last thing it was
        // asked to do.
        long long wanted = 0;
        for (const FrameFile& f : _options.screenshots) wanted = std::max<long long>(wanted, f.frame);
        for (const FrameFile& f : _options.dumps) wanted = std::max<long long>(wanted, f.frame);
        // One frame more than the last event, so that its effect can be seen. With a screenshot at
        // 120 and a last event at 200, the run stops after frame 201.
        if (!_script.empty()) wanted = std::max<long long>(wanted, _script.back().frame + 1);
        _lastFrame = wanted > 0 ? wanted : kDefaultHeadlessFrames;
        engine::logInfo("HOST: headless run without --frames stops after frame %lld", _lastFrame);
    }
    // Without a limit no file can be too late yet. With one, late files are only announced here;
    // the run still starts.
    if (_lastFrame == 0) return;
    for (const FrameFile& f : _options.screenshots) {
        if (f.frame > _lastFrame) engine::log("HOST: [%s] frame %d is after the last frame", f.path.c_str(), f.frame);
    }
    for (const FrameFile& f : _options.dumps) {
        if (f.frame > _lastFrame) engine::log("HOST: [%s] frame %d is after the last frame", f.path.c_str(), f.frame);
    }
}

// --- Frame loop ----------------------------------------------------------------

void DesktopHost::runFrames() {
    Director* director = Director::getInstance();
    if (_options.headless) {
        // The signal check stands first so that it is made on each pass. Frames count from 1, so a
        // limit of 3 runs frames 1, 2 and 3. The step is fixed and nothing sleeps, which lets the
        // run go as fast as it can and still repeat.
        while (!quitSignalled() && !_quit && (_lastFrame == 0 || _frame < _lastFrame)) {
            runOneFrame(static_cast<float>(director->getAnimationInterval()));
        }
        return;
    }
    double previous = steadySeconds();
    while (!quitSignalled() && !_quit && (_lastFrame == 0 || _frame < _lastFrame)) {
        const double start = steadySeconds();
        // A pause of 2 s counts as 0.1 s of game time; the rest is dropped, not caught up later.
        const double dt = std::min(start - previous, kMaxFrameSec);
        previous = start;
        pumpWindowEvents(*this);
        // A window event may just have asked to quit; the loop then ends without running another
        // frame.
        if (_quit) break;
        runOneFrame(static_cast<float>(dt > 0.0 ? dt : kWindowFrameSec));
        // Vsync paces most displays; this keeps faster screens and
        // software-only displays at 60 frames a second too.
        sleepSeconds(kWindowFrameSec - (steadySeconds() - start));
    }
}

// Input comes first, then the overlay, the game and the output, so what is pressed in a frame can
// act in that same frame, and screenshots show its finished state.
void DesktopHost::runOneFrame(const float dtSec) {
    // From here on _frame is the frame being run; once it ends, the number
    // of frames run.
    _frame += 1;
    // Tells record() that input now belongs to `_frame` itself and not to the frame after it.
    _inFrame = true;
    const std::size_t scripted = _nextScriptEvent;
    deliverScript(_frame);
    // A moved script index means input was delivered, and the pacing is told only then.
    if (_pacing && _nextScriptEvent != scripted) _pacing->noteInput(steadySeconds());
    if (_botSession) _botSession->beforeFrame(_frame);
    if (!_aim->idle()) _aim->update(aimTarget());
    _inFrame = false;
    _overlay->update(dtSec);

    Director* director = Director::getInstance();
    // The full-screen ad covers the game: the host draws that frame itself.
    const bool adOnly = _overlay->isFullAdOpen();
    const bool paced = !adOnly && _pacing && !_pacing->drawsFrame(steadySeconds(), _botSession != nullptr);
    // Without a renderer the main loop still advances the game but draws nothing. The renderer is
    // put back right after, so that the next frame starts with it in place.
    if (adOnly || paced) director->setRenderer(nullptr);
    director->mainLoop(dtSec);
    if (paced) director->setRenderer(_frameRenderer.get());
    if (adOnly) {
        director->setRenderer(_frameRenderer.get());
        _frameRenderer->beginFrame(engine::Color4B::BLACK);
        _frameRenderer->endFrame();
    }
    afterFrame();
    if (director->isEnded()) {
        engine::logInfo("HOST: the game ended its last scene");
        _quit = true;
    }
}

void DesktopHost::afterFrame() {
    openLevelOnceCoverShows();
    // The level opens straight from the cover, so no transition page starts
    // its board: the host does, on the frame the page built the level.
    if (_levelHookDone || (_botSession && !_options.levels.empty())) startRunningLevelCurtain();
    // With an explicit --frames the limit decides the end, even if the autoplayer is done earlier.
    if (_botSession && _botSession->isDone() && _options.frames == 0) {
        engine::logInfo("HOST: the autoplayer has finished at frame %lld", _frame);
        _quit = true;
    }
    // Files are matched by exact frame number. A failed one is counted and the run continues; the
    // count turns the exit code into a failure at the end.
    for (const FrameFile& f : _options.screenshots) {
        if (f.frame == _frame && !saveScreenshot(f.path)) ++_outputFailures;
    }
    for (const FrameFile& f : _options.dumps) {
        if (f.frame == _frame && !writeStateDump(f.path, _frame)) ++_outputFailures;
    }
}

// Delivers the events that are due, in script order, and stops at the first one for a later frame.
// An event marked frame 0 therefore arrives in frame 1. The index only moves forward, so no event
// is delivered twice.
void DesktopHost::deliverScript(const long long frame) {
    while (_nextScriptEvent < _script.size() && _script[_nextScriptEvent].frame <= frame) {
        const ScriptEvent& e = _script[_nextScriptEvent++];
        const engine::Vec2 point(e.x, e.y);
        switch (e.kind) {
            case ScriptEvent::Kind::Down: touchDown(point); break;
            case ScriptEvent::Kind::Move: touchMove(point); break;
            case ScriptEvent::Kind::Up: touchUp(point); break;
            case ScriptEvent::Kind::Key:
                keyDown(static_cast<KeyCode>(e.keyCode));
                keyUp(static_cast<KeyCode>(e.keyCode));
                break;
            case ScriptEvent::Kind::KeyDown: keyDown(static_cast<KeyCode>(e.keyCode)); break;
            case ScriptEvent::Kind::KeyUp: keyUp(static_cast<KeyCode>(e.keyCode)); break;
            // The stick has one axis, so only `x` is used.
            case ScriptEvent::Kind::Stick: stickMoved(e.x); break;
            case ScriptEvent::Kind::Back:
                keyDown(KeyCode::KEY_BACK);
                keyUp(KeyCode::KEY_BACK);
                break;
            case ScriptEvent::Kind::Background:
                // Recorded here because enterBackground() does not record: the ads and the game's
                // own hooks call it too, and a replay brings those calls about by itself.
                record(e.kind);
                enterBackground();
                break;
            case ScriptEvent::Kind::Foreground:
                record(e.kind);
                enterForeground();
                break;
        }
    }
}

void DesktopHost::openLevelOnceCoverShows() {
    // Runs after each frame but acts once. Level 0 means that no level was asked for, and the game
    // stays where it opens.
    if (_options.level == 0 || _levelHookDone) return;
    const std::vector<std::string> pages = openPageNames();
    if (std::find(pages.begin(), pages.end(), kCoverPage) == pages.end()) return;
    _levelHookDone = true;
    engine::logInfo("HOST: cover open at frame %lld; opening level %d", _frame, _options.level);
    openInPlayPage(_options.level);
}

// --- Input -------------------------------------------------------------------

void DesktopHost::record(const ScriptEvent::Kind kind, const engine::Vec2& point, const int keyCode) {
    // Without a recorder this does nothing, so the input functions call it unconditionally.
    if (!_recorder) return;
    // A click between frames 41 and 42 finds `_frame` at 41 and is stored as 42, the frame in
    // which deliverScript() will replay it.
    ScriptEvent e;
    // Window events arrive between frames and reach the game with the next.
    e.frame = static_cast<int>(_inFrame ? _frame : _frame + 1);
    e.kind = kind;
    e.x = point.x;
    e.y = point.y;
    e.keyCode = keyCode;
    _recorder->add(e);
}

// Going through the common touch path puts the autoplayer's shots into a recording as ordinary
// touches, which can be replayed without it.
void DesktopHost::botTouchDown(const engine::Vec2& design) { touchDown(design); }

void DesktopHost::botTouchUp(const engine::Vec2& design) { touchUp(design); }

void DesktopHost::botKey(const KeyCode key) {
    keyDown(key);
    keyUp(key);
}

// The overlay is asked first, and its answer holds for the whole gesture: moves and the release
// follow the press, even when the finger leaves the overlay.
void DesktopHost::touchDown(const engine::Vec2& design) {
    record(ScriptEvent::Kind::Down, design);
    _touchOnOverlay = _overlay->touchDown(design);
    if (!_touchOnOverlay) dispatcher()->dispatchTouchBegan(kFingerId, design);
}

void DesktopHost::touchMove(const engine::Vec2& design) {
    record(ScriptEvent::Kind::Move, design);
    if (_touchOnOverlay) {
        _overlay->touchMove(design);
        return;
    }
    dispatcher()->dispatchTouchMoved(kFingerId, design);
}

void DesktopHost::touchUp(const engine::Vec2& design) {
    record(ScriptEvent::Kind::Up, design);
    if (_touchOnOverlay) {
        // Cleared before the overlay hears of the release, so the next press is judged afresh.
        _touchOnOverlay = false;
        _overlay->touchUp(design);
        return;
    }
    dispatcher()->dispatchTouchEnded(kFingerId, design);
}

void DesktopHost::mouseDown(const engine::Vec2& windowPx) {
    // Both use the same finger, so the aim has to let go before the mouse presses.
    _aim->cancel();  // the mouse takes over from an aim held by keys
    _mouseDown = true;
    // Window pixels become design units before anything is recorded, so a script does not depend
    // on the window's size.
    touchDown(Director::getInstance()->convertFrameToDesign(windowPx));
}

void DesktopHost::mouseMove(const engine::Vec2& windowPx) {
    // Movement with no button held is no touch and is dropped.
    if (_mouseDown) touchMove(Director::getInstance()->convertFrameToDesign(windowPx));
}

void DesktopHost::mouseUp(const engine::Vec2& windowPx) {
    // Ignores a release whose press never came through mouseDown().
    if (!_mouseDown) return;
    _mouseDown = false;
    touchUp(Director::getInstance()->convertFrameToDesign(windowPx));
}

// A press is not recorded here; keyUp() writes the whole key as one event.
void DesktopHost::keyDown(const KeyCode key) {
    if (_overlay->isFullAdOpen()) return;  // the ad has the screen; back closes it on release
    // The aim's keys become touches (recorded as such), unless the mouse
    // is the finger just now.
    if (!_mouseDown && _aim->keyDown(key, aimTarget())) return;
    dispatcher()->dispatchKeyPressed(key);
}

void DesktopHost::keyUp(const KeyCode key) {
    // The aim gets the release first, so that a key it holds does not also reach the game. While a
    // full-screen ad is open the aim is passed over.
    if (!_overlay->isFullAdOpen() && _aim->keyUp(key, aimTarget())) return;
    // A key is one script event, delivered down and up in one frame.
    if (key == KeyCode::KEY_BACK) {
        record(ScriptEvent::Kind::Back);
    } else {
        record(ScriptEvent::Kind::Key, engine::Vec2(), static_cast<int>(key));
    }
    // Keys during an ad are recorded like others, since a replay needs the back key that closed
    // it, but the game does not get them.
    if (_overlay->isFullAdOpen()) {
        if (key == KeyCode::KEY_BACK) _overlay->back();
        return;
    }
    dispatcher()->dispatchKeyReleased(key);
}

void DesktopHost::windowHidden() {
    // Tested before the call, because enterBackground() sets the flag. A repeated hide thus leaves
    // no second event in the recording.
    if (!_inBackground) record(ScriptEvent::Kind::Background);
    enterBackground();
}

void DesktopHost::windowShown() {
    if (_inBackground) record(ScriptEvent::Kind::Foreground);
    enterForeground();
}

void DesktopHost::windowResized(const int widthPx, const int heightPx) {
    // A size without area is ignored and the director keeps its last one.
    if (widthPx <= 0 || heightPx <= 0) return;
    Director::getInstance()->setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
}

// Only raises the flag; the loop ends at its next check and run() does the teardown. Repeated
// requests are logged once.
void DesktopHost::quitRequested() {
    if (!_quit) engine::logInfo("HOST: quitting at frame %lld", _frame);
    _quit = true;
}

// Nothing is recorded at this point: the touches the aim makes of the stick are recorded when they
// pass through touchDown(), touchMove() and touchUp().
void DesktopHost::stickMoved(const float x) { _aim->setStick(x); }

void DesktopHost::gameAskedToQuit() {
    // The dialog appears only if the first test asks for it; otherwise the game's wish is granted
    // at once.
    if (quitNeedsQuestion(_options.headless, openPageNames()) &&
        !askYesNo("Bubbles", "Quit the game?\nYour progress is saved.")) {
        engine::logInfo("HOST: the player stays");
        return;
    }
    quitRequested();
}

AimTarget DesktopHost::aimTarget() const {
    // Before launch, or under a full-screen ad, there is no board to aim at, and the default
    // target says so to the aim.
    if (!_app || _overlay->isFullAdOpen()) return AimTarget();
    return readAimTarget();
}

// The game hears each move once: a second minimise (or a scripted repeat)
// while it is away is ignored.
void DesktopHost::enterBackground() {
    // The flag is set before the game is told, so a call that comes back here from inside the
    // callback finds it set and returns.
    if (_inBackground || !_app) return;
    _inBackground = true;
    engine::logInfo("HOST: to the background at frame %lld", _frame);
    _app->applicationDidEnterBackground();
}

void DesktopHost::enterForeground() {
    if (!_inBackground || !_app) return;
    _inBackground = false;
    engine::logInfo("HOST: back to the foreground at frame %lld", _frame);
    _app->applicationWillEnterForeground();
}

// --- Output ------------------------------------------------------------------

void DesktopHost::drawOverlay(engine::Renderer* target) { _overlay->draw(target); }

// An offscreen backend already holds the frame and is saved as it is. For a window, `_capture` is
// made on first use and kept for later screenshots.
bool DesktopHost::saveScreenshot(const std::string& path) {
    engine::SdlOffscreenRenderBackend* picture = _offscreen;
    if (!picture) {
        // A window cannot be read back portably: draw the frame once more
        // into a picture of the design size.
        if (!_capture) _capture = engine::createSdlRenderBackend("offscreen", engine::RenderBackendConfig());
        picture = dynamic_cast<engine::SdlOffscreenRenderBackend*>(_capture.get());
        if (!picture) {
            engine::log("HOST: [%s] no picture to draw the screenshot into", path.c_str());
            return false;
        }
        picture->beginFrame(engine::Color4B::BLACK);
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        // Follows the same rule as the frame itself: a full-screen ad replaces the scene,
        // otherwise the scene is drawn first and the overlay on top.
        if (scene && !_overlay->isFullAdOpen()) scene->visit(picture, engine::AffineTransform::identity(), false);
        drawOverlay(picture);
        picture->endFrame();
    }
    if (!picture->saveToPNG(path)) return false;
    engine::logInfo("HOST: screenshot of frame %lld written to %s", _frame, path.c_str());
    return true;
}

// --- Teardown ----------------------------------------------------------------

void DesktopHost::tearDown() {
    // Whatever ended the run, even a start that never reached the game: the
    // dump then shows no page at frame 0, and whoever asked finds a file.
    if (!_options.dumpStatePath.empty() && !writeStateDump(_options.dumpStatePath, _frame)) ++_outputFailures;
    // Seed, clock start, level and frame count are the values applySeedAndClock() takes from a
    // script header, so the file can repeat this run without further options.
    if (_recorder && !_recorder->write(_options.recordPath, _options.seed, _clockStartSec, _options.level, _frame)) {
        ++_outputFailures;
    }
    _recorder.reset();
    // Closing may be the moment a write error shows, so its result counts as an output failure
    // too.
    if (_botSession && !_botSession->closeReport()) ++_outputFailures;
    _botSession.reset();
    for (const std::vector<FrameFile>* files : {&_options.screenshots, &_options.dumps}) {
        for (const FrameFile& f : *files) {
            // Files due by now were tried in afterFrame(). Those left over are logged but not
            // counted as failures.
            if (f.frame <= _frame) continue;
            engine::log("HOST: [%s] not written: the run ended at frame %lld", f.path.c_str(), _frame);
        }
    }
    // The overlay's nodes go while the engine still runs. The overlay object itself stays until
    // the bridge, which may point to it, has been destroyed.
    if (_overlay) _overlay->releaseNodes();

    // Ending the Director releases the first scene; the boot layer's teardown
    // then deletes the game's singletons and writes the player record.
    Director* director = Director::getInstance();
    director->end();
    director->mainLoop(0.0f);
    // The director must drop its pointer before `_frameRenderer` is destroyed below.
    director->setRenderer(nullptr);

    // Null if launch() was never reached or found no application; deleting null does nothing.
    delete _app;
    _app = nullptr;
    // An empty provider replaces the one from setUpBridge(), so that nobody asks for the state of
    // a game that is gone.
    setPlayStateProvider(PlayStateProvider());
    TAVO_GAME_LIB::SmsHelper::destoryInstance();
    TAVO_GAME_LIB::KeluSDK::clearCallbacks();
    _bridge = nullptr;
    _overlay.reset();

    // Only the host that installed the clock removes it. This waits until the game has ended, so
    // the player record is still written with frame time.
    if (s_clockHost == this) {
        TAVO_GAME_LIB::UserDataManager::setTimeSource(nullptr);
        MySprite::setTimeSource(nullptr);
        s_clockHost = nullptr;
    }
    engine::shutdownEngine();
    _capture.reset();
    _pacing.reset();
    // The wrapper, and `_offscreen` too, point into `_backend`, so both go before it. The window
    // system closes last, when nothing drawn through it is left.
    _frameRenderer.reset();
    _offscreen = nullptr;
    _backend.reset();
    shutdownWindowSystem();
    // The game has saved by now: the lock can go, and the autoplayer's copy.
    _dataGuard.reset();
    engine::logInfo("HOST: stopped after %lld frames", _frame);
}

}  // namespace desktop
