// Internal to audio: whether the opened device is really playing (AudioOutputDesktop.cpp: always;
// AudioOutputWeb.cpp: once the page's audio context runs, which a browser allows only after the
// first touch or key). Until then the mixer plays on by the engine's clock, as its silent device
// does, so that what follows the audio (a video's clock) does not stand still.
#pragma once

namespace kp {

bool IsAudioOutputRunning();

}  // namespace kp
