/*
 * Tests the gate's pass at the moment of the call, so a link asked for after the pass has ended is
 * refused.
 */
#include "app/ui/OutsideLink.h"

#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace kp::app {

bool OpenOutsideLink(const ParentalGateScreen* gate, const std::string& url, const std::string& who) {
  // The null test must come first, since HasPass is a member call.
  if (!gate || !gate->HasPass()) {
    Log::Error(who + ": the outside link " + url + " was refused: links open only through the parental gate " +
               (gate ? "passed by a tap on this screen" : "(none is set)"));
    return false;
  }
  Application::OpenUrl(url);
  return true;
}

}  // namespace kp::app
