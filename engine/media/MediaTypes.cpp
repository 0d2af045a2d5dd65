/*
 * Registers the media enums and component types with the given registry in a single call. The
 * enums are spelled out here value by value, while each component type describes itself through
 * its own static Register.
 */
#include "engine/media/MediaTypes.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/Registry.h"
#include "engine/media/MediaEvents.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/VideoPlayer.h"

namespace kp {

void RegisterMediaTypes(Registry& r) {
  // Each pair ties a name to its value explicitly, so the order of the list carries no meaning. A
  // value added to the enum gets no name here until a pair is added for it.
  r.AddEnum<MediaEventType>("MediaEventType", {{"MetaDataReady", MediaEventType::MetaDataReady},
                                               {"ReadyToPlay", MediaEventType::ReadyToPlay},
                                               {"Started", MediaEventType::Started},
                                               {"FirstFrameReady", MediaEventType::FirstFrameReady},
                                               {"FinishedPlaying", MediaEventType::FinishedPlaying},
                                               {"FinishedSeeking", MediaEventType::FinishedSeeking},
                                               {"Closing", MediaEventType::Closing},
                                               {"Error", MediaEventType::Error},
                                               {"Stalled", MediaEventType::Stalled},
                                               {"Unstalled", MediaEventType::Unstalled},
                                               {"StartedBuffering", MediaEventType::StartedBuffering},
                                               {"FinishedBuffering", MediaEventType::FinishedBuffering},
                                               {"LoopPointReached", MediaEventType::LoopPointReached}});
  r.AddEnum<MediaErrorCode>("MediaErrorCode", {{"None", MediaErrorCode::None},
                                               {"LoadFailed", MediaErrorCode::LoadFailed},
                                               {"DecodeFailed", MediaErrorCode::DecodeFailed}});
  // MediaPlayer::Register names VideoSource as its base, so the base is registered ahead of it.
  // Keep that order when adding a type that derives from another.
  VideoSource::Register(r);
  MediaPlayer::Register(r);
  VideoPlayer::Register(r);
}

}  // namespace kp
