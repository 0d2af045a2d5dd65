// Internal to platform: hands an address that Application::OpenUrl has checked to the system's
// opener (UrlOpenerDesktop.cpp: xdg-open; UrlOpenerWeb.cpp: a new browser tab).
#pragma once
#include <string>

namespace kp {

// False (with the reason) when the opener could not be started.
bool OpenUrlWithSystem(const std::string& url, std::string& error);

}  // namespace kp
