#include "engine/core/RegistryBuilder.h"
#include "engine/l10n/LocalizedWidgets.h"

#include "engine/audio/AudioSource.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kp {

void LocalizedText::SetKey(std::string newKey) {
  key = std::move(newKey);
  Apply();
}

void LocalizedText::Apply() {
  const StringTable* strings = table.Get();
  Text* label = GetComponent<Text>();
  if (!strings || !label || key.empty()) return;
  label->SetText(strings->Text(key, LocalizationManager::Get().CurrentLanguage()));
}

void LocalizedText::OnEnable() {
  listenerId = LocalizationManager::Get().onLanguageChanged.AddListener([this](const std::string&) { Apply(); });
  Apply();
}

void LocalizedText::OnDisable() {
  LocalizationManager::Get().onLanguageChanged.RemoveListener(listenerId);
  listenerId = 0;
}

void LocalizedText::Register(Registry& r) {
  r.Add<LocalizedText, Component>("LocalizedText")
      .Field("table", &LocalizedText::table)
      .Field("key", &LocalizedText::key)
      .Operation("SetKey", &LocalizedText::SetKey);
}

void LocalizedImage::SetKey(std::string newKey) {
  key = std::move(newKey);
  Apply();
}

void LocalizedImage::Apply() {
  const PictureTable* pictures = table.Get();
  Image* image = GetComponent<Image>();
  if (!pictures || !image || key.empty()) return;
  Texture* picture = pictures->Picture(key, LocalizationManager::Get().CurrentLanguage());
  if (!picture) return;
  image->SetSprite(picture);
  if (isSettingNativeSize) image->SetNativeSize();
}

void LocalizedImage::OnEnable() {
  listenerId = LocalizationManager::Get().onLanguageChanged.AddListener([this](const std::string&) { Apply(); });
  Apply();
}

void LocalizedImage::OnDisable() {
  LocalizationManager::Get().onLanguageChanged.RemoveListener(listenerId);
  listenerId = 0;
}

void LocalizedImage::Register(Registry& r) {
  r.Add<LocalizedImage, Component>("LocalizedImage")
      .Field("table", &LocalizedImage::table)
      .Field("key", &LocalizedImage::key)
      .Field("isSettingNativeSize", &LocalizedImage::isSettingNativeSize)
      .Operation("SetKey", &LocalizedImage::SetKey);
}

void LocalizedAudioClip::SetKey(std::string newKey) {
  key = std::move(newKey);
  Apply();
}

void LocalizedAudioClip::Apply() {
  const SoundTable* sounds = table.Get();
  AudioSource* source = GetComponent<AudioSource>();
  if (!sounds || !source || key.empty()) return;
  if (AudioClip* clip = sounds->Clip(key, LocalizationManager::Get().CurrentLanguage())) source->clip = clip;
}

void LocalizedAudioClip::OnEnable() {
  listenerId = LocalizationManager::Get().onLanguageChanged.AddListener([this](const std::string&) { Apply(); });
  Apply();
}

void LocalizedAudioClip::OnDisable() {
  LocalizationManager::Get().onLanguageChanged.RemoveListener(listenerId);
  listenerId = 0;
}

void LocalizedAudioClip::Register(Registry& r) {
  r.Add<LocalizedAudioClip, Component>("LocalizedAudioClip")
      .Description("keeps the audio source beside it on the key's clip in the current language")
      .Field("table", &LocalizedAudioClip::table, "the SoundTable")
      .Field("key", &LocalizedAudioClip::key, "the clip's key")
      .Operation("SetKey", &LocalizedAudioClip::SetKey);
}

}  // namespace kp
