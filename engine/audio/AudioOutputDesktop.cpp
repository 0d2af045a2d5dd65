/*
 * Treats an opened desktop device as playing from the start.
 */
#include "engine/audio/AudioOutput.h"

namespace kp {

bool IsAudioOutputRunning() { return true; }

}  // namespace kp
