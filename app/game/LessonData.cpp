/*
 * Writes the record as JSON and registers its fields under the same names.
 */
#include "app/game/LessonData.h"
#include "engine/core/RegistryBuilder.h"

#include <nlohmann/json.hpp>

namespace kp::app {

std::string LessonData::toJSON() const {
  // The ordered variant keeps insertion order; plain json would sort contentSource first.
  nlohmann::ordered_json j;
  j["levelID"] = levelID;
  j["lessonID"] = lessonID;
  j["contentSource"] = contentSource;
  // Throws if contentSource is not valid UTF-8.
  return j.dump();
}

void LessonData::Register(Registry& r) {
  r.AddRecord<LessonData>("LessonData")
      .Field("levelID", &LessonData::levelID)
      .Field("lessonID", &LessonData::lessonID)
      .Field("contentSource", &LessonData::contentSource);
}

}  // namespace kp::app
