/*
 * Looks up a key in a language table and hands the result to the text, image or audio component on
 * the same object. OnEnable subscribes Apply to the language manager's event and OnDisable ends
 * that subscription, so the two must run in pairs. The event and SetKey both lead to Apply, which
 * each class overrides for its own table and target. Each Register offers the fields and SetKey to
 * the registry, using the two templates for the members that come from the base.
 */
#include "engine/l10n/LocalizedWidgets.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kp {

namespace {
// The base's key and SetKey as members of T, the form the registry reads them in.
template <class T>
std::string T::*KeyField() {
  // Even &T::key would have the type of a LocalizedComponent member, because the base declares it;
  // the cast makes it a member pointer of T.
  return static_cast<std::string T::*>(&LocalizedComponent::key);
}
template <class T>
auto SetKeyOperation() {
  return static_cast<void (T::*)(std::string)>(&LocalizedComponent::SetKey);
}
}  // namespace

// Applies at once, whether or not the component is enabled and even if the key is unchanged.
void LocalizedComponent::SetKey(std::string newKey) {
  key = std::move(newKey);
  Apply();
}

void LocalizedComponent::OnEnable() {
  // The listener holds a bare this, so it must be gone before the component is; listenerId is what
  // OnDisable removes it by.
  listenerId = LocalizationManager::Get().onLanguageChanged.AddListener([this](const std::string&) { Apply(); });
  Apply();
}

void LocalizedComponent::OnDisable() {
  LocalizationManager::Get().onLanguageChanged.RemoveListener(listenerId);
  listenerId = 0;
}

void LocalizedText::Apply() {
  const StringTable* strings = table.Get();
  Text* label = GetComponent<Text>();
  // Table and label are fetched anew on each call, so one that is set later shows at the next
  // Apply.
  if (!strings || !label || key.empty()) return;
  label->SetText(strings->Text(key, LocalizationManager::Get().CurrentLanguage()));
}

void LocalizedText::Register(Registry& r) {
  r.Add<LocalizedText, Component>("LocalizedText")
      .Field("table", &LocalizedText::table, "the StringTable the text comes from")
      .Field("key", KeyField<LocalizedText>(), "the text's key, shown in the current language")
      .Operation("SetKey", SetKeyOperation<LocalizedText>(), "shows another key's text");
}

void LocalizedImage::Apply() {
  const PictureTable* pictures = table.Get();
  Image* image = GetComponent<Image>();
  if (!pictures || !image || key.empty()) return;
  Texture* picture = pictures->Picture(key, LocalizationManager::Get().CurrentLanguage());
  // A key without a picture leaves the previous one showing.
  if (!picture) return;
  image->SetSprite(picture);
  // Must follow SetSprite, so that the size taken is the new picture's.
  if (isSettingNativeSize) image->SetNativeSize();
}

void LocalizedImage::Register(Registry& r) {
  r.Add<LocalizedImage, Component>("LocalizedImage")
      .Field("table", &LocalizedImage::table, "the PictureTable the picture comes from")
      .Field("key", KeyField<LocalizedImage>(), "the picture's key, shown in the current language")
      .Field("isSettingNativeSize", &LocalizedImage::isSettingNativeSize, "size the image to each new picture")
      .Operation("SetKey", SetKeyOperation<LocalizedImage>(), "shows another key's picture");
}

void LocalizedAudioClip::Apply() {
  const SoundTable* sounds = table.Get();
  AudioSource* source = GetComponent<AudioSource>();
  if (!sounds || !source || key.empty()) return;
  if (AudioClip* clip = sounds->Clip(key, LocalizationManager::Get().CurrentLanguage())) source->clip = clip;
}

void LocalizedAudioClip::Register(Registry& r) {
  r.Add<LocalizedAudioClip, Component>("LocalizedAudioClip")
      .Description("keeps the audio source beside it on the key's clip in the current language")
      .Field("table", &LocalizedAudioClip::table, "the SoundTable")
      .Field("key", KeyField<LocalizedAudioClip>(), "the clip's key")
      .Operation("SetKey", SetKeyOperation<LocalizedAudioClip>(), "takes another key's clip now");
}

}  // namespace kp
