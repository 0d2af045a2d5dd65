/*
 * Plays a seeded stream of random gestures into the input queue. When the last gesture's steps
 * have run out and its gap has passed, Update has StartGesture lay out a whole new gesture as
 * timed steps, then moves the due ones into the InputState call by call. Resident memory is
 * sampled once after a warm-up and once at the end; Summary reports both with the longest frame
 * that NoteFrame has seen.
 */
#include "engine/input/Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace kp {

long ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long pages = 0, resident = 0;
  // The second number in statm is the resident size in pages, hence the page size factor: 2560
  // pages of 4096 bytes make 10 MB in Summary.
  int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

MonkeyPlayer::MonkeyPlayer(int count, uint64_t seed) : eventCount(std::max(0, count)), random(seed) {}

// Both sizes must be at least 1, or the range would run backwards; Update checks this before a
// gesture starts.
Vec2 MonkeyPlayer::RandomPoint(Vec2 screenSize) {
  return {static_cast<float>(Uniform(0, screenSize.x - 1)), static_cast<float>(Uniform(0, screenSize.y - 1))};
}

// The order of the random draws is part of what a seed reproduces: an added or moved draw changes
// the gestures after it.
void MonkeyPlayer::StartGesture(double now, Vec2 size) {
  using Kind = InputState::EventKind;
  auto add = [&](double at, Kind kind, int id, Vec2 position, bool isMouse = true) {
    InputState::Event e;
    e.kind = kind;
    e.id = id;
    e.position = position;
    e.isMouse = isMouse;
    steps.push_back({at, e});
  };
  static constexpr Key kKeys[] = {Key::Space, Key::Escape, Key::Return, Key::Backspace, Key::Left,
                                  Key::Right, Key::Digit1, Key::Digit9, Key::A,         Key::F3};
  const double frame = 1.0 / 60.0;
  double roll = Uniform(0, 1);
  double end = now;
  if (roll < 0.45) {  // tap
    Vec2 p = RandomPoint(size);
    add(now, Kind::ButtonDown, 0, p);
    end = now + frame * static_cast<double>(1 + random() % 6);
    add(end, Kind::ButtonUp, 0, p);
  } else if (roll < 0.65) {  // drag, sometimes a fling
    Vec2 p = RandomPoint(size), q = RandomPoint(size);
    int moves = 2 + static_cast<int>(random() % 12);
    add(now, Kind::ButtonDown, 0, p);
    // Starts at 1 because the press already covers p; with 4 moves f is 0.25, 0.5, 0.75 and 1,
    // which reaches q.
    for (int i = 1; i <= moves; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(moves);
      add(now + frame * i, Kind::PointerMove, 0, {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f});
    }
    end = now + frame * (moves + 1);
    add(end, Kind::ButtonUp, 0, q);
  } else if (roll < 0.75) {  // two or three fingers of a touch screen
    int fingers = 2 + static_cast<int>(random() % 2);
    int moves = static_cast<int>(random() % 10);
    for (int finger = 1; finger <= fingers; ++finger) {
      Vec2 p = RandomPoint(size), q = RandomPoint(size);
      double start = now + frame * (finger - 1);
      add(start, Kind::FingerDown, finger, p, false);
      for (int i = 1; i <= moves; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(moves);
        add(start + frame * i, Kind::FingerMove, finger, {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f}, false);
      }
      double up = start + frame * (moves + 1 + random() % 4);
      add(up, random() % 8 == 0 ? Kind::FingerCancel : Kind::FingerUp, finger, q, false);
      // A finger that started later may lift earlier, so the gesture ends with the latest lift.
      end = std::max(end, up);
    }
  } else if (roll < 0.80) {  // mouse wheel
    Vec2 p = RandomPoint(size);
    add(now, Kind::PointerMove, 0, p);
    add(now + frame, Kind::Wheel, 0, {0, static_cast<float>(static_cast<int>(random() % 7) - 3)});
    end = now + frame;
  } else if (roll < 0.92) {  // a key
    Key key = kKeys[random() % std::size(kKeys)];
    add(now, Kind::KeyDown, static_cast<int>(key), {});
    end = now + frame * static_cast<double>(1 + random() % 3);
    add(end, Kind::KeyUp, static_cast<int>(key), {});
  } else {  // a pause, now and then long enough for idle hints and timeouts
    // A pause adds no steps; it only pushes nextGesture back, yet counts as a played event.
    end = now + (random() % 20 == 0 ? Uniform(3, 6) : Uniform(0.1, 0.6));
  }
  // Fingers are laid out one after another, so their times interleave. Update stops at the first
  // step not yet due and needs them sorted; a stable sort keeps steps of equal time in the order
  // they were added.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
  nextGesture = end + frame * static_cast<double>(random() % 4);
  ++played;
  // With 100 events the sample is taken at the 20th; a failed reading stays negative and is tried
  // again at the next gesture.
  if (residentAfterWarmUp < 0 && played >= eventCount / 5) residentAfterWarmUp = ResidentBytes();
}

void MonkeyPlayer::Update(double now, Vec2 screenSize, InputState& state) {
  if (steps.empty() && played < eventCount && now >= nextGesture && screenSize.x > 1 && screenSize.y > 1)
    StartGesture(now, screenSize);
  // The small tolerance keeps a step from slipping a frame when its summed time rounds just above
  // now.
  size_t due = 0;
  while (due < steps.size() && steps[due].time <= now + 1e-9) state.Queue(steps[due++].event);
  steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(due));
  if (IsFinished() && residentNow < 0) residentNow = ResidentBytes();
}

void MonkeyPlayer::NoteFrame(double milliseconds, int64_t frame) {
  ++frames;
  if (milliseconds > longestFrame) {
    longestFrame = milliseconds;
    longestFrameNumber = frame;
  }
}

std::string MonkeyPlayer::Summary() const {
  auto megabytes = [](long bytes) { return bytes < 0 ? std::string("?") : std::to_string(bytes / (1 << 20)); };
  char longest[32];
  std::snprintf(longest, sizeof longest, "%.1f", longestFrame);
  return "Monkey: " + std::to_string(played) + " events in " + std::to_string(frames) + " frames; longest frame " +
         longest + " ms (frame " + std::to_string(longestFrameNumber) + "); resident memory " +
         megabytes(residentAfterWarmUp) + " MB after warm-up, " + megabytes(residentNow) + " MB at the end";
}

}  // namespace kp
