/*
 * Turns JSON entries of scenes and prefabs into objects, and copies live subtrees. JSON goes
 * through a Builder in two passes: BuildObject creates the tree and queues components with their
 * entries, then Finish reads the queued fields, runs the fixups and discards the build if any
 * error was noted. Objects stay marked as building until Commit, which runs OnCreate over the
 * whole batch before it enables anything. Build leaves Commit to its caller, while Instantiate and
 * Clone attach the root to its parent and commit themselves. The JSON document must outlive the
 * Builder, because queued entries point into it.
 */
#include "engine/core/SceneFile.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace kp {

// The builder's access to object internals: objects are created quiet, and go live in Commit.
struct SceneBuildAccess {
  // Puts the transform in as the first component, an order Clone relies on when it copies the
  // others from index 1. A null transformType, or a factory whose product is not a Transform, ends
  // in a plain Transform.
  static SceneObject* Create(Scene& scene, const std::string& name, Transform* parent, const TypeInfo* transformType) {
    SceneObject* o = Engine::Current().NewObject();
    o->name = name;
    o->scene = &scene;
    o->isBuilding = true;
    std::unique_ptr<Component> t;
    if (transformType) t = transformType->Create<Component>();
    if (!dynamic_cast<Transform*>(t.get())) t = std::make_unique<Transform>();
    t->SetType(transformType ? transformType : Registry::Get().Of<Transform>());
    o->transform = static_cast<Transform*>(t.get());
    t->owner = o;
    o->components.push_back(std::move(t));
    // The link has two sides that must agree: the parent pointer here, and an entry in the
    // parent's children or, without a parent, in the scene's roots.
    o->transform->parent = parent;
    if (parent)
      parent->children.push_back(o->transform);
    else
      scene.roots.push_back(o->transform);
    return o;
  }
  static void SetActiveFlag(SceneObject& o, bool active) { o.isActiveSelf = active; }
  static void Commit(const std::vector<SceneObject*>& built) {
    // The mark is dropped for the whole batch before the first callback, so an OnCreate that
    // reaches another object of the batch does not find it still marked as building.
    for (SceneObject* o : built) o->isBuilding = false;
    // Creation first for everything, then enabling, so OnEnable may rely on every OnCreate having run.
    std::vector<Ref<Component>> created;
    for (SceneObject* o : built)
      for (auto& c : o->components) {
        // A component past Building is left out, so its OnCreate is not run a second time from
        // here. The rest are held as Refs because an OnCreate may destroy components that come
        // later in the list.
        if (c->stage != Component::Stage::Building) continue;
        c->Advance(Component::Stage::Created);
        created.emplace_back(c.get());
      }
    for (auto& ref : created)
      if (Component* c = ref.Get()) c->OnCreate();
    auto& engine = Engine::Current();
    // An earlier OnCreate may have destroyed, disabled or already enabled a component, so its
    // state is tested again here rather than remembered from the first loop.
    for (auto& ref : created) {
      Component* c = ref.Get();
      if (c && c->isEnabled && !c->isLive && !c->isDestroyQueued && c->GetObject().IsActiveInHierarchy())
        engine.ComponentBecameLive(c);
    }
  }
};

namespace {

// One component whose fields are still to be read. The pointers own nothing: the component belongs
// to its object and entry points into the document, so both must stay alive until ReadFields is
// done. The path is a copy, since the context has moved on to other objects by then.
struct PendingComponent {
  Component* component;
  const TypeInfo* type;
  const nlohmann::json* entry;
  std::string objectPath;
};

// Used in a fixed order: BuildObject for each top entry, then Finish once, after which the caller
// either commits the objects in all or calls Discard.
class Builder {
 public:
  Builder(Scene& s, const std::string& file, const std::string* text = nullptr, const nlohmann::json* root = nullptr,
          std::vector<std::string> prefix = {})
      : scene(s) {
    context.file = file;
    context.sourceText = text;
    context.sourceRoot = root;
    context.sourcePrefix = std::move(prefix);
    context.loadAsset = [](const std::string& path, const void* key, std::string& error) -> Object* {
      return Engine::Current().Assets().Load(path, key, error);
    };
    // The callback captures this, so a Builder must stay where it was constructed; a copied or
    // moved one would still resolve paths in the old one.
    context.resolveObject = [this](std::string_view path) { return Resolve(path); };
  }

  // Returns null only when the entry is not a JSON object. Other problems are noted in the context
  // and building goes on with a default, so that one run can report several errors; Finish then
  // refuses the whole build.
  SceneObject* BuildObject(const nlohmann::json& entry, Transform* parent, const std::string& parentPath) {
    context.objectPath = parentPath;
    context.component.clear();
    context.field.clear();
    context.node = &entry;
    if (!entry.is_object()) {
      context.Fail("an object entry must be a JSON object, got " + JsonKind(entry));
      return nullptr;
    }
    std::string name = "Object";
    if (auto it = entry.find("name"); it != entry.end()) {
      if (it->is_string())
        name = it->get<std::string>();
      else
        context.Fail("\"name\": expected a string, got " + JsonKind(*it));
    }
    // With parentPath "Canvas" and name "Panel" this gives "Canvas/Panel"; a top object's path is
    // just its name.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    context.objectPath = path;

    const TypeInfo* transformType = nullptr;
    const nlohmann::json* transformEntry = entry.contains("transform") ? &entry["transform"] : nullptr;
    if (transformEntry && transformEntry->is_object() && transformEntry->contains("type")) {
      transformType = (*transformEntry)["type"].is_string()
                          ? Registry::Get().Find((*transformEntry)["type"].get<std::string>())
                          : nullptr;
      // A type that is not a string, is not registered or is no Transform is reported and dropped.
      // The object still gets a plain Transform, so its components and children can be checked in
      // the same run.
      if (!transformType || !transformType->IsA(Registry::Get().Of<Transform>())) {
        context.component = "transform";
        context.node = &(*transformEntry)["type"];
        context.Fail("unknown transform type, got " + JsonKind((*transformEntry)["type"]));
        transformType = nullptr;
      }
    }
    SceneObject* o = NewObject(name, parent, transformType);
    context.component.clear();
    context.node = &entry;
    if (entry.contains("active")) {
      if (entry["active"].is_boolean())
        SetActiveFlag(*o, entry["active"].get<bool>());
      else {
        context.node = &entry["active"];
        context.Fail("\"active\" must be true or false");
        context.node = &entry;
      }
    }
    if (transformEntry) {
      // The transform's fields wait in the same queue as those of the other components, and ahead
      // of them.
      if (!transformEntry->is_object())
        context.Fail("\"transform\" must be an object");
      else
        pending.push_back({&o->GetTransform(), o->GetTransform().Type(), transformEntry, path});
    }
    if (entry.contains("components")) {
      const auto& list = entry["components"];
      if (!list.is_array())
        context.Fail("\"components\" must be a list");
      else
        for (size_t i = 0; i < list.size(); ++i) AddComponent(*o, list[i], path, i);
    }
    if (entry.contains("children")) {
      const auto& list = entry["children"];
      if (!list.is_array())
        context.Fail("\"children\" must be a list");
      else
        for (const auto& child : list) BuildObject(child, &o->GetTransform(), path);
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      static const char* known[] = {"name", "active", "transform", "components", "children", "id", "$schema"};
      if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
          std::end(known)) {
        // Building the components and children has moved the context on to other entries, so it is
        // pointed back at this object before the error is noted.
        context.objectPath = path;
        context.component.clear();
        context.field.clear();
        context.node = &it.value();
        context.Fail("unknown key \"" + it.key() + "\" in an object entry");
      }
    }
    return o;
  }

  // Creates the component at once but only queues its fields. Errors name the entry by position,
  // such as "components[2]", because its type may be missing or unknown.
  void AddComponent(SceneObject& o, const nlohmann::json& entry, const std::string& path, size_t index) {
    context.objectPath = path;
    context.component = "components[" + std::to_string(index) + "]";
    context.field.clear();
    context.node = &entry;
    // The order of the tests matters: on a const JSON value, operator[] may only be used with a
    // key that is present.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      context.Fail("a component entry needs a \"type\" name");
      return;
    }
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = Registry::Get().Find(typeName);
    if (!type || type->isRecord || !type->IsA(Registry::Get().Of<Component>())) {
      context.node = &entry["type"];
      context.Fail("unknown component type '" + typeName + "'");
      return;
    }
    if (!type->factory) {
      context.Fail("component type '" + typeName + "' is abstract");
      return;
    }
    Component* c = o.AddComponent(*type);
    if (entry.contains("enabled")) {
      if (entry["enabled"].is_boolean())
        c->SetEnabled(entry["enabled"].get<bool>());
      else {
        context.component = typeName;
        context.field = "enabled";
        context.node = &entry["enabled"];
        context.Fail("expected bool, got " + JsonKind(entry["enabled"]));
      }
    }
    pending.push_back({c, type, &entry, path});
  }

  // Runs after the whole tree exists, so a field may name an object that comes later in the
  // document. An unknown field is noted as an error and the remaining fields are still read.
  void ReadFields() {
    for (const PendingComponent& p : pending) {
      context.objectPath = p.objectPath;
      context.component = p.type ? p.type->name : "Transform";
      context.field.clear();
      context.node = p.entry;
      if (!p.type) continue;
      void* instance = nullptr;
      for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        LoadContext::FieldScope scope(context, it.key(), &it.value());
        const FieldInfo* f = p.type->FindField(it.key());
        if (!f) {
          context.Fail("unknown field");
          continue;
        }
        // Worked out for each field, because a field may be declared by a base class, whose part
        // of the object can lie at another address than the component pointer.
        instance = f->declaredBy->fromObject(p.component);
        ReadField(*f, instance, it.value(), context);
      }
    }
  }

  // Nothing of a failed (or checked) build goes live: its objects never got a lifecycle call.
  void Discard() {
    // Only the top objects are destroyed here, the last built first. The lists are emptied so that
    // a second call does nothing; Check makes one after a failed Finish.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) Engine::Current().DestroyObjectNow(*it);
    tops.clear();
    all.clear();
  }

  bool Finish(std::vector<std::string>& errors) {
    ReadFields();
    // Fixups come after the fields and before the errors are collected, so a problem found by a
    // fixup also fails the build.
    context.RunFixups();
    errors = context.errors;
    if (!errors.empty()) {
      Discard();
      return false;
    }
    for (const PendingComponent& p : pending) {
      // Load warnings are logged without failing the build. The transform is not asked for one.
      if (!p.type || p.component == &p.component->GetObject().GetTransform()) continue;
      std::string warning = p.component->LoadWarning();
      if (!warning.empty())
        Log::Info(context.file + ": object '" + p.objectPath + "': " + p.type->name + ": " + warning);
    }
    return true;
  }

  // Notes every prefab the document loads into found (once each).
  void NotePrefabs(std::vector<const Prefab*>& found) {
    // Replaces the loader set in the constructor, so this has to be called before Finish reads the
    // fields. found is captured by reference and must outlive the build.
    context.loadAsset = [&found](const std::string& path, const void* key, std::string& error) -> Object* {
      Object* asset = Engine::Current().Assets().Load(path, key, error);
      if (auto* prefab = dynamic_cast<const Prefab*>(asset))
        if (std::find(found.begin(), found.end(), prefab) == found.end()) found.push_back(prefab);
      return asset;
    };
  }

  // Finds an object of this build by path. "/A/B/C" loses its leading slash, "A" is compared with
  // the top objects and "B/C" is searched below the match. If several tops are called "A", the
  // next is tried when the first has no such child; for a bare "A" the first one wins.
  SceneObject* Resolve(std::string_view path) const {
    while (path.starts_with('/')) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* top : tops) {
      if (top->name != first) continue;
      if (slash == std::string_view::npos) return top;
      if (Transform* t = top->GetTransform().Find(path.substr(slash + 1))) return &t->GetObject();
    }
    return nullptr;
  }

  // The objects created without a parent, in document order; paths are resolved from these.
  std::vector<SceneObject*> tops;
  // Every object created, parents before their children, which is the order Commit walks them in.
  std::vector<SceneObject*> all;

 private:
  SceneObject* NewObject(const std::string& name, Transform* parent, const TypeInfo* transformType) {
    SceneObject* o = CreateInScene(scene, name, parent, transformType);
    if (!parent) tops.push_back(o);
    all.push_back(o);
    return o;
  }
  static void SetActiveFlag(SceneObject& o, bool active) { SceneBuildAccess::SetActiveFlag(o, active); }
  static SceneObject* CreateInScene(Scene& s, const std::string& name, Transform* parent,
                                    const TypeInfo* transformType) {
    return SceneBuildAccess::Create(s, name, parent, transformType);
  }

  Scene& scene;
  LoadContext context;
  std::vector<PendingComponent> pending;
};

}  // namespace

bool SceneFile::Build(Scene& scene, const nlohmann::json& document, const std::string& file,
                      std::vector<std::string>& errors, std::vector<SceneObject*>* built, const std::string* text) {
  Builder builder(scene, file, text, &document);
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    errors = {file + ": a scene needs \"objects\", a list of object entries"};
    return false;
  }
  // Kept alive until the function returns, so it also spans Finish, where the field values are
  // read.
  AssetStore::PrefetchScope readAhead(Engine::Current().Assets(), document["objects"]);
  for (const auto& entry : document["objects"]) builder.BuildObject(entry, nullptr, "");
  if (!builder.Finish(errors)) return false;
  if (built) *built = builder.all;
  return true;
}

bool SceneFile::Check(const nlohmann::json& document, const std::string& file, const std::string* text, bool isPrefab,
                      std::vector<std::string>& errors, std::vector<std::string> prefix,
                      std::vector<const Prefab*>* prefabs) {
  // Declared before the builder and alive until the return, since the objects built refer to it
  // until Discard destroys them.
  Scene scratch;
  scratch.name = file;
  Builder builder(scratch, file, text, &document, std::move(prefix));
  if (prefabs) builder.NotePrefabs(*prefabs);
  if (isPrefab) {
    builder.BuildObject(document, nullptr, "");
  } else {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
      errors = {file + ":1:1: a scene needs \"objects\", a list of object entries"};
      return false;
    }
    AssetStore::PrefetchScope readAhead(Engine::Current().Assets(), document["objects"]);
    for (const auto& entry : document["objects"]) builder.BuildObject(entry, nullptr, "");
  }
  bool isOk = builder.Finish(errors);
  // A successful Finish leaves the objects in place, so they are dropped here; Commit is not
  // called.
  builder.Discard();
  return isOk;
}

void SceneFile::Commit(const std::vector<SceneObject*>& built) { SceneBuildAccess::Commit(built); }

SceneObject* SceneFile::Instantiate(const Prefab& prefab, Transform* parent) {
  Scene& scene = parent ? *parent->GetObject().GetScene() : Engine::Current().Scenes().ActiveScene();
  Builder builder(scene, prefab.path, prefab.sourceText.empty() ? nullptr : &prefab.sourceText, &prefab.Root(),
                  prefab.sourcePrefix);
  // Paths inside a prefab start at its root object, wherever the copy is placed.
  SceneObject* root = builder.BuildObject(prefab.Root(), nullptr, "");
  std::vector<std::string> errors;
  if (!root || !builder.Finish(errors)) {
    for (const auto& e : errors) Log::Error(e);
    return nullptr;
  }
  // The root was built without a parent so that Resolve finds it among the tops. It is attached
  // before Commit, so that OnCreate and the test for being active in the hierarchy see its final
  // place.
  if (parent) root->GetTransform().SetParent(parent, false);
  Commit(builder.all);
  return root;
}

SceneObject* SceneFile::Clone(const SceneObject& original, Transform* parent) {
  Scene& scene = parent ? *parent->GetObject().GetScene() : *original.GetScene();
  std::vector<SceneObject*> built;
  ObjectRemap copies;  // every original object and component of the subtree to its copy
  // The lambda receives itself as self because a lambda has no name by which to call itself.
  auto copyTree = [&](auto& self, const SceneObject& from, Transform* to) -> SceneObject* {
    SceneObject* o = SceneBuildAccess::Create(scene, from.name, to, from.GetTransform().Type());
    SceneBuildAccess::SetActiveFlag(*o, from.IsActiveSelf());
    built.push_back(o);
    copies[&from] = o;
    copies[&from.GetTransform()] = &o->GetTransform();
    Registry::Get().CopyFields(from.GetTransform(), o->GetTransform());
    // Index 0 is the transform, which Create has made already.
    for (size_t i = 1; i < from.Components().size(); ++i) {
      const Component& c = *from.Components()[i];
      // Without a type and a factory no copy can be made, so the component is skipped and gets no
      // entry in copies.
      if (!c.Type() || !c.Type()->factory) continue;
      Component* copy = o->AddComponent(*c.Type());
      Registry::Get().CopyFields(c, *copy);
      copy->SetEnabled(c.IsEnabled());
      copies[&c] = copy;
    }
    // Child copies hang under the copy of their parent. The root copy joins its real parent only
    // after the walk, so the walk does not run into its own copies even when that parent lies
    // inside the original subtree.
    for (Transform* child : from.GetTransform().Children()) self(self, child->GetObject(), &o->GetTransform());
    return o;
  };
  SceneObject* root = copyTree(copyTree, original, nullptr);
  // Only once every copy exists can a reference to a later sibling or a child find its copy.
  for (SceneObject* o : built)
    for (auto& c : o->Components()) Registry::Get().RemapReferences(*c, copies);
  if (parent) root->GetTransform().SetParent(parent, false);
  Commit(built);
  return root;
}

}  // namespace kp
