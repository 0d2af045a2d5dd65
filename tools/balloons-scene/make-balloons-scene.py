#!/usr/bin/env python3
"""Writes assets/scenes/Balloons.json, the "Balloons" game, from the layout below (Python standard
library only). The scene is plain kit wiring; this script only saves typing the same balloon many times.
    tools/balloons-scene/make-balloons-scene.py [OUT]   (default: assets/scenes/Balloons.json)

The game: a round of 4 to 8 balloons floats in from below (a round template copied by SpawnObjects, its
AnimationSequencer moving each balloon up), each balloon taking a colour at random as the round starts
(RandomEventChooser: its picture, its burst's tint and the word it says; neighbours draw from different
halves of the six colours, so two alike never stand side by side). A tap pops it: a burst, the pop,
then its colour said in the current language, the others bounce, the round's progress counts. The last pop
raises "level complete": the star and the cheer, then another round, chosen at random (count, layout,
speed). A finished round removes itself. Music plays throughout (MusicManager).

On a phone held upright (ScreenShapeEvent: 16:9 upright and narrower) each round comes from a tall
template instead: the same balloons 1.6 times as big, in two staggered rows, so each stays at least
11 mm wide on a 6.1" 19.5:9 phone (one row of eight there would be 7.6 mm); neighbours in a row and
across the rows draw from different thirds of the colours. Tablets and landscape screens keep the one row."""
import json
import os
import random
import sys

COLOURS = [  # key, picture, burst tint (the balloon's colour, a third of the way to white: bright on the sky)
    ("red", "games/Balloons/BalloonRed.png", "#FF9C9CFF"),
    ("yellow", "games/Balloons/BalloonYellow.png", "#FFDB7DFF"),
    ("green", "games/Balloons/BalloonGreen.png", "#88D7B1FF"),
    ("pink", "games/Balloons/BalloonPink.png", "#FFA9CEFF"),
    ("purple", "games/Balloons/BalloonPurple.png", "#BC9CE9FF"),
    ("orange", "games/Balloons/BalloonOrange.png", "#FFBF82FF"),
]
BODY = 1.39          # the body's centre above the balloon object's origin
START_Y = -14.5      # below the screen's bottom (-10.24) on every shape: the camera keeps the bottom edge
HIGH, LOW = -2.9, -5.0  # resting heights of the balloon objects, alternating
# count: (span of the row, float-in time, drift time base, stagger between balloons)
ROUNDS = {
    4: (17.0, 2.6, 2.3, 0.28),
    5: (18.4, 2.3, 2.0, 0.22),
    6: (19.2, 2.0, 1.8, 0.18),
    7: (20.4, 1.8, 1.6, 0.14),
    8: (21.0, 1.6, 1.45, 0.12),
}
FIRST_ROUND = 6
TEMPLATES = "Round Templates"
# Tall screens: the balloon's scale, the span of both rows together (the first and last balloon's
# centres), the two resting heights (lower and upper row) and the start below the screen (the bigger
# balloon reaches higher above its origin).
TALL_SCALE = 1.6
TALL_SPANS = {4: 15.0, 5: 17.0, 6: 19.0, 7: 20.4, 8: 21.0}
TALL_LOW, TALL_HIGH = -3.8, 3.8
TALL_START_Y = -18.5


def xyz(x, y, z=0):
    return [round(x, 3), round(y, 3), z]


def call(target, operation, component=None, argument=None):
    out = {"target": target}
    if component:
        out["component"] = component
    out["operation"] = operation
    if argument is not None:
        out["argument"] = argument
    return out


def balloon_slot(rnd, path, i, x, y, drift, rng, tall=False):
    """One slot of a round: the slot (floats in, then drifts), its balloon, the burst and the voice."""
    slot = f"{path}/Slots/Slot {i + 1}"
    balloon, burst, voice = f"{slot}/Balloon", f"{slot}/Burst", f"{slot}/Voice"
    key, picture, tint = COLOURS[i % len(COLOURS)]
    # Every other slot draws from the other three colours, so neighbours never look alike; in two
    # staggered rows a balloon's neighbours are the next two on either side: thirds of the colours.
    groups = 3 if tall else 2
    choices = [[call(balloon, "SetSprite", "SpriteRenderer", p),
                call(burst, "SetColor", "SpriteRenderer", t),
                call(voice, "SetKey", "LocalizedAudioClip", k)] for k, p, t in COLOURS[i % groups::groups]]
    order = 20 + i
    transform = {"position": xyz(x, TALL_START_Y if tall else START_Y)}
    if tall:
        transform["scale"] = [TALL_SCALE, TALL_SCALE, 1]
    return {
        "name": f"Slot {i + 1}",
        "transform": transform,
        "components": [{
            "type": "MoveToPointAnimation", "point": slot, "offset": xyz(0, round(0.4 + 0.2 * rng.random(), 2)),
            "moveTime": round(drift * (0.85 + 0.3 * rng.random()), 2), "loops": -1, "loopType": "Yoyo",
            "easeFunction": "InOutSine"}],
        "children": [
            {"name": "Balloon",
             "components": [
                 {"type": "SpriteRenderer", "sprite": picture, "sortingOrder": order},
                 {"type": "CircleCollider2D", "radius": 1.6, "offset": [0, BODY]},
                 {"type": "TappableElement", "defaultSortingIndex": order, "onTouched": [
                     call("Balloons/Objects", "DeactivateObject", "ObjectManager"),
                     call(balloon, "Play", "ScaleAnimation"),
                     call(burst, "SetActive", argument=True),
                     call(voice, "Invoke", "SoundPlayedEvent"),
                     call(f"{path}/Bounce", "PlayExcluding", "BounceAnimationController"),
                     call("Finger", "Hide", "FingerPointerBase"),
                     call(path, "UpdateProgress", "ProgressEventController")]},
                 {"type": "ScaleAnimation", "targetScale": 0, "duration": 0.18, "easeFunction": "InBack",
                  "onComplete": [call(balloon, "SetActive", argument=False)]},
                 {"type": "RandomEventChooser", "events": choices}],
             "children": [{"name": "Hint", "transform": {"position": xyz(0, BODY)}}]},
            {"name": "Burst", "active": False,
             "transform": {"position": xyz(0, BODY), "scale": [0.5, 0.5, 1]},
             "components": [
                 {"type": "SpriteRenderer", "sprite": "ui/pop-burst.png", "color": tint, "sortingOrder": 40},
                 {"type": "ScaleAnimation", "startScale": 0.5, "useStartScale": True, "targetScale": 1.4,
                  "duration": 0.4, "easeFunction": "OutQuad", "playOnStart": True},
                 {"type": "FadeAnimation", "toValue": 0, "fadeTime": 0.28, "delay": 0.12, "playOnStart": True,
                  "onComplete": [call(burst, "SetActive", argument=False)]}]},
            {"name": "Voice",
             "components": [
                 {"type": "AudioSource"},
                 {"type": "LocalizedAudioClip", "table": "balloons/Voices.json", "key": key},
                 {"type": "SoundPlayedEvent", "soundManager": "Balloons/Sounds", "sound": "Balloons/Sounds/Pop",
                  "onSoundFinished": [call("Balloons/Sounds", "PlaySound", "SoundManager",
                                           {"object": voice, "component": "AudioSource"})]}]},
        ],
    }


def round_template(count, rng, tall=False):
    span, rise, drift, stagger = ROUNDS[count]
    name = f"Round {count} Tall" if tall else f"Round {count}"
    path = f"{TEMPLATES}/{name}"
    high, low = (TALL_HIGH, TALL_LOW) if tall else (HIGH, LOW)
    if tall:
        span = TALL_SPANS[count]
    xs = [-span / 2 + span * i / (count - 1) for i in range(count)]
    first_high = rng.random() < 0.5
    ys = [(high if (i % 2 == 0) == first_high else low) + round(rng.uniform(-0.3, 0.3), 2) for i in range(count)]
    slots = [balloon_slot(count, path, i, x, ys[i], drift, rng, tall) for i, x in enumerate(xs)]
    arrival = list(range(count))
    rng.shuffle(arrival)
    steps = []
    for n, i in enumerate(arrival):
        steps.append({"target": f"{path}/Slots/Slot {i + 1}", "type": "Move", "method": "Join" if n else "Append",
                      "targetValue": xyz(xs[i], ys[i]), "time": round(rise * (0.9 + 0.2 * rng.random()), 2),
                      "delay": round(stagger * n, 2) if n else 0, "ease": "OutSine",
                      "onComplete": [call(f"{path}/Slots/Slot {i + 1}", "Play", "MoveToPointAnimation")]})
    # The Join rule starts each step at the previous one's start (its delay included), so the
    # stagger is the same between every two arrivals.
    for s in steps[1:]:
        s["delay"] = stagger
    balloons = [f"{path}/Slots/Slot {i + 1}/Balloon" for i in range(count)]
    done = [{"asset": "events/LevelComplete.json", "operation": "Raise"},
            call(path, "SetEnabled", "GameIdleListener", False),
            call(path, "Invoke", "DelayedEvent")]
    return {
        "name": name,
        "components": [
            {"type": "ObjectStateChangedEvent",
             "onEnableEvent": [call(b, "InvokeRandom", "RandomEventChooser") for b in balloons]},
            {"type": "AnimationSequencer", "playOnStart": True, "animationSettingsList": steps},
            {"type": "ProgressEventController", "events": [[] for _ in range(count)] + [done]},
            {"type": "GameIdleListener", "idleTimeToRaiseEvent": 5,
             "onIdle": [call(path, "Invoke", "ReturnActiveTargetFromList")]},
            {"type": "ReturnActiveTargetFromList", "possibleTargets": [b + "/Hint" for b in balloons],
             "onResult": [call("Finger", "Init", "FingerPointerBase"), call("Finger", "Show", "FingerPointerBase")]},
            # Removes the finished round once its last burst and word are over.
            {"type": "DelayedEvent", "delay": 3, "onDelayFinished": [call(path, "Destroy")]},
        ],
        "children": [
            {"name": "Slots", "children": slots},
            # Up from rest and back down to exactly 1, both absolute: a bounce that starts over a
            # running one (quick pops) still ends at rest. (Rewinding would return to wherever the
            # scale stood when the step's tween started, mid-bounce in that case.)
            {"name": "Bounce Step", "components": [{
                "type": "AnimationSequencer", "animationSettingsList": [
                    {"type": "Scale", "startValue": [1, 1, 1], "useStartValue": True,
                     "targetValue": [1.12, 1.12, 1], "time": 0.16, "ease": "OutSine"},
                    {"type": "Scale", "targetValue": [1, 1, 1], "time": 0.16, "ease": "InSine"}]}]},
            {"name": "Bounce", "components": [{
                "type": "BounceAnimationController", "sequencer": f"{path}/Bounce Step", "order": "LeftToRight",
                "delayBeforeNext": 0.06, "targets": balloons}]},
        ],
    }


def sprite(name, picture, order, position, flip=False, extra=()):
    c = [{"type": "SpriteRenderer", "sprite": picture, "sortingOrder": order}]
    if flip:
        c[0]["flipX"] = True
    return {"name": name, "transform": {"position": position}, "components": c + list(extra)}


def graphics():
    width = 27.32  # the artwork's width: mirrored copies at both sides continue it seamlessly
    sky_y, hills_y = 0.0, -7.24
    out = [sprite("Sky", "games/Balloons/Sky.png", 0, xyz(0, sky_y)),
           sprite("Sky Left", "games/Balloons/Sky.png", 0, xyz(-width, sky_y), flip=True),
           sprite("Sky Right", "games/Balloons/Sky.png", 0, xyz(width, sky_y), flip=True)]
    out.append({"name": "Sun", "transform": {"position": xyz(10.24, 6.94)}, "components": [
        {"type": "ViewAnchor", "anchor": [1, 1]}], "children": [
        sprite("Sun Face", "games/Balloons/Sun.png", 1, xyz(0, 0), extra=[
            {"type": "ScaleAnimation", "targetScale": 1.05, "duration": 2.2, "easeFunction": "InOutSine"}])]})
    clouds = []
    for i, (x, y, dx, t) in enumerate(((-6.685, 7.635, 0.9, 9), (1.32, 5.335, -0.8, 11), (4.725, 8.48, 0.9, 13))):
        name = f"Cloud {i + 1}"
        clouds.append(sprite(name, f"games/Balloons/Cloud{i + 1}.png", 2 + i, xyz(x, y), extra=[
            {"type": "MoveToPointAnimation", "point": f"Balloons/Graphics/Clouds/{name}", "offset": xyz(dx, 0),
             "moveTime": t, "loops": -1, "loopType": "Yoyo", "easeFunction": "InOutSine", "moveLocal": True,
             "playOnStart": True}]))
    out.append({"name": "Clouds", "components": [{"type": "ViewAnchor", "anchor": [0.5, 1]}], "children": clouds})
    # Just above the picture's top, rising with a third of the extra height: seen only on screens
    # taller than 4:3, whose extra sky would otherwise stand empty (a kite and two more clouds).
    upper = [
        sprite("Cloud 4", "games/Balloons/Cloud1.png", 2, xyz(-8.2, 12.1), extra=[
            {"type": "MoveToPointAnimation", "point": "Balloons/Graphics/Upper Sky/Cloud 4", "offset": xyz(1.0, 0),
             "moveTime": 12, "loops": -1, "loopType": "Yoyo", "easeFunction": "InOutSine", "moveLocal": True,
             "playOnStart": True}]),
        sprite("Cloud 5", "games/Balloons/Cloud3.png", 3, xyz(8.0, 12.3), extra=[
            {"type": "MoveToPointAnimation", "point": "Balloons/Graphics/Upper Sky/Cloud 5", "offset": xyz(-0.9, 0),
             "moveTime": 10, "loops": -1, "loopType": "Yoyo", "easeFunction": "InOutSine", "moveLocal": True,
             "playOnStart": True}]),
        sprite("Kite", "ui/kite.png", 4, xyz(2.6, 13.3), extra=[
            {"type": "MoveToPointAnimation", "point": "Balloons/Graphics/Upper Sky/Kite", "offset": xyz(1.4, 0.7),
             "moveTime": 6, "loops": -1, "loopType": "Yoyo", "easeFunction": "InOutSine", "moveLocal": True,
             "playOnStart": True},
            {"type": "RotateAnimation", "startAngle": -7, "useStartAngle": True, "targetAngle": 7, "duration": 2.6,
             "loops": -1, "easeFunction": "InOutSine", "playOnStart": True}]),
    ]
    out.append({"name": "Upper Sky", "components": [{"type": "ViewAnchor", "anchor": [0.5, 0.35]}], "children": upper})
    out += [sprite("Hills", "games/Balloons/Hills.png", 5, xyz(0, hills_y)),
            sprite("Hills Left", "games/Balloons/Hills.png", 5, xyz(-width, hills_y), flip=True),
            sprite("Hills Right", "games/Balloons/Hills.png", 5, xyz(width, hills_y), flip=True)]
    return out


def scene(rng):
    counts = sorted(ROUNDS)
    templates = [round_template(n, rng) for n in counts]
    templates += [round_template(n, rng, tall=True) for n in counts]
    star_steps = [
        {"target": "Star", "type": "Scale", "startValue": [0, 0, 1], "useStartValue": True,
         "targetValue": [1.6, 1.6, 1], "time": 0.7, "delay": 0.4, "ease": "OutBack",
         # Rewound last: the star has gone, the next round floats in.
         "onRewind": [call("Balloons/Rounds", "InvokeRandom", "RandomEventChooser")]},
        {"target": "Star", "type": "Rotate", "method": "Join", "targetValue": [0, 0, 30], "time": 0.7,
         "ease": "OutSine"},
        {"target": "Star", "type": "Rotate", "targetValue": [0, 0, -10], "time": 0.8, "ease": "InOutSine"},
    ]
    root = {
        "name": "Balloons",
        "components": [
            {"type": "BaseGameController",
             "onLevelStarted": [call(f"Balloons/Rounds/Round {FIRST_ROUND}", "Invoke", "ScreenShapeEvent")]},
            {"type": "EventListener", "Event": "events/LevelComplete.json", "Response": [
                call("Balloons/Animations/Level Complete", "PlaySequence", "AnimationSequencer"),
                call("Balloons/Sounds/Cheer", "Invoke", "DelayedEvent"),
                call("Finger", "Hide", "FingerPointerBase")]},
        ],
        "children": [
            {"name": "Graphics", "children": graphics()},
            {"name": "Objects", "components": [{"type": "ObjectManager"}]},
            # Each round from the template that fits the screen's shape as it starts.
            {"name": "Rounds",
             "components": [{"type": "RandomEventChooser", "events": [
                 [call(f"Balloons/Rounds/Round {n}", "Invoke", "ScreenShapeEvent")] for n in counts]}],
             "children": [{"name": f"Round {n}", "components": [
                 {"type": "SpawnObjects", "objectsList": [f"{TEMPLATES}/Round {n}"]},
                 {"type": "ScreenShapeEvent",
                  "onTall": [call(f"Balloons/Rounds/Round {n}/Tall", "Invoke", "SpawnObjects")],
                  "onOther": [call(f"Balloons/Rounds/Round {n}", "Invoke", "SpawnObjects")]}],
                 "children": [{"name": "Tall", "components": [
                     {"type": "SpawnObjects", "objectsList": [f"{TEMPLATES}/Round {n} Tall"]}]}]}
                 for n in counts]},
            {"name": "Animations", "children": [{"name": "Level Complete", "components": [
                {"type": "AnimationSequencer", "rewindOnComplete": True, "delayBeforeRewind": 1.2,
                 "animationSettingsList": star_steps}]}]},
            {"name": "Sounds",
             "components": [{"type": "SoundManager"},
                            {"type": "MusicManager", "music": "Balloons/Sounds/Music", "playOnStart": True}],
             "children": [
                 {"name": "Pop", "components": [{"type": "AudioSource", "clip": "sounds/pop.wav"}]},
                 # After the last balloon's word: the manager plays one sound at a time.
                 {"name": "Cheer", "components": [
                     {"type": "AudioSource", "clip": "sounds/cheer.ogg"},
                     {"type": "DelayedEvent", "delay": 1.1, "onDelayFinished": [
                         call("Balloons/Sounds", "PlaySound", "SoundManager",
                              {"object": "Balloons/Sounds/Cheer", "component": "AudioSource"})]}]},
                 {"name": "Music", "components": [
                     {"type": "AudioSource", "clip": "sounds/music.mp3", "isLoop": True, "volume": 0.35}]}]},
        ],
    }
    objects = [
        {"name": "Main Camera", "transform": {"position": [0, 0, -10]}, "components": [
            {"type": "Camera", "orthographicSize": 10.24, "backgroundColor": "#5EC8F2ff"},
            # The whole 2732 x 2048 picture on every screen, its bottom on the screen's bottom: wider
            # screens see more of the (mirrored) sky and hills at the sides, taller ones more sky.
            {"type": "FixCameraArea", "referenceWidth": 2732, "referenceHeight": 2048, "verticalAlign": 0},
            {"type": "Physics2DRaycaster"}]},
        {"name": "Player Input", "components": [{"type": "PlayerInput", "touchAreaSize": 0.3}]},
        root,
        {"name": TEMPLATES, "active": False, "children": templates},
        {"name": "Star", "transform": {"position": [0, 1.2, 0], "scale": [0, 0, 1]}, "components": [
            {"type": "SpriteRenderer", "sprite": "ui/star-burst.png", "sortingOrder": 60},
            {"type": "ViewAnchor", "anchor": [0.5, 0.5]}]},
        # The tapping move is the finger's own, from where Init puts it: each show starts at the target.
        {"name": "Finger", "active": False, "components": [
            {"type": "FingerPointerBase"},
            {"type": "MoveToPointAnimation", "point": "Finger", "offset": [0, -0.35, 0], "moveTime": 0.45,
             "loops": -1, "loopType": "Yoyo", "easeFunction": "InOutSine", "playOnStart": True}],
         "children": [sprite("Hand", "ui/finger.png", 50, [0.42, -1.38, 0])]},
    ]
    return objects


def dump(value, indent=0):
    """JSON with one key a line, but any value that fits on its line written inline."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k, ensure_ascii=False)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + dump(v, indent + 1) for v in value) + "\n" + " " * indent + "]"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "scenes", "Balloons.json")
    with open(out) as f:
        old = json.load(f)
    # Everything this script does not make (the canvas with the home button, the fader, the scene
    # flow, button sounds) stays as it is in the file.
    made = scene(random.Random(22))
    names = {o["name"] for o in made}
    data = {"$schema": "../../docs/kiteplay.schema.json", "name": "Balloons",
            "objects": made + [o for o in old["objects"] if o["name"] not in names]}
    with open(out, "w") as f:
        f.write(dump(data) + "\n")


if __name__ == "__main__":
    main()
