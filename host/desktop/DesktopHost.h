// The desktop program's run: picks the backends, installs the host bridge,
// starts the game through its native-init entry, runs the frame loop with
// window, gamepad or scripted input, writes screenshots and state dumps, and
// tears everything down so the player record is saved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AimInput.h"
#include "Bot.h"
#include "FramePacing.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "WindowEvents.h"

namespace engine {
class Application;
class Renderer;
class SdlOffscreenRenderBackend;
}  // namespace engine

namespace desktop {

class AdOverlay;
class BotSession;
class InputRecorder;
class OverlayRenderer;
class PlayerDataGuard;
class SimulatedAdsBridge;

// Whether the game's quit (the back key on the cover or the map) asks the
// player first: only in a window, and not when the game's own exit dialog
// (among `openPages`) has just been answered.
bool quitNeedsQuestion(bool headless, const std::vector<std::string>& openPages);

class DesktopHost : public HostInput, public BotInput {
public:
    // Exit codes of run().
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    // Frames a headless run takes when nothing says how long to run.
    static constexpr int kDefaultHeadlessFrames = 600;

    // `options` must have assetDir and dataDir filled in.
    explicit DesktopHost(HostOptions options);
    ~DesktopHost() override;

    // Input scripts larger than this are refused unread.
    static constexpr size_t kMaxScriptBytes = 64u << 20;

    // Runs until --frames, the game's quit, the window's close, SIGINT,
    // SIGTERM or SIGHUP, or the end of the scenes; every way out saves the
    // player record. kExitFailed when start-up failed or a requested output
    // file could not be written; 128 + the signal's number after a quit
    // signal (the record is saved all the same).
    int run(void (*nativeInit)());

    void mouseDown(const engine::Vec2& windowPx) override;
    void mouseMove(const engine::Vec2& windowPx) override;
    void mouseUp(const engine::Vec2& windowPx) override;
    void keyDown(engine::KeyCode key) override;
    void keyUp(engine::KeyCode key) override;
    void windowHidden() override;
    void windowShown() override;
    void windowResized(int widthPx, int heightPx) override;
    void quitRequested() override;
    void stickMoved(float x) override;

    void botTouchDown(const engine::Vec2& design) override;
    void botTouchUp(const engine::Vec2& design) override;
    void botKey(engine::KeyCode key) override;

    // Autoplay runs that did not end in a win (0 without --bot).
    int botFailures() const;

private:
    bool setUpFiles();
    bool loadScript();
    // The data folder's lock, or the autoplayer's temporary copy.
    bool guardPlayerData();
    // True (and the run ends) once a quit signal has come.
    bool quitSignalled();
    // The seed and the game clock's start, from the options or the script.
    void applySeedAndClock();
    void setUpBot();
    void record(ScriptEvent::Kind kind, const engine::Vec2& point = engine::Vec2(), int keyCode = 0);
    bool setUpRenderer();
    void setUpAudio();
    void setUpBridge();
    bool launch(void (*nativeInit)());
    void planLastFrame();
    void runFrames();
    void runOneFrame(float dtSec);
    void afterFrame();
    void tearDown();

    void deliverScript(long long frame);
    void touchDown(const engine::Vec2& design);
    void touchMove(const engine::Vec2& design);
    void touchUp(const engine::Vec2& design);
    void enterBackground();
    void enterForeground();
    // The game's quit through the host bridge.
    void gameAskedToQuit();
    // The play layer for the key and gamepad aim; nothing while an ad covers it.
    AimTarget aimTarget() const;
    void openLevelOnceCoverShows();

    bool saveScreenshot(const std::string& path);
    void drawOverlay(engine::Renderer* target);

    HostOptions _options;
    std::vector<ScriptEvent> _script;
    std::size_t _nextScriptEvent = 0;
    long long _frame = 0;      // frames run so far
    long long _lastFrame = 0;  // 0: until something ends the run
    int _widthPx = 720;
    int _heightPx = 1280;

    std::unique_ptr<engine::Renderer> _backend;
    engine::SdlOffscreenRenderBackend* _offscreen = nullptr;  // _backend when headless
    std::unique_ptr<OverlayRenderer> _frameRenderer;
    std::unique_ptr<FramePacing> _pacing;  // a window drawn on the CPU: see FramePacing
    std::unique_ptr<engine::Renderer> _capture;  // window mode: screenshots are drawn here
    SimulatedAdsBridge* _bridge = nullptr;      // owned by SmsHelper
    std::unique_ptr<AdOverlay> _overlay;
    engine::Application* _app = nullptr;

    bool _quit = false;
    bool _inBackground = false;
    bool _mouseDown = false;
    bool _touchOnOverlay = false;
    bool _levelHookDone = false;
    int _outputFailures = 0;

    // Autoplay and recording.
    ScriptHeader _scriptHeader;
    long long _clockStartSec = 0;  // the headless game clock at frame 0
    bool _inFrame = false;         // script and autoplayer input: the frame being run
    std::unique_ptr<BotSession> _botSession;
    std::unique_ptr<InputRecorder> _recorder;
    std::unique_ptr<AimInput> _aim;
    std::unique_ptr<PlayerDataGuard> _dataGuard;
    int _quitSignal = 0;
};

}  // namespace desktop
