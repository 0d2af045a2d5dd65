/*
 * Passes the app's requests to the engine, to SDL or to the system's URL opener, and keeps the
 * latest sleep and URL requests in one process-wide record. The setters write that record first
 * and consult HasDesktop afterwards, so the getters answer alike with or without a window.
 * Quitting and the frame rate bypass the record and need a current engine.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/UrlOpener.h"

namespace kp {
namespace {

struct Record {
  int sleepTimeout = Application::kSleepSystemSetting;
  std::string lastUrl;
  int urlCount = 0;
};

Record& State() {
  static Record record;
  return record;
}

// A window can only exist once the app has started SDL's video subsystem; headless runs never do.
bool HasDesktop() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void Application::Quit() {
  if (Engine::HasCurrent()) Engine::Current().Quit();
}

void Application::SetSleepTimeout(int seconds) {
  State().sleepTimeout = seconds;
  if (!HasDesktop()) return;
  // Any other value, such as 30, leaves the screen saver as an earlier call set it.
  if (seconds == kSleepNever) {
    SDL_DisableScreenSaver();
  } else if (seconds == kSleepSystemSetting) {
    SDL_EnableScreenSaver();
  }
}

int Application::SleepTimeout() { return State().sleepTimeout; }

bool Application::IsOpenableUrl(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  // Lower case makes the scheme test ignore case; the unsigned cast matters because tolower is
  // undefined for negative char values.
  for (char ch : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;  // spaces and control characters
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "mailto") return rest.size() > 0 && rest.find('@') != std::string_view::npos;
  if (scheme != "http" && scheme != "https") return false;
  // An absolute address: "//" and a host.
  if (rest.substr(0, 2) != "//") return false;
  std::string_view host = rest.substr(2);
  // Without a delimiter the whole rest is the host. "//host:80/a" gives "host:80", while "///a"
  // gives an empty host and is refused.
  host = host.substr(0, host.find_first_of("/?#"));
  return !host.empty() && host.front() != ':' && host.front() != '@';
}

void Application::OpenUrl(std::string_view url) {
  if (url.empty()) return;
  if (!IsOpenableUrl(url)) {
    Log::Error("Cannot open URL '" + std::string(url) + "': not an absolute http, https or mailto address");
    return;
  }
  Record& r = State();
  // Recorded before the opener runs, so an address whose opening fails counts too.
  r.lastUrl.assign(url);
  ++r.urlCount;
  if (!HasDesktop()) {
    Log::Info("Would open URL: " + r.lastUrl);
    return;
  }
  std::string error;
  if (!OpenUrlWithSystem(r.lastUrl, error)) Log::Error("Cannot open URL '" + r.lastUrl + "': " + error);
}

// The reference is to the live record: the next accepted OpenUrl or a ResetRecord changes the text
// behind it.
const std::string& Application::LastOpenedUrl() { return State().lastUrl; }
int Application::OpenedUrlCount() { return State().urlCount; }

void Application::SetTargetFrameRate(int framesPerSecond) {
  if (Engine::HasCurrent()) Time::SetTargetFrameRate(framesPerSecond);
}

int Application::TargetFrameRate() { return Engine::HasCurrent() ? Time::TargetFrameRate() : 0; }

void Application::ResetRecord() { State() = Record{}; }

}  // namespace kp
