// Internal to core: how Engine::Run repeats frames on this platform (FrameLoopDesktop.cpp: a loop
// that paces itself by the target frame rate; FrameLoopWeb.cpp: the browser's animation frames,
// which pace the loop by the display and hand the thread back to the page between frames).
#pragma once

namespace kp {

class Engine;

// Runs engine.Step() until a quit is requested or, when maxRealSeconds >= 0, that much real time
// has passed. On the web it returns to the page at once and the frames go on from there; the engine
// and everything it owns must then outlive the call (the host is never torn down).
void RunFrameLoop(Engine& engine, double maxRealSeconds);
// True when the platform's loop paces frames itself (the engine then never sleeps to pace them).
bool IsFrameLoopPacedByDisplay();

}  // namespace kp
