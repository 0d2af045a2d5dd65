// Feeds arbitrary media files to the streaming player, headless on the simulated clock: the decoder
// probes the container, opens what streams it finds and decodes pictures and sound for up to half a
// second of play, then the player closes. The frames wait at most 0.2 s for the decoder (10 s in
// the app), so a slow input costs a few seconds, not minutes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/media/MediaDecoder.h"
#include "engine/media/MediaModule.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kp::fuzz::FuzzEngine fixture("media");
  kp::Engine& engine = fixture.GetEngine();
  if (kp::MediaModule* media = kp::MediaModule::Current()) media->SetWaitSeconds(0.2);
  const std::string file = fixture.Write("media.bin", {reinterpret_cast<const char*>(data), size});
  const std::string scene = fixture.Write(
      "player.json", R"({"name": "Player", "objects": [{"name": "P", "components": [{"type": "MediaPlayer", )"
                     R"("mediaPath": ")" +
                         file + R"(", "isAutoOpen": true, "isAutoStart": true}]}]})");
  engine.Scenes().LoadScenePath(scene);
  for (int i = 0; i < 32; ++i) engine.Step();
  engine.Scenes().LoadScenePath(fixture.EmptyScene());
  engine.Step();
  kp::JoinMediaWorkers(5.0);  // the closed decoder's worker ends before the next input
  return 0;
}
