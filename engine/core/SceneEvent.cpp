/*
 * Calls, wires, remaps and serializes the targets that scene data attaches to an event.
 * ReadTargets and AddSceneTarget look up an operation by name and pass it to Bind, which checks
 * the arguments and stores a target; InvokeSceneTargets later calls the stored targets in order.
 * While an invocation is running, new targets go to a pending list and a clear is only flagged.
 * SettleSceneTargets applies both once the outermost invocation has ended.
 */
#include "engine/core/SceneEvent.h"

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/FieldRemap.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"

namespace kp {

void SceneEventBase::InvokeSceneTargets(const void* const* args) const {
  // Raises the depth for the whole call and lowers it even if a target throws. An event that
  // invokes itself again settles only when the outermost call leaves.
  struct Raise {
    const SceneEventBase& event;
    explicit Raise(const SceneEventBase& e) : event(e) { ++event.targetDepth; }
    ~Raise() {
      --event.targetDepth;
      event.SettleSceneTargets();
    }
  } raise(*this);
  size_t count = sceneTargets.size();
  for (size_t i = 0; i < count; ++i) {
    // A target that clears the event also cancels the targets after it in this call.
    if (isTargetClearPending) break;
    const SceneTarget& t = sceneTargets[i];
    Object* target = t.target.Get();
    if (!target) continue;  // destroyed since it was wired
    const OperationInfo& op = *t.operation;
    void* instance = op.declaredBy->fromObject(target);
    if (t.hasFixedArgument) {
      op.invokeFixed(instance, t.fixedArgument);
    } else if (t.isMissingAsEmpty) {
      // Bind sets this flag only when the event's single argument is an optional string, which
      // makes the cast valid. A missing string arrives as "", a present one is passed by address
      // without a copy.
      const auto& value = *static_cast<const std::optional<std::string>*>(args[0]);
      static const std::string kEmpty;
      const void* adapted[] = {value ? &*value : &kEmpty};
      op.invoke(instance, adapted);
    } else {
      // An operation without parameters ignores what the event passes, which is why Bind accepts
      // it for any event.
      op.invoke(instance, op.arity == 0 ? nullptr : args);
    }
  }
}

// The clear comes before the append, so targets bound after a clear in the same invocation
// survive: clear, then add X, leaves just X.
void SceneEventBase::SettleSceneTargets() const {
  if (targetDepth > 0) return;
  if (isTargetClearPending) {
    isTargetClearPending = false;
    sceneTargets.clear();
  }
  for (auto& t : pendingTargets) sceneTargets.push_back(std::move(t));
  pendingTargets.clear();
}

// Targets that are not in the map keep pointing where they did. Fixed arguments can refer to
// objects too, so the operation remaps those itself.
void SceneEventBase::RemapTargets(const ObjectRemap& remap) {
  for (auto* list : {&sceneTargets, &pendingTargets})
    for (SceneTarget& t : *list) {
      if (Object* target = t.target.Get())
        if (auto it = remap.find(target); it != remap.end()) t.target = it->second;
      if (t.hasFixedArgument && t.operation && t.operation->remapFixed) t.operation->remapFixed(t.fixedArgument, remap);
    }
}

void RemapSceneTargets(SceneEventBase& event, const ObjectRemap& remap) { event.RemapTargets(remap); }

void SceneEventBase::WriteTargets(nlohmann::json& out) const {
  out = nlohmann::json::array();
  for (const auto* list : {&sceneTargets, &pendingTargets})
    for (const SceneTarget& t : *list) {
      Object* target = t.target.Get();
      if (!target || !t.operation) continue;
      nlohmann::json entry;
      // A component is stored as its object's reference plus its type name; whatever is neither
      // object nor component is stored as an asset. Entries whose target is gone are left out.
      if (auto* o = dynamic_cast<SceneObject*>(target)) {
        WriteObjectRef(o, entry["target"]);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        WriteObjectRef(&c->GetObject(), entry["target"]);
        entry["component"] = c->Type() ? c->Type()->name : "?";
      } else {
        WriteAssetRef(target, entry["asset"]);
      }
      entry["operation"] = t.operation->name;
      out.push_back(std::move(entry));
    }
}

// Builds a readable signature: an event passing an int and an optional string gives "event(int,
// string or null)", one without arguments gives "event()".
std::string DescribeEvent(const SceneEventBase& event) {
  std::string args;
  for (int i = 0; i < event.Arity(); ++i) {
    const void* key = event.ArgKey(i);
    std::string name = key == TypeKey<bool>()                         ? "bool"
                       : key == TypeKey<int>()                        ? "int"
                       : key == TypeKey<float>()                      ? "float"
                       : key == TypeKey<std::string>()                ? "string"
                       : key == TypeKey<std::optional<std::string>>() ? "string or null"
                                                                      : TypeName(key);
    args += (i ? ", " : "") + name;
  }
  return "event(" + args + ")";
}

// With a clear pending the old list counts as empty: three targets, cleared during a call and
// followed by one new target, give 1. Entries whose target has been destroyed still count.
size_t SceneEventBase::SceneTargetCount() const {
  return (isTargetClearPending ? 0 : sceneTargets.size()) + pendingTargets.size();
}

// Pending targets are dropped at once, as no loop is walking them; the live list waits for the
// depth to reach zero, which outside an invocation is immediately.
void SceneEventBase::ClearSceneTargets() {
  pendingTargets.clear();
  isTargetClearPending = true;
  SettleSceneTargets();
}

// With an argument, the operation must take exactly one parameter and the value is decoded now.
// Without one, the event's own arguments must fit. On failure error is set and no target is
// stored.
bool SceneEventBase::Bind(Object& target, const OperationInfo& op, const nlohmann::json* argument, LoadContext* context,
                          std::string& error, size_t slot) {
  SceneTarget t;
  t.target = &target;
  t.operation = &op;
  if (argument) {
    if (op.arity != 1) {
      error = "operation " + op.name + " takes " + std::to_string(op.arity) + " arguments, not a fixed one";
      return false;
    }
    LoadContext scratch;
    LoadContext& c = context ? *context : scratch;
    // Tells an error added by this decode from older ones, so the message returned belongs to this
    // argument.
    size_t errorsBefore = c.errors.size();
    if (!op.decodeFixed(*argument, c, t.fixedArgument)) {
      error = c.errors.size() > errorsBefore ? c.errors.back() : "bad argument for " + op.name;
      if (context) context->errors.resize(errorsBefore);  // reported once, by the caller
      return false;
    }
    t.hasFixedArgument = true;
  } else if (op.arity > 0) {
    // Both number and types must match exactly: an event passing an int and a string does not fit
    // an operation taking only an int.
    bool isMatch = op.arity == Arity();
    for (int i = 0; isMatch && i < op.arity; ++i) isMatch = op.argKeys[i] == ArgKey(i);
    // A string that may be missing also feeds operations that take a plain string.
    if (!isMatch && op.arity == 1 && Arity() == 1 && op.argKeys[0] == TypeKey<std::string>() &&
        ArgKey(0) == TypeKey<std::optional<std::string>>()) {
      isMatch = true;
      t.isMissingAsEmpty = true;
    }
    if (!isMatch) {
      error = "operation " + op.name + " needs " +
              (op.arity == 1 ? "an argument of type " + op.argTypeName : std::to_string(op.arity) + " arguments") +
              " that this event does not pass; give it an \"argument\"";
      return false;
    }
  }
  // Growing sceneTargets during an invocation could move the element that InvokeSceneTargets is
  // using. A slot within the list is overwritten; one past the end appends.
  auto& list = targetDepth > 0 ? pendingTargets : sceneTargets;
  if (slot < list.size())
    list[slot] = std::move(t);
  else
    list.push_back(std::move(t));
  return true;
}

bool SceneEventBase::AddSceneTarget(Object& target, std::string_view operationName, std::string* error) {
  std::string message;
  const OperationInfo* op = target.Type() ? target.Type()->FindOperation(operationName) : nullptr;
  if (!op)
    message = "no operation " + std::string(operationName);
  else if (Bind(target, *op, nullptr, nullptr, message))
    return true;
  if (error) *error = message;
  return false;
}

// A bad entry is reported and skipped rather than ending the loop, so one load can show several
// mistakes.
bool SceneEventBase::ReadTargets(const nlohmann::json& value, LoadContext& context) {
  if (!value.is_array()) return context.Fail("expected a list of event targets, got " + JsonKind(value));
  ClearSceneTargets();
  // One slot per entry, so that assets (bound now) and scene objects (bound once all exist) are
  // called in the order the file lists them. A slot left empty is skipped (and fails the load).
  (targetDepth > 0 ? pendingTargets : sceneTargets).assign(value.size(), SceneTarget{});
  bool isOk = true;
  for (size_t i = 0; i < value.size(); ++i) {
    const nlohmann::json& entry = value[i];
    LoadContext::FieldScope scope(context, "[" + std::to_string(i) + "]", &entry);
    if (!entry.is_object() || !entry.contains("operation") || !entry["operation"].is_string() ||
        !(entry.contains("target") || entry.contains("asset"))) {
      context.Fail("an event target needs \"target\" (or \"asset\") and \"operation\"");
      isOk = false;
      continue;
    }
    std::string operation = entry["operation"].get<std::string>();
    std::string componentName;
    if (auto it = entry.find("component"); it != entry.end()) {
      if (!it->is_string()) {
        context.Fail("\"component\": expected a string, got " + JsonKind(*it));
        isOk = false;
        continue;
      }
      componentName = it->get<std::string>();
    }
    const TypeInfo* componentType = nullptr;
    if (!componentName.empty()) {
      componentType = Registry::Get().Find(componentName);
      if (!componentType) {
        context.Fail("unknown component type '" + componentName + "'");
        isOk = false;
        continue;
      }
    }
    // Being optional keeps a missing argument apart from an explicit null, which is still handed
    // to the operation's decoder.
    std::optional<nlohmann::json> argument;
    if (entry.contains("argument")) argument = entry["argument"];
    // Assets (event channels and other DataAssets) bind at once; scene objects once all exist.
    if (entry.contains("asset")) {
      if (!entry["asset"].is_string() || !context.loadAsset) {
        context.Fail("\"asset\" must be an asset path");
        isOk = false;
        continue;
      }
      std::string error;
      Object* asset = context.loadAsset(entry["asset"].get<std::string>(), nullptr, error);
      // Stays null for a missing asset as well as an unknown operation. In both cases error is
      // filled before the test below skips Bind.
      const OperationInfo* op = asset && asset->Type() ? asset->Type()->FindOperation(operation) : nullptr;
      if (!asset)
        error = error.empty() ? "asset could not be loaded" : error;
      else if (!op)
        error = "asset of type " + (asset->Type() ? asset->Type()->name : "?") + " has no operation " + operation;
      if (!op || !Bind(*asset, *op, argument ? &*argument : nullptr, &context, error, i)) {
        context.Fail(error);
        isOk = false;
      }
      continue;
    }
    if (!entry["target"].is_string()) {
      context.Fail("\"target\" must be an object path");
      isOk = false;
      continue;
    }
    std::string path = entry["target"].get<std::string>();
    // Runs after this loop is gone, so it copies what it needs and keeps the index to fill its own
    // slot. The event itself must still exist at the same address by then.
    context.Defer([this, i, path, operation, componentType, argument](LoadContext& ctx) {
      SceneObject* o = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
      if (!o) return ctx.Fail("event target '" + path + "' does not exist");
      Object* target = o;
      if (componentType) {
        target = nullptr;
        // The first component that fits wins, so with two of the same type the later one cannot be
        // reached from here.
        for (auto& c : o->Components())
          if (c->Type() && c->Type()->IsA(componentType)) {
            target = c.get();
            break;
          }
        if (!target) return ctx.Fail("event target '" + path + "' has no " + componentType->name);
      }
      const OperationInfo* op = target->Type() ? target->Type()->FindOperation(operation) : nullptr;
      if (!op)
        return ctx.Fail("event target '" + path + "' (" + (target->Type() ? target->Type()->name : "?") +
                        ") has no operation " + operation);
      std::string error;
      if (!Bind(*target, *op, argument ? &*argument : nullptr, &ctx, error, i)) return ctx.Fail(error);
      return true;
    });
  }
  // Covers only what could be checked now; failures in the deferred steps are reported through the
  // context they receive.
  return isOk;
}

}  // namespace kp
