/*
 * Turns an event kind into its enumerator's spelling; the views point at string literals, so they
 * stay valid for the whole run.
 */
#include "engine/media/MediaEvents.h"

namespace kp {

std::string_view MediaEventTypeName(MediaEventType type) {
  // Without a default case, compilers that check enum switches can report a new kind that has no
  // name here.
  switch (type) {
    case MediaEventType::MetaDataReady: return "MetaDataReady";
    case MediaEventType::ReadyToPlay: return "ReadyToPlay";
    case MediaEventType::Started: return "Started";
    case MediaEventType::FirstFrameReady: return "FirstFrameReady";
    case MediaEventType::FinishedPlaying: return "FinishedPlaying";
    case MediaEventType::FinishedSeeking: return "FinishedSeeking";
    case MediaEventType::Closing: return "Closing";
    case MediaEventType::Error: return "Error";
    case MediaEventType::Stalled: return "Stalled";
    case MediaEventType::Unstalled: return "Unstalled";
    case MediaEventType::StartedBuffering: return "StartedBuffering";
    case MediaEventType::FinishedBuffering: return "FinishedBuffering";
    case MediaEventType::LoopPointReached: return "LoopPointReached";
  }
  // Reached only by values outside the enumerators.
  return "Unknown";
}

}  // namespace kp
