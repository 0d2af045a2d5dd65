/*
 * Tests the stream that a producer fills with samples and the mixer drains: its bounded queue, its
 * clock, resampling, refused formats and its lifetime. Write takes as many frames as fit and
 * returns that number, and PlayedSeconds counts only audio that was really consumed, so pauses and
 * dry spells do not move it. The last test runs the producer on a thread of its own while the test
 * thread steps frames.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "tests/support/AudioTestUtil.h"

namespace kp::test {
namespace {

class AudioStreamTest : public ::testing::Test {
 protected:
  std::shared_ptr<AudioStream> NewStream(int rate, int channels) {
    auto stream = AudioMixer::Current().CreateStream(rate, channels);
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(stream);
    return stream;
  }
  static std::vector<float> Constant(size_t frames, int channels, float value) {
    return std::vector<float>(frames * static_cast<size_t>(channels), value);
  }
  Harness h;
};

TEST_F(AudioStreamTest, TheQueueHoldsOneSecond) {
  auto stream = NewStream(44100, 2);
  auto audio = Constant(60000, 2, 0.1f);
  EXPECT_EQ(stream->FreeFrames(), 44100u);
  EXPECT_EQ(stream->Write(audio.data(), 30000), 30000u);
  // Only 44100 - 30000 = 14100 frames are free, so the write is cut short rather than refused or
  // blocked.
  EXPECT_EQ(stream->Write(audio.data(), 30000), 14100u);
  EXPECT_EQ(stream->FreeFrames(), 0u);
  EXPECT_EQ(stream->QueuedFrames(), 44100u);
  EXPECT_EQ(stream->Write(audio.data(), 10), 0u);
}

TEST_F(AudioStreamTest, ItsClockFollowsTheEngineWhileAudioIsQueuedAndNotPaused) {
  auto stream = NewStream(48000, 2);
  auto audio = Constant(24000, 2, 0.1f);
  // The vector counts samples while Write counts frames, hence the division by two channels: 24000
  // frames, or 0.5 s.
  stream->Write(audio.data(), audio.size() / 2);
  h.Step(15);
  EXPECT_DOUBLE_EQ(stream->PlayedSeconds(), 0.25);
  stream->SetPaused(true);
  h.Step(10);
  EXPECT_DOUBLE_EQ(stream->PlayedSeconds(), 0.25);
  // A paused stream still has 0.25 s queued, and standing still does not count as starving.
  EXPECT_FALSE(stream->IsStarved());
  stream->SetPaused(false);
  EXPECT_FALSE(stream->IsStarved());
  h.Step(30);
  EXPECT_DOUBLE_EQ(stream->PlayedSeconds(), 0.5);  // ran dry after 15 more frames
  EXPECT_TRUE(stream->IsStarved());
  // 800 frames at 48000 Hz last exactly one 60 Hz frame, so the single step below plays them all.
  stream->Write(audio.data(), 800);
  EXPECT_FALSE(stream->IsStarved());
  h.Step();
  EXPECT_DOUBLE_EQ(stream->PlayedSeconds(), 0.5 + 800.0 / 48000);
  stream->Clear();
  EXPECT_EQ(stream->PlayedSeconds(), 0);
  EXPECT_EQ(stream->QueuedFrames(), 0u);
}

TEST_F(AudioStreamTest, OtherRatesAndMonoAreResampledToTheMixer) {
  auto stream = NewStream(24000, 1);
  auto audio = Constant(2400, 1, 0.5f);
  // 2400 mono frames are 0.1 s. The three cases use 400 each, 1200 in all, so the queue cannot run
  // dry and spoil the last samples.
  stream->Write(audio.data(), audio.size());
  std::vector<float> out(2 * 800);
  struct Case {
    float volume;
    bool isMuted;
    float expected;
  };
  const Case cases[] = {{1.0f, false, 0.5f}, {0.5f, false, 0.25f}, {1.0f, true, 0.0f}};
  double played = 0;
  for (const Case& c : cases) {
    stream->SetVolume(c.volume);
    stream->SetMuted(c.isMuted);
    AudioMixer::Current().Mix(out.data(), 800);
    played += 400.0 / 24000;  // half the mixer's frames at half its rate, muted or not
    EXPECT_DOUBLE_EQ(stream->PlayedSeconds(), played);
    EXPECT_FLOAT_EQ(out[0], c.expected);
    EXPECT_FLOAT_EQ(out[2 * 799 + 1], c.expected);
  }
}

TEST_F(AudioStreamTest, UnsupportedFormatsAreRefused) {
  EXPECT_FALSE(AudioMixer::Current().CreateStream(0, 2));
  EXPECT_FALSE(AudioMixer::Current().CreateStream(44100, 0));
  EXPECT_TRUE(h.Log().ContainsPrefix("Audio stream: unsupported format (0 Hz"));
}

TEST_F(AudioStreamTest, AStreamLeavesTheMixWhenItsOwnerDropsIt) {
  auto stream = NewStream(48000, 2);
  EXPECT_EQ(AudioMixer::Current().ActiveVoiceCount(), 1u);
  stream.reset();
  // The count is read after a step, by which time the dropped stream must have left the mix.
  h.Step();
  EXPECT_EQ(AudioMixer::Current().ActiveVoiceCount(), 0u);
}

TEST_F(AudioStreamTest, AProducerThreadFeedsTheStreamWhileFramesRun) {
  auto stream = NewStream(48000, 2);
  constexpr size_t kTotal = 96000;  // two seconds, twice what the queue holds
  // Lets the producer leave its loop if the frame limit below is reached first; otherwise join
  // could wait for ever on a full queue that nobody drains.
  std::atomic<bool> isStopping = false;
  std::thread producer([&] {
    auto chunk = Constant(4800, 2, 0.2f);
    size_t written = 0;
    while (written < kTotal && !isStopping) {
      // A short write needs no offset into the chunk, since all its samples are equal; only the
      // number of frames matters.
      size_t n = stream->Write(chunk.data(), std::min<size_t>(4800, kTotal - written));
      written += n;
      if (n == 0) std::this_thread::yield();
    }
  });
  // Frames are stepped until the stream has played everything, not for a fixed time.
  for (int frame = 0; frame < 100000 && stream->PlayedSeconds() < 2.0; ++frame) {
    h.Step();
    if (stream->IsStarved()) std::this_thread::yield();
  }
  // Must be set before join, which waits for the producer's loop to end.
  isStopping = true;
  producer.join();
  EXPECT_DOUBLE_EQ(stream->PlayedSeconds(), 2.0);
  EXPECT_EQ(stream->QueuedFrames(), 0u);
}

}  // namespace
}  // namespace kp::test
