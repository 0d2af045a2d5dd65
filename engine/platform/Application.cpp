#include "engine/platform/Application.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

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
  if (seconds == kSleepNever) {
    SDL_DisableScreenSaver();
  } else if (seconds == kSleepSystemSetting) {
    SDL_EnableScreenSaver();
  }
}

int Application::SleepTimeout() { return State().sleepTimeout; }

void Application::OpenUrl(std::string_view url) {
  if (url.empty()) return;
  Record& r = State();
  r.lastUrl.assign(url);
  ++r.urlCount;
  if (HasDesktop() && SDL_OpenURL(r.lastUrl.c_str()) != 0) {
    Log::Error("Cannot open URL '" + r.lastUrl + "': " + SDL_GetError());
  }
}

const std::string& Application::LastOpenedUrl() { return State().lastUrl; }
int Application::OpenedUrlCount() { return State().urlCount; }

void Application::SetTargetFrameRate(int framesPerSecond) {
  if (Engine::HasCurrent()) Time::SetTargetFrameRate(framesPerSecond);
}

int Application::TargetFrameRate() { return Engine::HasCurrent() ? Time::TargetFrameRate() : 0; }

void Application::ResetRecord() { State() = Record{}; }

}  // namespace kp
