// Bad input for the players: every kind of failure ends in an Error event naming the media, the
// frame loop goes on, and the same player plays a good file afterwards.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/TempDir.h"

namespace kp::test {
namespace {

using E = MediaEventType;

// Wider than the decoder plays (8192 pixels a side).
VideoShape WideShape() {
  VideoShape shape;
  shape.width = 8208;
  shape.height = 16;
  shape.seconds = 0.2;
  shape.hasAudio = false;
  return shape;
}

class MediaBadInputTest : public MediaTest {
 protected:
  // After a failure the player must still work.
  void ExpectGoodFilePlays(MediaPlayer* player) {
    log.Clear();
    player->OpenMedia(MakeVideo("red-1s.mp4", {}), true);
    EXPECT_TRUE(StepUntil([&] { return player->IsFinished(); }, 120));
    EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
    EXPECT_FALSE(log.Has(E::Error));
  }
};

TEST_F(MediaBadInputTest, FailuresToOpenReportLoadFailedNamingTheMedia) {
  std::string site = h.Temp().File("site");
  h.Temp().Write("site/notes.txt", "not a video at all\n");
  h.Temp().Write("local.mp4", "plain text pretending to be a video");
  LocalHttpServer server(site);
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  // Nothing listens on a port just found free; a label longer than 63 characters never leaves the
  // machine as a lookup.
  std::string refused = "http://127.0.0.1:" + std::to_string(FindFreeLoopbackPort()) + "/1.mp4";
  std::string unresolvable = "http://" + std::string(70, 'x') + ".invalid/1.mp4";
  const std::pair<std::string, const char*> cases[] = {
      {refused, "refused"},
      {unresolvable, "resolve"},
      {server.Url("missing.mp4"), "404"},
      {server.Url("notes.txt"), "Invalid data"},
      {h.Temp().File("local.mp4"), "Invalid data"},
      {h.Temp().File("nothing-here.mp4"), "No such file"},
      {"ftp://127.0.0.1/1.mp4", "unsupported scheme"},
      {MakeVideo("wide-8208.mp4", WideShape()), "pictures of 8208x16 pixels"},
  };
  MediaPlayer* player = NewPlayer();
  for (const auto& [url, reason] : cases) {
    SCOPED_TRACE(url);
    log.Clear();
    h.Log().Clear();
    player->OpenMedia(url, true);
    EXPECT_TRUE(StepUntil([&] { return log.Has(E::Error); }, 30));
    ASSERT_EQ(log.Count(E::Error), 1);
    EXPECT_EQ(log.entries.back().error, MediaErrorCode::LoadFailed);
    EXPECT_FALSE(log.Has(E::ReadyToPlay));
    EXPECT_FALSE(player->IsPlaying());
    const std::string& message = player->Playback().LastError();
    EXPECT_NE(message.find(url), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_TRUE(h.Log().Contains(message));
    player->Play();  // does nothing on failed media
    h.Step(3);
    EXPECT_FALSE(player->IsPlaying());
  }
  ExpectGoodFilePlays(player);
}

TEST_F(MediaBadInputTest, AStreamCutInTheMiddlePlaysWhatCameThenErrsAndStalls) {
  VideoShape shape;
  shape.seconds = 2;
  std::string body = ReadFile(MakeVideo("red-2s.mp4", shape));
  ASSERT_GT(body.size(), 1000u);
  RawHttpServer server(RawHttpServer::Mode::CutBody, body, body.size() / 2);
  ASSERT_TRUE(server.IsRunning());
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(server.Url("cut.mp4"), true);
  EXPECT_TRUE(StepUntil([&] { return log.Has(E::Error); }, 300));
  ASSERT_EQ(log.Count(E::Error), 1);
  EXPECT_EQ(log.entries[log.entries.size() - 2].error, MediaErrorCode::DecodeFailed);
  EXPECT_EQ(log.entries.back().type, E::Stalled);
  EXPECT_TRUE(log.Has(E::FirstFrameReady));
  EXPECT_FALSE(log.Has(E::FinishedPlaying));
  EXPECT_GT(player->CurrentTime(), 0.3) << "the pictures before the cut were shown";
  EXPECT_LT(player->CurrentTime(), 1.9);
  EXPECT_NE(player->Playback().LastError().find("broke off"), std::string::npos);
  h.Step(30);
  EXPECT_EQ(log.Count(E::Error), 1);
  EXPECT_FALSE(log.Has(E::Unstalled));
  ExpectGoodFilePlays(player);
}

// A file cut in half ends cleanly for the demuxer, long before the duration its header gives:
// that is an error, not the end of the episode.
TEST_F(MediaBadInputTest, AFileCutShortIsAnErrorNotTheEnd) {
  VideoShape shape;
  shape.seconds = 4;
  std::string body = ReadFile(MakeVideo("red-4s.mp4", shape));
  ASSERT_GT(body.size(), 1000u);
  h.Temp().Write("half.mp4", body.substr(0, body.size() / 2));
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(h.Temp().File("half.mp4"), true);
  EXPECT_TRUE(StepUntil([&] { return log.Has(E::Error); }, 400));
  ASSERT_EQ(log.Count(E::Error), 1);
  EXPECT_EQ(log.entries[log.entries.size() - 2].error, MediaErrorCode::DecodeFailed);
  EXPECT_FALSE(log.Has(E::FinishedPlaying));
  EXPECT_GT(player->CurrentTime(), 1.0) << "the first half played";
  const std::string& message = player->Playback().LastError();
  EXPECT_NE(message.find("half.mp4"), std::string::npos) << message;
  EXPECT_NE(message.find("cut short"), std::string::npos) << message;
  EXPECT_TRUE(h.Log().Contains(message));
  h.Step(30);
  EXPECT_FALSE(log.Has(E::FinishedPlaying));
  ExpectGoodFilePlays(player);
}

TEST_F(MediaBadInputTest, AHostThatNeverAnswersNeitherBlocksFramesNorCloseOrDestroy) {
  RawHttpServer silent(RawHttpServer::Mode::Silent);
  ASSERT_TRUE(silent.IsRunning());
  // With the real clock the frame never waits for the decoder.
  MediaModule::Current()->SetLockstep(false);
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(silent.Url("1.mp4"), true);
  h.Step(20);  // would hang here if opening blocked the frame
  EXPECT_TRUE(player->Playback().IsOpening());
  EXPECT_TRUE(log.entries.empty());
  player->CloseMedia();  // closing while opening
  h.Step();
  EXPECT_EQ(log.Types(), std::vector<E>{E::Closing});
  EXPECT_FALSE(player->IsOpen());

  // Destroyed while its worker waits on the connected host (how soon it connects is up to the
  // machine, so the frames go on in real time until it has).
  const int before = silent.Connections();
  MediaPlayer* doomed = NewPlayer("Doomed");
  doomed->OpenMedia(silent.Url("2.mp4"), true);
  for (int i = 0; i < 5000 && silent.Connections() == before; ++i) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(silent.Connections(), before) << "the doomed player reached the host";
  SceneObject::Destroy(&doomed->GetObject());
  h.Step(2);

  MediaModule::Current()->SetLockstep(true);
  ExpectGoodFilePlays(player);
}

TEST_F(MediaBadInputTest, ANetworkReadThatStaysSilentTimesOut) {
  RawHttpServer silent(RawHttpServer::Mode::Silent);
  MediaPlayer* player = NewPlayer();
  player->Playback().Options().readTimeoutSeconds = 0.3;
  player->OpenMedia(silent.Url("1.mp4"), true);
  EXPECT_TRUE(StepUntil([&] { return log.Has(E::Error); }, 30));
  EXPECT_NE(player->Playback().LastError().find("timed out"), std::string::npos) << player->Playback().LastError();
}

}  // namespace
}  // namespace kp::test
