// Gamepad and window events fed into SDL's own queue, as a controller and
// the window manager would, and what the host hears of them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "WindowEvents.h"

using engine::KeyCode;

namespace {

// Stands in for the host and writes down what it is told. Each callback adds one word to `calls`
// in order of arrival, so comparing the whole list also shows that nothing else was heard.
class Heard : public desktop::HostInput {
public:
    void mouseDown(const engine::Vec2&) override { said("mouse"); }
    void mouseMove(const engine::Vec2&) override { said("mouse"); }
    void mouseUp(const engine::Vec2&) override { said("mouse"); }
    void keyDown(const KeyCode key) override { said("down " + std::to_string(engine::toInt(key))); }
    void keyUp(const KeyCode key) override { said("up " + std::to_string(engine::toInt(key))); }
    void windowHidden() override { said("hidden"); }
    void windowShown() override { said("shown"); }
    void windowResized(int, int) override { said("resized"); }
    void quitRequested() override { said("quit"); }
    // Leaves a trace in both lists: the word puts the move in order among the other calls, and the
    // value goes to `sticks` for comparison as a number.
    void stickMoved(const float x) override {
        said("stick");
        sticks.push_back(x);
    }

    std::vector<std::string> calls;
    std::vector<float> sticks;

private:
    void said(const std::string& what) { calls.push_back(what); }
};

// Spells a key the way keyDown and keyUp do, so an expected string can be built as "down " +
// code(key).
std::string code(const KeyCode key) { return std::to_string(engine::toInt(key)); }

class WindowEventsTest : public ::testing::Test {
protected:
    // The queue has to exist before a test pushes into it. A failed assertion here keeps the test
    // body from running.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // SDL_PushEvent copies the event, so a local one will do. It returns 1 when the event was
    // queued, 0 when it was filtered out and a negative number on error, so a filtered event fails
    // too.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void button(const Uint8 which, const bool pressed) {
        SDL_Event e{};
        e.type = pressed ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = which;
        e.cbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    static void axis(const Uint8 which, const Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        push(e);
    }
};

}  // namespace

TEST_F(WindowEventsTest, GamepadButtonsArriveAsTheKeysTheyStandFor) {
    const struct {
        Uint8 button;
        KeyCode key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::KEY_UP_ARROW},  // fire
        {SDL_CONTROLLER_BUTTON_X, KeyCode::KEY_SWAP},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::KEY_BACK},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::KEY_RIGHT_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::KEY_UP_ARROW},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::KEY_SHIFT},
    };
    // Press and release are both queued before the one pump, so their order is checked as well. A
    // new Heard for each button keeps the earlier pairs out of the comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        Heard heard;
        button(c.button, true);
        button(c.button, false);
        desktop::pumpWindowEvents(heard);
        EXPECT_EQ(heard.calls, (std::vector<std::string>{"down " + code(c.key), "up " + code(c.key)}));
    }
    Heard heard;
    button(SDL_CONTROLLER_BUTTON_GUIDE, true);  // no use in the game
    desktop::pumpWindowEvents(heard);
    EXPECT_TRUE(heard.calls.empty());
}

TEST_F(WindowEventsTest, TheLeftStickAcrossTurnsTheAimAndOtherAxesAreIgnored) {
    Heard heard;
    // The two ends of the range differ in size, yet must give exactly 1 and -1. One divisor alone
    // cannot do that: -32768 / 32767 is about -1.00003, and 32767 / 32768 about 0.99997.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    desktop::pumpWindowEvents(heard);
    EXPECT_EQ(heard.sticks, (std::vector<float>{1.0f, -1.0f, 0.0f}));
    // Three calls for five events: the vertical axis and the trigger must not turn up as some
    // other callback either, which `sticks` alone would not show.
    EXPECT_EQ(heard.calls.size(), 3u);
}

TEST_F(WindowEventsTest, AGamepadThatCannotBeOpenedIsSkippedAndClosingTheWindowQuits) {
    Heard heard;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // SDL reads this field as a device index in an added event and as an instance id in a removed
    // one.
    added.cdevice.which = 57;  // no such device
    push(added);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 57;
    push(removed);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Quit is queued last, so hearing it shows that neither device event stopped the pump, and
    // hearing it alone that neither reached the host.
    desktop::pumpWindowEvents(heard);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"quit"}));
}

// Needs no fixture, as the mapping is called without SDL being started. Several keys may share a
// code: both shifts give KEY_SHIFT, and Escape and Backspace both give KEY_BACK.
TEST(DesktopKeys, ShiftArrowsEnterAndTheBackKeysHaveTheirEngineCodes) {
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_LSHIFT), KeyCode::KEY_SHIFT);
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_RSHIFT), KeyCode::KEY_SHIFT);
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_LEFT), KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_a), KeyCode::KEY_A);
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_ESCAPE), KeyCode::KEY_BACK);
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_BACKSPACE), KeyCode::KEY_BACK);
    EXPECT_EQ(desktop::mapDesktopKey(SDLK_RETURN), KeyCode::KEY_ENTER);
}
