// Scene-file text for the event channel tests, built as JSON values: objects, scenes and event targets.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/EventsTestSupport.h"

namespace kp::test {

// Scene-file pieces.
nlohmann::json Object(const std::string& name, nlohmann::json components, bool isActive = true,
                      nlohmann::json children = nlohmann::json::array());
nlohmann::json Scene(nlohmann::json objects);
// A target that calls operation on the probe named "Log", with a fixed argument or without one.
nlohmann::json LogTarget(const std::string& operation, std::optional<nlohmann::json> argument = std::nullopt);
nlohmann::json Target(const std::string& object, const std::string& operation,
                      std::optional<nlohmann::json> argument = std::nullopt);
nlohmann::json RaiseTarget(const std::string& channel, std::optional<nlohmann::json> argument = std::nullopt);

}  // namespace kp::test
