/*
 * Collects a year digit by digit and runs the waiting action when the year is accepted. Showing
 * the gate resets the entry; EnterDigit and RemoveDigit then move currentDigitID, which the labels
 * and the highlighted box follow. Filling the last label calls CheckDate, which either resets the
 * screen for another try or hides the gate and releases the action.
 */
#include "app/ui/ParentalGateScreen.h"

#include <charconv>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kp::app {

int ParentalGateScreen::BuildYear() {
  // __DATE__ is "Mmm dd yyyy".
  const char* date = __DATE__;
  int year = 0;
  // The year starts at offset 7: in "Jan 05 2024" the characters before it are the month, the day
  // and two spaces.
  std::from_chars(date + 7, date + std::strlen(date), year);
  return year;
}

void ParentalGateScreen::OnCreate() {
  // Zero means the scene set no limit. With a build year of 2024 the default range is 1900 to
  // 2006.
  if (minBirthYear == 0) minBirthYear = kOldestBirthYear;
  if (maxBirthYear == 0) maxBirthYear = BuildYear() - kAdultAge;
}

void ParentalGateScreen::Show(std::function<void()> action) {
  // Stored before the gate appears; the Show called next leaves passedAction alone.
  passedAction = std::move(action);
  Show();
}

void ParentalGateScreen::Show() {
  BaseMenu::Show();
  ResetScreen();
}

void ParentalGateScreen::ShowImmediate() {
  BaseMenu::ShowImmediate();
  ResetScreen();
}

void ParentalGateScreen::ResetScreen() {
  // Back to -1, so the next digit goes into label 0 and ShowActiveBox highlights box 0.
  currentDigitID = -1;
  for (const Ref<Text>& field : digitFields)
    if (Text* text = field.Get()) text->SetText("");
  ShowActiveBox();
}

void ParentalGateScreen::ShowActiveBox() {
  // Once every label is filled no box is active (the check follows at once).
  const int active = currentDigitID + 1;
  for (size_t i = 0; i < digitBoxes.size(); ++i) {
    Image* box = digitBoxes[i].Get();
    Texture* sprite = static_cast<int>(i) == active ? activeDigitBoxSprite.Get() : digitBoxSprite.Get();
    // A missing box or picture is skipped, leaving that box as it was.
    if (box && sprite) box->SetSprite(sprite);
  }
}

void ParentalGateScreen::EnterDigit(int digit) {
  const int last = static_cast<int>(digitFields.size()) - 1;
  // With four labels, last is 3, and further digits are dropped once all are filled. With no
  // labels, last is -1 and this returns at once, so the indexing below stays in range.
  if (currentDigitID >= last) return;
  if (digit < 0 || digit > 9) {
    Log::Error("ParentalGateScreen on '" + GetObject().name + "': EnterDigit takes 0 to 9, not " +
               std::to_string(digit));
    return;
  }
  ++currentDigitID;
  if (Text* text = digitFields[currentDigitID].Get()) text->SetText(std::to_string(digit));
  ShowActiveBox();
  // Runs after the label is written, since CheckDate reads the digits back from the labels.
  if (currentDigitID == last) CheckDate();
}

void ParentalGateScreen::RemoveDigit() {
  // With nothing entered there is no label to empty, and the index must not fall below -1.
  if (currentDigitID < 0) return;
  if (currentDigitID < static_cast<int>(digitFields.size()))
    if (Text* text = digitFields[currentDigitID].Get()) text->SetText("");
  --currentDigitID;
  ShowActiveBox();
}

void ParentalGateScreen::CheckDate() {
  std::string joined;
  for (const Ref<Text>& field : digitFields)
    if (const Text* text = field.Get()) joined += text->text;
  int year = 0;
  auto [end, error] = std::from_chars(joined.data(), joined.data() + joined.size(), year);
  // The whole text must be a number; anything else, empty text included, counts as year 0, which
  // the default range rejects.
  if (error != std::errc() || end != joined.data() + joined.size()) year = 0;

  // Both limits are accepted. With a range of 1900 to 2006, "1985" passes, while "2015" clears the
  // labels and leaves the action waiting.
  if (year < minBirthYear || year > maxBirthYear) {
    ResetScreen();
    return;
  }
  Hide();
  // Taken out before it runs: an action that shows the gate again keeps the callback it stores.
  std::function<void()> action = std::move(passedAction);
  passedAction = nullptr;
  if (action) action();
}

void ParentalGateScreen::Register(Registry& r) {
  // Show and Hide are not listed because BaseMenu, named here as the base, registers them.
  r.Add<ParentalGateScreen, BaseMenu>("ParentalGateScreen")
      .Field("digitFields", &ParentalGateScreen::digitFields)
      .Field("minBirthYear", &ParentalGateScreen::minBirthYear)
      .Field("maxBirthYear", &ParentalGateScreen::maxBirthYear)
      .Field("digitBoxes", &ParentalGateScreen::digitBoxes)
      .Field("digitBoxSprite", &ParentalGateScreen::digitBoxSprite)
      .Field("activeDigitBoxSprite", &ParentalGateScreen::activeDigitBoxSprite)
      .Operation("EnterDigit", &ParentalGateScreen::EnterDigit)
      .Operation("RemoveDigit", &ParentalGateScreen::RemoveDigit);
}

}  // namespace kp::app
