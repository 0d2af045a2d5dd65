// What a media player reports: the kinds of its events and the error codes they carry.
#pragma once
#include <string_view>

namespace kp {

enum class MediaEventType {
  MetaDataReady,      // the media is open and its size and duration are known
  ReadyToPlay,        // it can be played
  Started,            // playback began (Play on a ready player, or the automatic start)
  FirstFrameReady,    // the first picture of newly opened media can be shown
  FinishedPlaying,    // playback reached the end (not raised while looping)
  FinishedSeeking,    // a requested jump has its picture
  Closing,            // the media is being closed
  Error,              // opening or reading failed; the error code says which
  Stalled,            // playing, but no data has come for a while
  Unstalled,          // data flows again after a stall
  StartedBuffering,   // playing, but the next picture is not decoded yet
  FinishedBuffering,  // the picture is there again
  LoopPointReached,   // a looping player reached the end and starts over
};

enum class MediaErrorCode {
  None = 0,
  LoadFailed = 100,    // the media could not be opened: unreachable, missing, not a video
  DecodeFailed = 200,  // reading or decoding broke off in the middle
};

std::string_view MediaEventTypeName(MediaEventType type);

}  // namespace kp
