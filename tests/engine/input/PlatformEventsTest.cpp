// The window system's events as the input state sees them, on SDL's dummy video driver with
// events pushed by hand.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/InputState.h"
#include "engine/input/PlatformEvents.h"

namespace kp::test {
namespace {

// Each test pushes SDL events, calls Frame and reads the state. The window is 400 by 300 pixels,
// which the expected finger positions depend on.
class PlatformEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint must come before the video subsystem starts, since SDL picks its driver then.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 400, 300, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_PumpEvents();
    // Creating the window queues events of its own; dropping them leaves a test with only what it
    // pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // TearDown runs even when an assertion stopped SetUp, so the window may still be null.
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
  // and a negative number on failure.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void PushButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // SDL gives finger positions as fractions of the window, so 0.5, 0.5 is expected at pixel 200,
  // 150.
  void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = SDL_GetWindowID(window);
    Push(e);
  }
  void PushKey(Uint32 type, SDL_Keycode code, bool isRepeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = isRepeat ? 1 : 0;
    Push(e);
  }
  // Pump must come first: BeginFrame turns what it gathered into the presses, releases and touches
  // of this frame.
  bool Frame() {
    bool quit = events.Pump(state);
    state.BeginFrame();
    return quit;
  }
  SDL_Window* window = nullptr;
  PlatformEvents events;
  InputState state;
};

TEST_F(PlatformEventsTest, MouseIsThePointerButtonsAndFingerZero) {
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 50);
  Frame();
  EXPECT_TRUE(state.GetButtonDown(0));
  EXPECT_EQ(state.PointerPosition(), (Vec2{40, 50}));
  ASSERT_EQ(state.Touches().size(), 1u);
  EXPECT_EQ(state.Touches()[0].fingerId, 0);
  // The left release and the right press fall into the same frame, and both must be reported.
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 41, 50);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 41, 50);
  Frame();
  EXPECT_TRUE(state.GetButtonUp(0));
  EXPECT_TRUE(state.GetButtonDown(1));
  EXPECT_EQ(state.Touches()[0].phase, TouchPhase::Ended);
}

TEST_F(PlatformEventsTest, TouchScreenFingersGetSmallIdsAndWindowPixels) {
  state.SetMultiTouchEnabled(true);
  PushFinger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 42, 0.25f, 0.0f);
  Frame();
  ASSERT_EQ(state.Touches().size(), 2u);
  EXPECT_EQ(state.Touches()[0].fingerId, 0);
  EXPECT_EQ(state.Touches()[0].position, (Vec2{200, 150}));
  EXPECT_EQ(state.Touches()[1].fingerId, 1);
  EXPECT_FALSE(state.GetButton(0));  // a finger alone is not the mouse
  PushFinger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
  Frame();
  // The first frame reports finger 9001 as ended, the second drops it and frees id 0.
  Frame();
  PushFinger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);  // takes the freed id
  Frame();
  ASSERT_EQ(state.Touches().size(), 2u);
  // The list is not sorted by id: finger 42 keeps id 1 and now comes first, and the new finger
  // follows with id 0.
  EXPECT_EQ(state.Touches()[1].fingerId, 0);
}

TEST_F(PlatformEventsTest, TouchReportedAsMouseDrivesOnlyTheButton) {
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_TRUE(state.GetButtonDown(0));
  EXPECT_TRUE(state.Touches().empty());
}

TEST_F(PlatformEventsTest, KeysIgnoreRepeatsAndCloseRequestsQuit) {
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  EXPECT_FALSE(Frame());
  EXPECT_TRUE(state.GetKeyDown(Key::Space));
  PushKey(SDL_KEYDOWN, SDLK_SPACE, true);
  Frame();
  EXPECT_FALSE(state.GetKeyDown(Key::Space));
  // A repeat is no new press, yet the key still counts as held.
  EXPECT_TRUE(state.GetKey(Key::Space));
  PushKey(SDL_KEYUP, SDLK_SPACE);
  PushKey(SDL_KEYDOWN, SDLK_q);
  Frame();
  EXPECT_TRUE(state.GetKeyUp(Key::Space));
  EXPECT_TRUE(state.GetKeyDown(Key::Q));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(Frame());
}

}  // namespace
}  // namespace kp::test
