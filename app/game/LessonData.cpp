#include "app/game/LessonData.h"
#include "engine/core/RegistryBuilder.h"

#include <nlohmann/json.hpp>

namespace kp::app {

std::string LessonData::toJSON() const {
  nlohmann::ordered_json j;
  j["levelID"] = levelID;
  j["lessonID"] = lessonID;
  j["contentSource"] = contentSource;
  // A source that is not valid UTF-8 (bytes from a file or a server) gets U+FFFD for each broken
  // sequence instead of an exception: the record always has its text.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LessonData::Register(Registry& r) {
  r.AddRecord<LessonData>("LessonData")
      .Field("levelID", &LessonData::levelID)
      .Field("lessonID", &LessonData::lessonID)
      .Field("contentSource", &LessonData::contentSource);
}

}  // namespace kp::app
