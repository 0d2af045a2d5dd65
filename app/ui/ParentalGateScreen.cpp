/*
 * Collects the digits of a birth year, checks them when the last label fills, and on success hides
 * the gate and runs the waiting action with a pass in force. A request enters through Show, which
 * runs the action at once, stores it or refuses it; EnterDigit then leads to CheckDate, and
 * ResetScreen with ApplyLook brings the widgets in line with the state. The wrong-year count and
 * the lock are shared by all gates, while the pass and its holders belong to one gate. OnFrame
 * only serves the locked look, counting down and closing it.
 */
#include "app/ui/ParentalGateScreen.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/input/EventSystem.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/l10n/LocalizedTables.h"
#include "engine/l10n/LocalizedWidgets.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

namespace {

// Wrong years in a row and the end of the lock, for every gate of the app: a new scene's gate
// must not hand out fresh attempts.
struct Attempts {
  int wrongInARow = 0;
  double lockedUntil = 0;
  bool isLocked = false;
};
Attempts& SharedAttempts() {
  static Attempts attempts;
  return attempts;
}

std::function<int()>& YearSource() {
  static std::function<int()> source;
  return source;
}

// Without a current engine the clock stands at 0, so a lock's remaining time does not shrink.
double RealNow() { return Engine::HasCurrent() ? Engine::Current().realTime : 0.0; }

// "m:ss", rounded up, so the label reaches 0:00 as the lock ends.
std::string MinutesAndSeconds(int seconds) {
  // Takes seconds already rounded up by the caller; 65 gives "1:05" and 60 gives "1:00".
  std::string s = std::to_string(seconds / 60) + ":";
  if (seconds % 60 < 10) s += "0";
  return s + std::to_string(seconds % 60);
}

}  // namespace

int ParentalGateScreen::CurrentYear() {
  if (YearSource()) return YearSource()();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 124 means 2024.
  return local.tm_year + 1900;
}

void ParentalGateScreen::SetYearSource(std::function<int()> source) { YearSource() = std::move(source); }

void ParentalGateScreen::ResetAttempts() { SharedAttempts() = {}; }

int ParentalGateScreen::MinYear() const { return minBirthYear != 0 ? minBirthYear : kOldestBirthYear; }
// With the clock in 2024 the default limit is 2024 - 18 = 2006; a set maxBirthYear does not move
// with the clock.
int ParentalGateScreen::MaxYear() const { return maxBirthYear != 0 ? maxBirthYear : CurrentYear() - kAdultAge; }

bool ParentalGateScreen::IsLockedOut() const { return LockSecondsLeft() > 0; }

double ParentalGateScreen::LockSecondsLeft() const {
  const Attempts& attempts = SharedAttempts();
  // isLocked stays set after the time has run out; the clamp to 0 is what ends the lock, so no
  // timer has to clear the flag.
  return attempts.isLocked ? std::max(0.0, attempts.lockedUntil - RealNow()) : 0.0;
}

bool ParentalGateScreen::HasPass() const {
  if (isPassing) return true;
  // A destroyed holder reads as null here, so it stops counting even if it never called EndPass.
  return std::any_of(passHolders.begin(), passHolders.end(), [](const Ref<Component>& h) { return h.Get(); });
}

bool ParentalGateScreen::KeepPass(Component& holder) {
  if (!isPassing) {
    Log::Error("ParentalGateScreen on '" + GetObject().name + "': '" + holder.GetObject().name +
               "' asked to keep a pass outside a passed check; refused");
    return false;
  }
  // Dead holders are dropped on each add and each EndPass, which keeps the list from growing. A
  // holder added twice is harmless, as EndPass removes every entry for it.
  std::erase_if(passHolders, [](const Ref<Component>& h) { return !h.Get(); });
  passHolders.emplace_back(&holder);
  return true;
}

void ParentalGateScreen::EndPass(Component& holder) {
  std::erase_if(passHolders, [&holder](const Ref<Component>& h) { return !h.Get() || h.Get() == &holder; });
}

void ParentalGateScreen::RunPassed(const std::function<void()>& action) {
  // An action may call Show again and run a nested action at once. Restoring the old value,
  // instead of setting false, keeps the pass for the rest of the outer action.
  const bool wasPassing = isPassing;
  isPassing = true;
  action();
  isPassing = wasPassing;
}

void ParentalGateScreen::Show(std::function<void()> action) { Show(std::move(action), std::string()); }

void ParentalGateScreen::Show(std::function<void()> action, std::string reason) {
  // Must be set before the plain Show below, because ApplyLook reads it to decide on the reason
  // line.
  reasonKey = std::move(reason);
  if (HasPass()) {
    // A grown-up is here already (the panel they opened through this gate is still open).
    if (action) RunPassed(action);
    return;
  }
  if (IsLockedOut()) {
    Log::Info("ParentalGateScreen on '" + GetObject().name +
              "': locked after wrong years; the request is refused for " +
              std::to_string(static_cast<int>(std::ceil(LockSecondsLeft()))) + " s more");
    passedAction = nullptr;
  } else {
    passedAction = std::move(action);
  }
  // Also reached when locked: the gate still appears, so the user sees the locked notice instead
  // of a dead button.
  Show();
}

void ParentalGateScreen::Show() {
  BaseMenu::Show();
  ResetScreen();
}

void ParentalGateScreen::ShowImmediate() {
  BaseMenu::ShowImmediate();
  isShown = true;
  // A fade-out cut short by this show leaves the keys inert, and its end handler returns early
  // once isShown is true, so they are switched on here.
  if (UIGroup* group = canvasGroup.Get()) group->SetInteractable(true);
  ResetScreen();
}

void ParentalGateScreen::HideImmediate() {
  BaseMenu::HideImmediate();
  isShown = false;
  isLockedLook = false;
  reasonKey.clear();  // a later Show without a request names none
}

void ParentalGateScreen::SetPopupVisibilitySmooth(bool isVisible) {
  UIGroup* group = Group(isVisible ? "Show" : "Hide");
  if (!group) return;
  // Set before the fade starts, since its end handler reads this flag to tell whether the gate was
  // shown again.
  isShown = isVisible;
  if (!isVisible) {
    isLockedLook = false;
    reasonKey.clear();  // a later Show without a request names none; the line fades out as it is
  }
  if (isVisible) {
    group->SetInteractable(true);
    BaseMenu::SetPopupVisibilitySmooth(true);
    return;
  }
  // Unlike other menus the gate swallows every touch until it has faded out, its keys inert, so a
  // quick extra tap on the last digit never lands on what lies under it.
  group->SetBlockingInput(true);
  // Input blocking and key response are separate switches: the group goes on catching touches
  // while its own keys ignore them. Both are put back when the fade ends.
  group->SetInteractable(false);
  // The fade can outlast the gate, for example on a scene change, so the handler holds a Ref and
  // not this.
  Ref<ParentalGateScreen> self(this);
  TweenAlpha(*group, 0.0f, fadeTime).OnComplete([self] {
    ParentalGateScreen* gate = self.Get();
    if (!gate || gate->isShown) return;  // shown again meanwhile
    if (UIGroup* g = gate->canvasGroup.Get()) {
      g->SetBlockingInput(false);
      g->SetInteractable(true);
    }
  });
  onHide.Invoke();
}

void ParentalGateScreen::ResetScreen() {
  currentDigitID = -1;
  for (const Ref<Text>& field : digitFields)
    if (Text* text = field.Get()) text->SetText("");
  ShowActiveBox();
  ApplyLook();
}

void ParentalGateScreen::ApplyLook() {
  const bool isLocked = IsLockedOut();
  // The closing time is set only on the step from open to locked; applying the look again while it
  // is already locked does not prolong the notice.
  if (isLocked && !isLockedLook) closeAt = RealNow() + lockedNoticeSeconds;
  isLockedLook = isLocked;
  for (const Ref<SceneObject>& part : entryParts)
    if (SceneObject* o = part.Get()) o->SetActive(!isLocked);
  for (const Ref<SceneObject>& part : lockedParts)
    if (SceneObject* o = part.Get()) o->SetActive(isLocked);
  if (LocalizedText* reason = reasonLabel.Get()) {
    const bool isReasonShown = !isLocked && !reasonKey.empty();
    if (isReasonShown) reason->SetKey(reasonKey);
    if (reason->GetObject().IsActiveSelf() != isReasonShown) reason->GetObject().SetActive(isReasonShown);
  }
  // No real countdown value is -1, so the next UpdateLockedLabel is sure to write the text, even
  // if the seconds are the same as last time.
  shownSeconds = -1;
  if (isLocked) UpdateLockedLabel();
}

void ParentalGateScreen::UpdateLockedLabel() {
  const int seconds = static_cast<int>(std::ceil(LockSecondsLeft()));
  // Called every frame while locked, but the text is looked up and rebuilt only when the whole
  // second changes.
  if (seconds == shownSeconds) return;
  shownSeconds = seconds;
  Text* label = lockedLabel.Get();
  const StringTable* table = lockedTexts.Get();
  if (!label || !table) return;
  std::string text = table->Text(lockedTextKey, LocalizationManager::Get().CurrentLanguage());
  const std::string placeholder = "{time}";
  if (size_t at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), MinutesAndSeconds(seconds));
  label->SetText(text);
}

void ParentalGateScreen::OnFrame() {
  if (!isLockedLook || !isShown) return;
  // Whichever comes first closes the gate. With the defaults, a fresh 60 s lock shows for 4 s;
  // reopened with 2 s left, it closes after 2 s.
  if (!IsLockedOut() || RealNow() >= closeAt) {
    Hide();
    return;
  }
  UpdateLockedLabel();
}

void ParentalGateScreen::ShowActiveBox() {
  // Once every label is filled no box is active (the check follows at once).
  const int active = currentDigitID + 1;
  for (size_t i = 0; i < digitBoxes.size(); ++i) {
    Image* box = digitBoxes[i].Get();
    // The active index is one past the last filled label: -1 (none filled) marks box 0, and with
    // four labels filled index 4 matches none of four boxes.
    Texture* sprite = static_cast<int>(i) == active ? activeDigitBoxSprite.Get() : digitBoxSprite.Get();
    if (box && sprite) box->SetSprite(sprite);
  }
}

void ParentalGateScreen::EnterDigit(int digit) {
  const int last = static_cast<int>(digitFields.size()) - 1;
  // With four labels last is 3, so a fifth digit is dropped. With no labels last is -1, which
  // equals the empty state, so every digit is ignored and no check can run.
  if (currentDigitID >= last || IsLockedOut()) return;
  if (digit < 0 || digit > 9) {
    Log::Error("ParentalGateScreen on '" + GetObject().name + "': EnterDigit takes 0 to 9, not " +
               std::to_string(digit));
    return;
  }
  // Comes before any state changes, so a refused digit leaves the labels and the position as they
  // were. As CheckDate runs inside this call, a passed check is also tied to a tap.
  if (!EventSystem::IsDeliveringClick()) {
    // Only a person's tap may answer the gate, never wiring run from a start, a timer or a tween.
    Log::Error("ParentalGateScreen on '" + GetObject().name + "': a digit that no tap entered was refused");
    return;
  }
  ++currentDigitID;
  if (Text* text = digitFields[currentDigitID].Get()) text->SetText(std::to_string(digit));
  ShowActiveBox();
  if (currentDigitID == last) CheckDate();
}

void ParentalGateScreen::RemoveDigit() {
  if (currentDigitID < 0) return;
  // digitFields is public and may have become shorter since the digit went in, hence the bounds
  // test; the position steps back either way.
  if (currentDigitID < static_cast<int>(digitFields.size()))
    if (Text* text = digitFields[currentDigitID].Get()) text->SetText("");
  --currentDigitID;
  ShowActiveBox();
}

void ParentalGateScreen::CheckDate() {
  // The labels themselves hold the digits: "1", "9", "8", "5" join to "1985", which parses to
  // 1985.
  std::string joined;
  for (const Ref<Text>& field : digitFields)
    if (const Text* text = field.Get()) joined += text->text;
  int year = 0;
  auto [end, error] = std::from_chars(joined.data(), joined.data() + joined.size(), year);
  // The whole text must be a number. Empty or partly parsed text becomes 0, which lies below the
  // default minimum of 1900 and so counts as a wrong year.
  if (error != std::errc() || end != joined.data() + joined.size()) year = 0;

  Attempts& attempts = SharedAttempts();
  if (year < MinYear() || year > MaxYear()) {
    // A setting of 0 or less acts as 1, locking on the first wrong year. With the default 3, two
    // misses only empty the labels and the third locks.
    if (++attempts.wrongInARow >= std::max(1, attemptsBeforeLockout)) {
      // The count goes back to 0 together with the lock, so a full set of attempts is available
      // once it ends.
      attempts = {0, RealNow() + lockoutSeconds, true};
      passedAction = nullptr;
      Log::Info("ParentalGateScreen on '" + GetObject().name + "': " + std::to_string(attemptsBeforeLockout) +
                " wrong years in a row; the gate is locked for " + std::to_string(static_cast<int>(lockoutSeconds)) +
                " s");
    }
    // Must follow the lock update, as ApplyLook picks the entry or the locked look from it.
    ResetScreen();
    return;
  }
  attempts.wrongInARow = 0;
  // Hidden before the action runs, so an action that shows this gate again is not undone by a late
  // Hide.
  Hide();
  // Taken out before it runs: an action that shows the gate again keeps the callback it stores.
  std::function<void()> action = std::move(passedAction);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly to keep the
  // action from running twice.
  passedAction = nullptr;
  if (action) RunPassed(action);
}

// currentDigitID and passedAction are left out, being state of a running gate and not scene
// settings.
void ParentalGateScreen::Register(Registry& r) {
  r.Add<ParentalGateScreen, BaseMenu>("ParentalGateScreen")
      .Field("digitFields", &ParentalGateScreen::digitFields, "one label per digit of the year, in reading order")
      .Field("minBirthYear", &ParentalGateScreen::minBirthYear, "earliest accepted year of birth, included; 0: 1900")
      .Field("maxBirthYear", &ParentalGateScreen::maxBirthYear,
             "latest accepted year of birth, included; 0: this year less 18")
      .Field("digitBoxes", &ParentalGateScreen::digitBoxes, "the box behind each label (optional)")
      .Field("digitBoxSprite", &ParentalGateScreen::digitBoxSprite, "the picture of a box waiting for no digit")
      .Field("activeDigitBoxSprite", &ParentalGateScreen::activeDigitBoxSprite,
             "the picture of the box the next digit goes into")
      .Field("attemptsBeforeLockout", &ParentalGateScreen::attemptsBeforeLockout,
             "wrong years in a row that lock every gate of the app; default 3")
      .Field("lockoutSeconds", &ParentalGateScreen::lockoutSeconds, "real seconds a lock lasts; default 60")
      .Field("lockedNoticeSeconds", &ParentalGateScreen::lockedNoticeSeconds,
             "real seconds the locked gate shows before closing itself; default 4")
      .Field("entryParts", &ParentalGateScreen::entryParts, "question, boxes and keys, hidden while locked")
      .Field("lockedParts", &ParentalGateScreen::lockedParts, "shown only while locked")
      .Field("lockedLabel", &ParentalGateScreen::lockedLabel, "shows the locked text with the time left")
      .Field("lockedTexts", &ParentalGateScreen::lockedTexts,
             "the localized locked texts; {time} stands for the time left (m:ss)")
      .Field("lockedTextKey", &ParentalGateScreen::lockedTextKey, "the key of the locked text in lockedTexts")
      .Field("reasonLabel", &ParentalGateScreen::reasonLabel,
             "the line saying why the gate is asked, shown only when the request names a reason (optional)")
      .Operation("EnterDigit", &ParentalGateScreen::EnterDigit,
                 "fills the next label (taps only); the check runs when the last is filled")
      .Operation("RemoveDigit", &ParentalGateScreen::RemoveDigit, "empties the last filled label");
}

}  // namespace kp::app
