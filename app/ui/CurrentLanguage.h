// The current language name of the localization manager, as the app's components read and set it.
#pragma once
#include <string>
#include <string_view>

namespace kp::app {

std::string CurrentLanguage();
void SetCurrentLanguage(std::string_view language);

}  // namespace kp::app
