/*
 * Gives the core tests a shared lifecycle journal and registers their types, so that names in JSON
 * lead to C++ members.
 */
#include "tests/engine/core/TestComponents.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::test {

// Created on first use and kept until the process ends, so entries outlast a test; clear it before
// checking them.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// The members pings, lastValue, aimedAt and lastText are not registered, so CopyFields does not
// carry them over.
void Widget::Register(Registry& r) {
  r.Add<Widget, Component>("Widget")
      .Field("isOn", &Widget::isOn)
      .Field("count", &Widget::count)
      .Field("big", &Widget::big)
      .Field("speed", &Widget::speed)
      .Field("precise", &Widget::precise)
      .Field("label", &Widget::label)
      .Field("size", &Widget::size)
      .Field("offset", &Widget::offset)
      .Field("tint", &Widget::tint)
      .Field("mood", &Widget::mood)
      .Field("numbers", &Widget::numbers)
      .Field("steps", &Widget::steps)
      .Field("other", &Widget::other)
      .Field("anchor", &Widget::anchor)
      .Field("peer", &Widget::peer)
      .Field("onPing", &Widget::onPing)
      .Field("onCount", &Widget::onCount)
      .Field("onText", &Widget::onText)
      .Operation("Ping", &Widget::Ping)
      .Operation("SetValue", &Widget::SetValue)
      .Operation("SetText", &Widget::SetText)
      .Operation("Fire", &Widget::Fire)
      .Operation("Aim", &Widget::Aim);
}

// Mood and Step are registered before Widget, which has fields of both types.
void RegisterTestTypes(Registry& r) {
  r.AddEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Happy", Mood::Happy}, {"Grumpy", Mood::Grumpy}});
  r.AddRecord<Step>("Step").Field("time", &Step::time).Field("target", &Step::target).Field("onDone", &Step::onDone);
  r.Add<Recorder, Component>("Recorder").Field("tag", &Recorder::tag);
  Widget::Register(r);
}

}  // namespace kp::test
