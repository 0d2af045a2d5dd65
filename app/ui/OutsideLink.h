// The one way the app's components open an outside page: only while the parental gate of their
// screen holds a grown-up's pass (a check passed by a tap on this screen), so no wiring (a start, a
// timer, a downloaded scene) can open one around the gate.
#pragma once
#include <string>

namespace kp::app {

class ParentalGateScreen;

// Opens url when gate holds a pass and returns true; otherwise logs "WHO: the outside link URL was
// refused: ..." and opens nothing.
bool OpenOutsideLink(const ParentalGateScreen* gate, const std::string& url, const std::string& who);

}  // namespace kp::app
