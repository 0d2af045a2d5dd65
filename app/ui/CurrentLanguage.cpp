/*
 * Holds one language name for the whole process, "English" until another is set.
 */
#include "app/ui/CurrentLanguage.h"

namespace kp::app {
namespace {
// Built on the first call, so it is ready whenever it is first read.
std::string& Held() {
  static std::string language = "English";
  return language;
}
}  // namespace

std::string CurrentLanguage() { return Held(); }
void SetCurrentLanguage(std::string_view language) { Held() = std::string(language); }

}  // namespace kp::app
