// The level-and-lesson record carried by lesson events: which level and lesson, and where its content is.
#pragma once
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// LessonData
//   levelID, lessonID   identifiers of the level and the lesson
//   contentSource       source of the lesson's content (a video URL, for instance)
//   toJSON()            {"levelID":1,"lessonID":2,"contentSource":"..."}, compact, in that key order;
//                       invalid UTF-8 in the source comes out as U+FFFD
//   Equals(other)       same level and lesson; the content source is not compared
struct LessonData {
  using IsRecord = void;
  int levelID = 0;
  int lessonID = 0;
  std::string contentSource;

  LessonData() = default;
  LessonData(int level, int lesson, std::string source)
      : levelID(level), lessonID(lesson), contentSource(std::move(source)) {}

  std::string toJSON() const;
  bool Equals(const LessonData* other) const {
    return other && other->levelID == levelID && other->lessonID == lessonID;
  }
  bool operator==(const LessonData& other) const { return Equals(&other); }

  static void Register(Registry& r);
};

class LessonDataEvent : public SceneEvent<LessonData> {};

}  // namespace kp::app
