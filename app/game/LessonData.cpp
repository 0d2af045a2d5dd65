#include "app/game/LessonData.h"
#include "engine/core/RegistryBuilder.h"

#include <string>

#include "engine/core/JsonText.h"

namespace kp::app {

std::string LessonData::toJSON() const {
  // A source that is not valid UTF-8 (bytes from a file or a server) gets U+FFFD for each broken
  // sequence instead of an exception: the record always has its text.
  return "{\"levelID\":" + std::to_string(levelID) + ",\"lessonID\":" + std::to_string(lessonID) +
         ",\"contentSource\":" + JsonQuote(contentSource) + "}";
}

void LessonData::Register(Registry& r) {
  r.AddRecord<LessonData>("LessonData")
      .Field("levelID", &LessonData::levelID, "the level's identifier")
      .Field("lessonID", &LessonData::lessonID, "the lesson's identifier within the level")
      .Field("contentSource", &LessonData::contentSource, "where the lesson's content is (a video URL, for instance)");
}

}  // namespace kp::app
