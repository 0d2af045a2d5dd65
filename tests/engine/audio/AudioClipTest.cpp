/*
 * Tests that audio files and raw samples become clips which report the source's own rate, channel
 * and sample counts while holding interleaved stereo floats at 48000 Hz for the mixer. Inputs come
 * from tones encoded by ffmpeg, whose tests skip when it can't be used, and from WAVs written here
 * with exact values. Loading is tried directly, through the asset store, and through a scene file
 * that fills an audio source. Failed loads have to return nothing and leave an error naming the
 * file or the bad value.
 */
#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "tests/support/AudioTestUtil.h"
#include "tests/support/TestVideos.h"

namespace kp::test {
namespace {

// Left and right samples are scanned together, so the louder side decides the result. A clip with
// no samples gives 0.
float Peak(const AudioClip& clip) {
  float peak = 0;
  for (float s : clip.Pcm()->samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

struct ToneCase {
  const char* file;
  int rate;
  int channels;
  double seconds;
  int slack;  // encoders pad or trim up to a block of samples
};

class AudioClipFileTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(AudioClipFileTest, DecodesWithTheSourcesOwnCountsAndPlaysForItsLength) {
  const ToneCase& c = GetParam();
  TempDir temp;
  std::string file = temp.File(c.file);
  // A tone that can't be made skips the case, so only a failure to load a tone that exists counts
  // against the decoder.
  if (!MakeTone(file, c.rate, c.channels, c.seconds)) GTEST_SKIP() << "ffmpeg is not available";
  std::string error;
  auto clip = AudioClip::Load(file, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frequency, c.rate);
  EXPECT_EQ(clip->channels, c.channels);
  EXPECT_NEAR(clip->samples, c.rate * c.seconds, c.slack);
  // The slack is in samples per channel, so dividing by the rate turns it into seconds: 1152 /
  // 44100 is about 0.026 s. The extra 1e-6 leaves room for rounding where the slack is 0.
  EXPECT_NEAR(clip->Length(), c.seconds, static_cast<double>(c.slack) / c.rate + 1e-6);
  // Worked out from the count actually decoded, not the nominal length, so encoder padding doesn't
  // matter here. 44100 samples at 44100 Hz give 48000 frames.
  EXPECT_EQ(clip->MixFrames(), static_cast<size_t>(std::llround(clip->samples * 48000.0 / c.rate)));
  // ffmpeg's sine source has an amplitude of 1/8; its stereo copies are 3 dB lower. Mono plays at
  // its own level on both sides.
  EXPECT_NEAR(Peak(*clip), c.channels == 1 ? 0.125 : 0.125 * std::sqrt(0.5), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioClipFileTest,
                         ::testing::Values(ToneCase{"tone.wav", 44100, 1, 1.0, 0},
                                           ToneCase{"tone.ogg", 48000, 2, 0.5, 256},
                                           ToneCase{"tone.mp3", 44100, 2, 1.0, 1152},
                                           ToneCase{"short.mp3", 22050, 1, 0.25, 1152}),
                         [](const auto& testInfo) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "tone.wav" becomes "tone_wav". Names must also be unique,
                           // so each case needs its own file name.
                           std::string name = testInfo.param.file;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

// An MP3 whose channel count changes part way through: each part is converted for its own layout (the
// converter set up for the first one read past a mono frame's data and crashed). The clip plays both
// parts, each at its own level: stereo copies of the tone 3 dB below mono's.
TEST(AudioClipTest, AChannelCountChangingPartWayThroughPlaysBothParts) {
  struct Case {
    int first, second;
  };
  // Both orders run, since a converter set up for the first part fails differently when the
  // channels shrink than when they grow.
  for (const Case& c : {Case{2, 1}, Case{1, 2}}) {
    SCOPED_TRACE(std::to_string(c.first) + " channels, then " + std::to_string(c.second));
    std::string file = MakeChannelChange("channels-" + std::to_string(c.first) + std::to_string(c.second) + ".mp3",
                                         c.first, c.second, 0.5);
    if (file.empty()) GTEST_SKIP() << "ffmpeg is not available";
    std::string error;
    auto clip = AudioClip::Load(file, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency, 44100);
    // The clip reports the layout of its first part, even though the second differs.
    EXPECT_EQ(clip->channels, c.first);
    EXPECT_NEAR(clip->Length(), 1.0, 0.12);  // each part padded by its encoder
    const auto& pcm = clip->Pcm()->samples;
    // Two floats per frame whatever the source layout, which the index arithmetic below relies on.
    ASSERT_EQ(pcm.size(), clip->MixFrames() * 2);
    // Times are turned into whole frames before doubling, so a range starts on a left sample: 0.1
    // s is frame 4800, index 9600. Both times have to lie inside the clip.
    auto peakBetween = [&](double from, double to) {
      float peak = 0;
      for (size_t i = static_cast<size_t>(from * 48000) * 2; i < static_cast<size_t>(to * 48000) * 2; ++i)
        peak = std::max(peak, std::fabs(pcm[i]));
      return peak;
    };
    auto level = [](int channels) { return channels == 1 ? 0.125 : 0.125 * std::sqrt(0.5); };
    // The two windows stay clear of the join near 0.5 s and of the clip's ends, where encoder
    // padding would blur the levels. Stereo is expected at about 0.088, mono at 0.125.
    EXPECT_NEAR(peakBetween(0.1, 0.4), level(c.first), 0.01);
    EXPECT_NEAR(peakBetween(0.65, 0.95), level(c.second), 0.01);
  }
}

TEST(AudioClipTest, WavSamplesReachTheMixerUnchangedAtItsRate) {
  TempDir temp;
  WriteWav(temp.File("lr.wav"), 48000, 2, 4800, {8192, -16384});
  std::string error;
  auto clip = AudioClip::Load(temp.File("lr.wav"), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples, 4800);
  EXPECT_EQ(clip->channels, 2);
  ASSERT_EQ(clip->MixFrames(), 4800u);
  const auto& pcm = clip->Pcm()->samples;
  // 16-bit samples are scaled by 32768: 8192 becomes 0.25 and -16384 becomes -0.5. The file is
  // already at 48000 Hz, so no resampling can disturb the values.
  EXPECT_FLOAT_EQ(pcm[0], 0.25f);
  EXPECT_FLOAT_EQ(pcm[1], -0.5f);
  // The right sample of the last frame, showing that the sides stay in step to the end.
  EXPECT_FLOAT_EQ(pcm[2 * 4799 + 1], -0.5f);
}

TEST(AudioClipTest, MonoAtAnotherRateIsResampledToStereoOfTheSameLength) {
  std::vector<float> samples(22050, 0.5f);
  std::string error;
  auto clip = AudioClip::FromSamples(samples.data(), samples.size(), 1, 22050, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  ASSERT_EQ(clip->MixFrames(), 48000u);
  const auto& pcm = clip->Pcm()->samples;
  // Frame 24000 is the middle of the clip, away from the edges where a resampler's filter runs out
  // of input.
  EXPECT_NEAR(pcm[2 * 24000], 0.5f, 1e-3);
  EXPECT_NEAR(pcm[2 * 24000 + 1], 0.5f, 1e-3);
}

TEST(AudioClipTest, BadInputNamesTheFileOrTheValue) {
  TempDir temp;
  temp.Write("words.mp3", "this is not audio at all, just some text that is long enough to be probed");
  for (const std::string& file : {temp.File("missing.wav"), temp.File("words.mp3")}) {
    std::string error;
    EXPECT_FALSE(AudioClip::Load(file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
  std::string error;
  float one = 0;
  EXPECT_FALSE(AudioClip::FromSamples(&one, 1, 0, 48000, error));
  EXPECT_NE(error.find("channel count 0"), std::string::npos) << error;
  EXPECT_FALSE(AudioClip::FromSamples(&one, 1, 1, 0, error));
  EXPECT_NE(error.find("sample rate 0"), std::string::npos) << error;
}

// A PCM WAV whose header says `rate`, holding `bytes` bytes of 16-bit mono samples.
std::string WavWithRate(uint32_t rate, uint32_t bytes) {
  // Bytes go out lowest first, as WAV requires. The braces build the string from a list of
  // characters, so zero bytes are kept.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
  // then the samples, hence 36 + bytes.
  std::string wav = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
                    u16(2) + u16(16) + "data" + u32(bytes);
  return wav + std::string(bytes, '\x10');
}

// Absurd rates are refused before anything is decoded: at 1 Hz, 40 KB would be 5.5 hours of audio
// (gigabytes at the mixer's rate).
TEST(AudioClipTest, WavsWithAbsurdRatesOrLengthsAreRefusedBeforeDecoding) {
  TempDir temp;
  struct Case {
    const char* name;
    uint32_t rate;
    uint32_t bytes;
    const char* says;
  };
  // The last case uses the lowest accepted rate, so only its length can be refused: 1000 * 2 * 660
  // bytes are 660000 samples, or 660 s.
  const Case cases[] = {
      {"one-hertz.wav", 1, 40000, "sample rate 1 is not between 1000 and 384000 Hz"},
      {"seven-hundred.wav", 700, 40000, "sample rate 700 is not between"},
      {"too-fast.wav", 2000000, 40000, "sample rate 2000000 is not between"},
      {"eleven-minutes.wav", 1000, 1000 * 2 * 660, "is longer than 600 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp.Write(c.name, WavWithRate(c.rate, c.bytes));
    std::string error;
    EXPECT_FALSE(AudioClip::Load(temp.File(c.name), error));
    EXPECT_NE(error.find(temp.File(c.name)), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // One second at 8000 Hz, showing that a low rate within the limits still loads.
  temp.Write("low-but-fine.wav", WavWithRate(8000, 16000));
  std::string error;
  auto clip = AudioClip::Load(temp.File("low-but-fine.wav"), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frequency, 8000);
  EXPECT_EQ(clip->samples, 8000);
}

TEST(AudioClipTest, AssetStoreLoadsEachExtensionAsAnAudioClip) {
  Harness h;
  WriteWav(h.Temp().File("a.wav"), 48000, 1, 480, {1000});
  // The encoded files are tested only if both could be made; the WAV needs no encoder and is
  // always tested.
  bool hasTones = MakeTone(h.Temp().File("b.ogg"), 48000, 1, 0.1) && MakeTone(h.Temp().File("c.mp3"), 48000, 1, 0.1);
  std::vector<std::string> files = {"a.wav"};
  if (hasTones) files.insert(files.end(), {"b.ogg", "c.mp3"});
  for (const std::string& name : files) {
    std::string error;
    Asset* byExtension = h.GetEngine().Assets().Load(h.Temp().File(name), nullptr, error);
    ASSERT_NE(dynamic_cast<AudioClip*>(byExtension), nullptr) << name << ": " << error;
    ASSERT_TRUE(byExtension->Type());
    EXPECT_EQ(byExtension->Type()->name, "AudioClip");
    // The typed load has to return the very same object, so a second load of a path doesn't make a
    // second clip.
    EXPECT_EQ(h.GetEngine().Assets().Load<AudioClip>(h.Temp().File(name)), byExtension);
  }
  std::string error;
  EXPECT_FALSE(h.GetEngine().Assets().Load(h.Temp().File("none.wav"), TypeKey<AudioClip>(), error));
  EXPECT_NE(error.find("none.wav"), std::string::npos) << error;
}

TEST(AudioClipTest, SceneFilesSetASourcesClipAndSettings) {
  Harness h;
  WriteWav(h.Temp().File("beep.wav"), 48000, 1, 4800, {1000});
  std::string scene = R"({"name": "S", "objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": ")" +
                      h.Temp().File("beep.wav") +
                      R"(", "volume": 0.5, "isLoop": true, "isPlayOnAwake": true, "isMute": true}]}]})";
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(scene, &errors)) << (errors.empty() ? "" : errors[0]);
  auto* source = h.Find("Speaker")->GetComponent<AudioSource>();
  ASSERT_TRUE(source && source->clip);
  EXPECT_EQ(source->clip->samples, 4800);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
  EXPECT_TRUE(source->isLoop);
  EXPECT_TRUE(source->isMute);
  // Nothing here calls Play, and the source counts as playing even though it is muted.
  EXPECT_TRUE(source->IsPlaying());  // played on awake

  std::string bad = R"({"name": "S", "objects": [{"name": "B", "components": [
      {"type": "AudioSource", "clip": ")" +
                    h.Temp().File("nothing.ogg") + R"("}]}]})";
  EXPECT_FALSE(h.BuildScene(bad, &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("nothing.ogg"), std::string::npos) << errors[0];
}

// FFmpeg's own lines while a clip decodes (an Ogg Vorbis file makes the decoder warn about its
// start padding) reach the engine's log as its info lines by the next frame, from a worker's
// decode too, and nothing of FFmpeg's reaches the terminal.
TEST(AudioClipTest, FfmpegsLinesGoToTheLogNotTheTerminal) {
  Harness h;
  if (!MakeTone(h.Temp().File("tone.ogg"), 48000, 2, 0.5)) GTEST_SKIP() << "ffmpeg is not available";
  // Capture starts after the tone is made, so the encoder's own output isn't counted, and after
  // the skip, so a skipped run doesn't leave stderr captured.
  testing::internal::CaptureStderr();
  std::string error;
  auto onMain = AudioClip::Load(h.Temp().File("tone.ogg"), error);
  std::unique_ptr<AudioClip> onWorker;
  std::thread([&] {
    std::string workerError;
    onWorker = AudioClip::Load(h.Temp().File("tone.ogg"), workerError);
  }).join();
  // Stepping after the join lets lines from both decodes reach the log before it is read.
  h.Step();
  const std::string terminal = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(onMain && onWorker) << error;
  // FFmpeg's default output marks its lines with a component name and address, as in "[vorbis @
  // 0x...]", which this looks for.
  EXPECT_EQ(terminal.find("@ 0x"), std::string::npos) << terminal;
  int ffmpegLines = 0;
  for (const LogCapture::Line& line : h.Log().Lines()) {
    if (line.text.rfind("FFmpeg warning (vorbis): ", 0) != 0) continue;
    ++ffmpegLines;
    EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    EXPECT_EQ(line.text.find('\n'), std::string::npos);
  }
  // One warning from each decode, main thread and worker.
  EXPECT_EQ(ffmpegLines, 2) << testing::PrintToString(h.Log().Texts());
}

}  // namespace
}  // namespace kp::test
