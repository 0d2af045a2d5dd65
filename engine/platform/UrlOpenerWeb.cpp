#include <emscripten.h>

#include "engine/platform/UrlOpener.h"

namespace kp {
namespace {

// A new tab that cannot reach back into the app's page (noopener). With noopener the browser returns
// null even when the tab opened, so only a thrown error counts as a refusal.
// clang-format off
EM_JS(int, kp_open_url_in_tab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
})
// clang-format on

}  // namespace

bool OpenUrlWithSystem(const std::string& url, std::string& error) {
  if (kp_open_url_in_tab(url.c_str())) return true;
  error = "the browser refused to open a new tab";
  return false;
}

}  // namespace kp
