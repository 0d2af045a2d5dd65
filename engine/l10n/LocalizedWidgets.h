// Components that keep a label's text, an image's picture or an audio source's clip in the current
// language.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/l10n/LocalizedTables.h"

namespace kp {

class Registry;

// LocalizedText (beside a Text)
//   Fields: table (StringTable), key. While enabled the label shows the key's text in the current
//   language, and again whenever the language changes. Operations: SetKey (show another key).
class LocalizedText : public Component {
 public:
  Ref<StringTable> table;
  std::string key;

  void SetKey(std::string newKey);
  // Shows the text for the current language now.
  void Apply();
  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);

 private:
  int listenerId = 0;
};

// LocalizedImage (beside an Image)
//   Fields: table (PictureTable), key, isSettingNativeSize (size the image to each new picture).
//   While enabled the image shows the key's picture in the current language, and again whenever the
//   language changes. Operations: SetKey.
class LocalizedImage : public Component {
 public:
  Ref<PictureTable> table;
  std::string key;
  bool isSettingNativeSize = false;

  void SetKey(std::string newKey);
  void Apply();
  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);

 private:
  int listenerId = 0;
};

// LocalizedAudioClip (beside an AudioSource)
//   Fields: table (SoundTable), key. While enabled the source's clip is the key's clip in the current
//   language, and again whenever the language changes (a playing clip plays on; the new one sounds at
//   the next Play). Operations: SetKey (take another key's clip now).
class LocalizedAudioClip : public Component {
 public:
  Ref<SoundTable> table;
  std::string key;

  void SetKey(std::string newKey);
  void Apply();
  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);

 private:
  int listenerId = 0;
};

}  // namespace kp
