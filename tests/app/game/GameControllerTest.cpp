/*
 * Builds small scenes from JSON text, lets them start with a step where needed, then calls the
 * components directly and checks the state they leave. Where order or a raised event matters, the
 * scene writes to one shared journal: InitJournal elements add their Init there and event targets
 * add their notes, so both appear in a single sequence. The cases cover the start of a level and
 * its input switch, the showing and hiding of elements, and the actions that work on lists of
 * objects.
 */
#include "app/game/GameController.h"
#include "app/game/ObjectsAction.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/GameKitSupport.h"

namespace kp::test {
namespace {

// An element that journals its Init, so the order against onLevelStarted shows.
class InitJournal : public app::InteractableObject {
 public:
  std::string tag;
  // The base Init runs first, so an entry in the journal means the element is already prepared.
  void Init() override {
    InteractableObject::Init();
    KitJournal().push_back("init " + tag);
  }
  // Naming InteractableObject as the base ties the type to the elements a controller takes as
  // targets; the field lets the scene text set tag.
  static void Register(Registry& r) {
    r.Add<InitJournal, app::InteractableObject>("InitJournal").Field("tag", &InitJournal::tag);
  }
};

class GameControllerTest : public KitTest {
 public:
  // Scenes name their component types as text, so the type must be registered before a test calls
  // Build.
  GameControllerTest() { InitJournal::Register(Registry::Get()); }
};

// targetObjects lists B before A, the reverse of the scene, so "init b" coming first shows that
// the list sets the order.
TEST_F(GameControllerTest, LevelStartsAfterEveryTargetIsPreparedAtSixtyFrames) {
  // Starts from a different rate, so that the 60 read later can only have been set after this.
  Time::SetTargetFrameRate(30);
  Build(R"({"name": "A", "components": [{"type": "InitJournal", "tag": "a"}]},
           {"name": "B", "components": [{"type": "InitJournal", "tag": "b"}]},
           {"name": "Pointer", "components": [{"type": "Physics2DRaycaster"}]},
           {"name": "Game", "components": [{"type": "BaseGameController",
              "targetObjects": [{"object": "B", "component": "InitJournal"}, {"object": "A", "component": "InitJournal"}],
              "onLevelStarted": [)" +
        Note("started") + "]}]}");
  h.Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"init b", "init a", "started"}));
  EXPECT_EQ(Time::TargetFrameRate(), 60);
  auto* game = h.Find("Game")->GetComponent<app::BaseGameController>();
  auto* raycaster = h.Find("Pointer")->GetComponent<Physics2DRaycaster>();
  // The scene text gives the controller no raycaster; it found the one on Pointer itself.
  ASSERT_EQ(game->raycaster.Get(), raycaster);
  game->SetInputEnabled(false);
  EXPECT_FALSE(raycaster->IsEnabled());
  game->SetInputEnabled(true);
  EXPECT_TRUE(raycaster->IsEnabled());
}

TEST_F(GameControllerTest, WithoutARaycasterSwitchingInputDoesNothing) {
  Build(R"({"name": "Game", "components": [{"type": "BaseGameController"}]})");
  h.Step();
  auto* game = h.Find("Game")->GetComponent<app::BaseGameController>();
  EXPECT_EQ(game->raycaster.Get(), nullptr);
  game->SetInputEnabled(false);  // no crash, nothing to switch
}

// Three states are told apart by renderer and collider: deactivated is seen but not touchable (on,
// off), shown is both on, hidden is both off.
TEST_F(GameControllerTest, ObjectManagerShowsHidesAndDeactivates) {
  Build(R"({"name": "Ball", "components": [{"type": "SpriteRenderer"}, {"type": "CircleCollider2D"},
             {"type": "InteractableObject"}]},
           {"name": "Manager", "components": [{"type": "ObjectManager"}]})");
  auto* ball = h.Find("Ball")->GetComponent<app::InteractableObject>();
  // There is no controller here to prepare the ball, so the test does it before the manager is
  // used.
  ball->Init();
  auto* manager = h.Find("Manager")->GetComponent<app::ObjectManager>();
  auto* renderer = h.Find("Ball")->GetComponent<SpriteRenderer>();
  auto* collider = h.Find("Ball")->GetComponent<Collider2D>();
  manager->DeactivateObject(ball);
  EXPECT_TRUE(renderer->IsEnabled());
  EXPECT_FALSE(collider->IsEnabled());
  manager->ShowObject(ball);
  EXPECT_TRUE(renderer->IsEnabled() && collider->IsEnabled());
  manager->HideObject(ball);
  EXPECT_FALSE(renderer->IsEnabled() || collider->IsEnabled());
  manager->ShowObject(ball);
  EXPECT_TRUE(renderer->IsEnabled() && collider->IsEnabled());
  manager->HideObject(nullptr);  // a missing element is skipped
}

TEST_F(GameControllerTest, SpawnPlacesACopyAtTheSpawnerPlusOffsetKeepingTheObjectsDepthAndTurn) {
  Build(R"({"name": "Seed", "transform": {"position": [0, 0, -3], "rotation": [0, 0, 30]},
             "components": [{"type": "SpriteRenderer"}]},
           {"name": "Spawner", "transform": {"position": [10, 5, 0]},
             "components": [{"type": "SpawnObjects", "offset": [1, -1, 2], "objectsList": ["Seed", "Gone"]}]},
           {"name": "Gone"})");
  SceneObject* gone = h.Find("Gone");
  SceneObject::Destroy(gone);
  // Lets the destruction take effect, so the spawner's second entry refers to nothing and has to
  // be skipped.
  h.Step();
  h.Find("Spawner")->GetComponent<app::SpawnObjects>()->Invoke();
  std::vector<Transform*> seeds;
  for (Transform* root : Engine::Current().Scenes().ActiveScene().Roots())
    if (root->GetObject().name == "Seed") seeds.push_back(root);
  ASSERT_EQ(seeds.size(), 2u);
  // The copy is also called "Seed", so the two are told apart by address; this relies on Find
  // giving the original.
  Transform* copy = seeds[0] == &h.Find("Seed")->GetTransform() ? seeds[1] : seeds[0];
  // x is 10 + 1 and y is 5 - 1, from the spawner. z is the seed's own -3 plus 2, giving -1; the
  // spawner's depth of 0 would have given 2.
  EXPECT_NEAR(copy->Position().x, 11, 1e-5);
  EXPECT_NEAR(copy->Position().y, 4, 1e-5);
  EXPECT_NEAR(copy->Position().z, -1, 1e-5);
  EXPECT_NEAR(copy->EulerAngles().z, 30, 1e-3);
  EXPECT_NE(copy->GetObject().GetComponent<SpriteRenderer>(), nullptr);
}

TEST_F(GameControllerTest, EnableObjectsSwitchesEveryListedObjectOn) {
  Build(R"({"name": "A", "active": false}, {"name": "B", "active": false},
           {"name": "Action", "components": [{"type": "EnableObjects", "objectsList": ["A", "B"]}]})");
  auto* action = h.Find("Action")->GetComponent<app::EnableObjects>();
  // Invoking through the base class checks that the call reaches the EnableObjects version.
  app::ObjectsAction& base = *action;
  base.Invoke();
  EXPECT_TRUE(h.Find("A")->IsActiveSelf());
  EXPECT_TRUE(h.Find("B")->IsActiveSelf());
  action->SetObjects({});
  EXPECT_TRUE(action->objectsList.empty());
}

// Inner is itself switched on and only its parent is off, so a check of the object's own flag
// alone would wrongly pick it.
TEST_F(GameControllerTest, FirstActiveTargetSkipsOneUnderAnInactiveParent) {
  Build(R"({"name": "Off", "active": false, "children": [{"name": "Inner"}]},
           {"name": "Second"},
           {"name": "Pick", "components": [{"type": "ReturnActiveTargetFromList",
              "possibleTargets": ["Off/Inner", "Second"],
              "onResult": [{"target": "Rec", "component": "Recorder", "operation": "NoteTransform"}]}]})");
  auto* pick = h.Find("Pick")->GetComponent<app::ReturnActiveTargetFromList>();
  pick->Invoke();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Second"}));
  h.Find("Second")->SetActive(false);
  pick->Invoke();
  EXPECT_EQ(Journal().size(), 1u);  // nothing active: not raised
}

}  // namespace
}  // namespace kp::test
