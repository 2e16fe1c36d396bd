#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/base/DataFolder.h"
#include "platform/core/ObjectCopy.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

namespace {
// The values index lists_, listBits and each component's listSlot_, so a new list needs an entry
// in listBits and room in both of the arrays of four.
enum List { FrameList, PhysicsList, LateList, GuiList, ListCount };
constexpr unsigned listBits[ListCount] = {HookFrame, HookPhysicsStep, HookLateFrame, HookGui};
// Catch-up after a slow frame stops at this much scaled time (five physics steps).
constexpr double maxCatchUp = 0.1;
// Absorbs rounding in repeated subtraction: when 0.1 has been saved up, taking off a step four
// times may leave a hair less than one step, and the fifth would otherwise slip to the next frame.
constexpr double stepMargin = 1e-9;
}  // namespace

Engine::Engine(EngineConfig config)
    : types_(config.types),
      clock_(config.clock ? std::move(config.clock) : std::make_unique<SteadyClock>()),
      dataDir_(std::move(config.dataDir)),
      random_(config.seed),
      scheduler_(time_, log_),
      scenes_(std::move(config.build), log_) {
  if (!types_) throw std::logic_error("Engine needs a TypeRegistry (EngineConfig::types)");
  log_.setEchoToStderr(config.echoLog);
  ensureDataFolder(dataDir_);
  prefs_ = std::make_unique<PreferenceStore>(dataDir_ / "preferences.json", log_);
  analytics_ = std::make_unique<Analytics>(dataDir_ / "analytics.jsonl", log_);
  urls_ = std::make_unique<UrlOpener>(log_, signals_.urlOpened);
  time_.start(clock_->now());
  // Room for what a frame of play queues, so that a coin label shown or a tween replaced in the
  // middle of a level does not grow them.
  pendingStart_.reserve(64);
  componentDestroyQueue_.reserve(64);
  destroyQueue_.reserve(64);
  activationStack_.reserve(256);
  time_.onTimeScaleChanged = [this](double scale) { signals_.timeScaleChanged.notify(scale); };
}

Engine::~Engine() {
  // Destroy hooks may make objects (an effect left behind); those are destroyed in a further round.
  // The rounds are capped so hooks that always make more cannot hold the engine up for ever.
  for (int round = 0; round < 16; ++round) {
    const std::vector<Object*> left = roots();
    if (left.empty()) break;
    const std::vector<Ref<Object>> refs(left.begin(), left.end());  // a hook may re-parent a root
    for (const Ref<Object>& root : refs)
      if (Object* o = root.get()) destroyNow(*o);
  }
  prefs_->flushIfChanged();
  // Each service is held twice, here and in serviceOrder_. Clearing this table therefore destroys
  // none of them; each pop_back then drops the last reference, newest service first.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

std::size_t Engine::nextTypeSlot() {
  // Shared by all engines in the process and atomic, so two types asking at once from different
  // threads still get different numbers.
  static std::atomic<std::size_t> next{0};
  return next++;
}

// ---- the frame ----

void Engine::runFrame() {
  time_.beginFrame(clock_->now());
  physicsMs_ = 0.0;
  if (tasksPosted_.load(std::memory_order_acquire)) {
    std::vector<std::function<void()>> tasks;
    {
      // The tasks are swapped out under the lock and run after it is released. A task that posts
      // another would otherwise lock the same mutex twice; its new task waits for the next frame.
      std::lock_guard lock(mainThreadMutex_);
      tasks.swap(mainThreadTasks_);
      tasksPosted_.store(false, std::memory_order_relaxed);
    }
    for (auto& task : tasks) task();
  }
  input_.beginFrame();

  runPendingStarts();
  // Time beyond the cap is dropped, not saved: after a frame of 0.5 scaled seconds five steps run
  // and the rest is lost, so one slow frame cannot cause ever more steps in the following ones.
  physicsAccumulator_ = std::min(physicsAccumulator_ + time_.deltaTime(), maxCatchUp + stepMargin);
  while (physicsAccumulator_ + stepMargin >= Time::fixedStep) {
    physicsAccumulator_ -= Time::fixedStep;
    dispatch(PhysicsList, [](Component& c) { c.onPhysicsStep(); });
    if (physics_) {
      const auto start = std::chrono::steady_clock::now();
      physics_->step(Time::fixedStep);
      physicsMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Whatever the step's hooks and contact events brought to life gets its onStart before the
    // next step can call it.
    runPendingStarts();
  }

  runPendingStarts();
  dispatch(FrameList, [](Component& c) { c.onFrame(); });
  scheduler_.resumeDue();
  dispatch(LateList, [](Component& c) { c.onLateFrame(); });
  dispatch(GuiList, [](Component& c) { c.onGui(); });
  endFrame();
}

template <class Fn>
void Engine::dispatch(int list, Fn&& call) {
  std::vector<Dispatch>& l = lists_[list];
  // The count is taken once, so entries appended by a hook wait for the next pass. Access is by
  // index because such an append may reallocate the list; entries blanked meanwhile have runs
  // false and are skipped.
  for (std::size_t i = 0, n = l.size(); i < n; ++i)
    if (l[i].runs) call(*l[i].component);
}

void Engine::runPendingStarts() {
  if (pendingStart_.empty()) return;
  // The size is read again on each turn, so a component queued by another's onStart is started in
  // this same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c) continue;
    // Cleared even when the start is then skipped. A component disabled while it waited is dropped
    // here, and refreshComponent can queue it again when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    // Comes before onStart so that an onStart which disables its own component has the last word;
    // the other way round, its entry would be switched back on.
    setRuns(*c, true);
    c->onStart();
  }
  pendingStart_.clear();
}

void Engine::endFrame() {
  // Most frames have nothing to do here; each step is asked first.
  if (scenes_.pending()) applySceneLoad();

  if (!delayedDestroy_.empty()) {
    for (auto& d : delayedDestroy_)
      if (Object* o = d.object.get(); o && time_.time() + 1e-6 >= d.at) {
        destroy(*o);
        d.object.reset();
      }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.object; });
  }

  if (!destroyQueue_.empty() || !componentDestroyQueue_.empty() || listsDirty_ || index_.dirty()) destroyQueued();
  prefs_->saveInBackground();
  signals_.frameEnded.notify();
  if (quitRequested_) quit();
}

void Engine::destroyQueued() {
  // Destroy hooks may queue more objects, which the growing index loop takes in the same pass. One
  // that already went as a child of an earlier entry resolves to null and is skipped.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
    if (Object* o = destroyQueue_[i].get()) destroyNow(*o);
  destroyQueue_.clear();
  for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
    if (Component* c = componentDestroyQueue_[i].get()) destroyComponentNow(*c);
  componentDestroyQueue_.clear();
  compactLists();
}

void Engine::postToMainThread(std::function<void()> task) {
  std::lock_guard lock(mainThreadMutex_);
  mainThreadTasks_.push_back(std::move(task));
  // Set while the lock is held, as runFrame clears it, so a post cannot fall between the swap and
  // the clearing and be forgotten.
  tasksPosted_.store(true, std::memory_order_release);
}

// ---- scenes ----

bool Engine::openFirstScene(std::string_view name) {
  if (!scenes_.load(name)) return false;
  applySceneLoad();
  // As at the end of a frame: what the load's hooks destroyed never sees a frame.
  destroyQueued();
  // applySceneLoad logs a failure and returns normally, so the active name is what tells whether
  // the scene really opened.
  return scenes_.activeName() == name;
}

void Engine::applySceneLoad() {
  const std::optional<int> pending = scenes_.takePending();
  if (!pending) return;
  const int index = *pending;
  StagedObjects staged;
  try {
    staged = stage(SceneLoader::read(scenes_.readScene(index), scenes_.sceneLabel(index), scenes_));
  } catch (const std::exception& e) {
    log_.write(scenes_.activeIndex() < 0 ? fmt::format("{}; no scene is open", e.what())
                                         : fmt::format("{}; staying on scene \"{}\"", e.what(), scenes_.activeName()));
    return;
  }
  const std::vector<Object*> old = roots();
  const std::vector<Ref<Object>> refs(old.begin(), old.end());  // a hook may re-parent a root
  for (const Ref<Object>& root : refs)
    if (Object* o = root.get(); o && !o->persistent()) destroyNow(*o);
  compactLists();
  scenes_.setActive(index);
  signals_.sceneLoaded.notify(scenes_.activeName(), index);
  commit(staged);
  index_.makeRoom();
}

// Every object is adopted and its active state settled before the first hook runs, so a hook can
// find objects that come later in the document, though their components may not have had onCreate
// yet.
void Engine::commit(StagedObjects& staged) {
  std::vector<Object*> order;
  order.reserve(staged.objects.size());
  for (auto& o : staged.objects) {
    o->staged_ = false;
    order.push_back(&adopt(std::move(o)));
  }
  staged.objects.clear();
  ++structureVersion_;
  // Settle who is active first, then run the hooks object by object in document order.
  struct Settle {
    static void run(Object& o, bool parentActive) {
      o.activeInHierarchy_ = parentActive && o.activeSelf_;
      for (Object* child : o.children_) run(*child, o.activeInHierarchy_);
    }
  };
  // A staged root may have been placed under a live parent, in which case it takes that parent's
  // state; without one it counts as having an active parent.
  for (Object* root : staged.roots) Settle::run(*root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
  for (Object* o : order) {
    if (!o->handleTable()) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) refreshComponent(*o->components_[i]);
  }
}

// ---- objects and components ----

std::unique_ptr<Object> Engine::newObject(std::string name) {
  std::unique_ptr<Object> o(new Object(*this, std::move(name)));
  handles_.track(*o);
  return o;
}

Object& Engine::adopt(std::unique_ptr<Object> object) {
  // Remembers the position in objects_, so destroyNow can empty the slot without a search;
  // compactLists must renumber it whenever objects move up.
  object->storeIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  index_.addObject(*objects_.back());
  return *objects_.back();
}

// Drops staged objects without running hooks, since their components were never created. Their
// dispatch entries already exist from adoptComponent and must be blanked, or the lists would keep
// pointers to deleted components.
void Engine::discard(std::vector<std::unique_ptr<Object>>& staged) {
  for (auto& o : staged) {
    for (auto& c : o->components_) {
      for (int l = 0; l < ListCount; ++l)
        if (c->hooks_ & listBits[l]) lists_[l][c->listSlot_[l]] = Dispatch{};
      handles_.release(*c);
    }
    handles_.release(*o);
  }
  listsDirty_ = true;
  staged.clear();
}

Object& Engine::createObject(std::string name, Object* parent) {
  Object& o = adopt(newObject(std::move(name)));
  if (parent) o.setParent(parent, false);
  // The new object has no components yet, so setting the flag directly skips no hook.
  o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  ++structureVersion_;
  return o;
}

Component& Engine::addComponent(Object& object, const TypeInfo& type) {
  auto component = type.factory();
  Component& ref = *component;
  object.attach(std::move(component), &type, type.hooks);
  return ref;
}

void Engine::adoptComponent(Object& object, std::unique_ptr<Component> component, const TypeInfo* type, unsigned hooks) {
  Component& c = *component;
  c.object_ = &object;
  // Without a given type the lookup goes by the object's dynamic type; the result is null for a
  // class that was not registered, and calls by name then find nothing.
  c.type_ = type ? type : types_->find(std::type_index(typeid(c)));
  c.hooks_ = hooks;
  ++structureVersion_;
  handles_.track(c);
  for (int l = 0; l < ListCount; ++l)
    if (hooks & listBits[l]) {
      c.listSlot_[l] = static_cast<std::uint32_t>(lists_[l].size());
      // The entry starts switched off. It is turned on by runPendingStarts just before onStart, so
      // no per-frame hook comes ahead of it.
      lists_[l].push_back(Dispatch{&c, false});
    }
  object.components_.push_back(std::move(component));
  index_.addComponent(c);  // once its object is adopted
  if (!object.staged_) refreshComponent(c);
}

void Engine::setActive(Object& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  // A staged object only records the flag; commit works out the hierarchy and runs the hooks
  // later.
  if (object.staged_ || !object.handleTable()) return;
  propagateActive(object, object.parent_ ? object.parent_->activeInHierarchy_ : true);
}

void Engine::propagateActive(Object& object, bool parentActive) {
  const bool now = parentActive && object.activeSelf_;
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  ++structureVersion_;
  if (!now) scheduler_.stopSequencesOf(object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) refreshComponent(*object.components_[i]);
  // A hook may reparent: the children are taken as they are now.
  const std::size_t first = activationStack_.size();
  activationStack_.insert(activationStack_.end(), object.children_.begin(), object.children_.end());
  const std::size_t last = activationStack_.size();
  for (std::size_t i = first; i < last; ++i) {
    Object* child = activationStack_[i];
    if (child->parent_ == &object) propagateActive(*child, object.activeInHierarchy_);
  }
  activationStack_.resize(first);
}

// Brings one component into line with its flags and calls only the hooks that a difference asks
// for, so repeated calls do no harm. Each flag is set before its hook, because the hook may
// enable, disable or deactivate and so re-enter this method.
void Engine::refreshComponent(Component& c) {
  Object& o = *c.object_;
  if (o.staged_ || !c.handleTable()) return;
  if (o.activeInHierarchy_ && !c.created_) {
    c.created_ = true;
    c.onCreate();
    if (!c.handleTable()) return;
  }
  // Worked out after onCreate, so a component that disables itself there gets no onEnable.
  const bool shouldBeLive = o.activeInHierarchy_ && c.enabled_ && c.created_;
  if (shouldBeLive && !c.live_) {
    c.live_ = true;
    // A component that has started before resumes its per-frame hooks at once; a new one stays off
    // until its onStart.
    setRuns(c, c.started_);
    c.onEnable();
    // startQueued_ keeps a component that is enabled, disabled and enabled again before its start
    // from being queued twice.
    if (!c.started_ && !c.startQueued_ && c.handleTable()) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  } else if (!shouldBeLive && c.live_) {
    c.live_ = false;
    setRuns(c, false);
    c.onDisable();
  }
}

void Engine::setRuns(Component& c, bool runs) {
  for (int l = 0; l < ListCount; ++l)
    if (c.hooks_ & listBits[l]) lists_[l][c.listSlot_[l]].runs = runs;
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  ++structureVersion_;
  refreshComponent(c);
}

void Engine::destroy(Object& object, double delaySeconds) {
  // A delayed request does not mark the object, so lookups still return it until the time is up.
  // Zero and negative delays both mean the end of this frame.
  if (delaySeconds > 0) {
    delayedDestroy_.push_back({&object, time_.time() + delaySeconds});
    return;
  }
  if (object.destroyRequested_) return;
  // Only this object is marked. Its children are reached when destroyNow walks the tree.
  object.destroyRequested_ = true;
  ++structureVersion_;
  destroyQueue_.push_back(&object);
}

void Engine::destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  ++structureVersion_;
  componentDestroyQueue_.push_back(&component);
}

void Engine::destroyNow(Object& object) {
  if (!object.handleTable()) return;
  object.destroyRequested_ = true;
  ++structureVersion_;
  // Children go first. Hooks may move children in or out meanwhile, so take whoever is a child now;
  // each destroyed child leaves the list.
  while (!object.children_.empty()) destroyNow(*object.children_.front());
  // Cleared before the hooks, so an onDisable or onDestroy cannot start a sequence on this object,
  // and a component added from one is not created.
  object.activeInHierarchy_ = false;
  // All components are disabled before the first onDestroy runs, so no onDestroy meets a sibling
  // that is still live. Ending the object's tasks in between also catches delayed calls made by
  // onDisable.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.live_) {
      c.live_ = false;
      setRuns(c, false);
      c.onDisable();
    }
  }
  scheduler_.endAllOf(object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.created_) c.onDestroy();
  }
  // Children that the disable and destroy hooks gave the object go with it, not on with a
  // dangling parent.
  while (!object.children_.empty()) destroyNow(*object.children_.front());
  if (object.parent_) {
    std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
  }
  index_.removeObject(object);
  for (auto& c : object.components_) {
    // Entries are blanked in place, because erasing them would shift the others and make their
    // listSlot_ values wrong.
    for (int l = 0; l < ListCount; ++l)
      if (c->hooks_ & listBits[l]) lists_[l][c->listSlot_[l]] = Dispatch{};
    handles_.release(*c);
  }
  handles_.release(object);
  listsDirty_ = true;
  objects_[object.storeIndex_].reset();  // deletes the object and its components
}

void Engine::destroyComponentNow(Component& c) {
  if (!c.handleTable()) return;
  ++structureVersion_;
  Object& object = *c.object_;
  if (c.live_) {
    c.live_ = false;
    setRuns(c, false);
    c.onDisable();
  }
  // The object lives on with its other components, so only this component's sequences and delayed
  // calls are ended, not all of the object's.
  scheduler_.stopSequencesOf(c);
  scheduler_.cancelInvoke(c, {});
  if (c.created_) c.onDestroy();
  index_.removeComponent(c);
  for (int l = 0; l < ListCount; ++l)
    if (c.hooks_ & listBits[l]) lists_[l][c.listSlot_[l]] = Dispatch{};
  handles_.release(c);
  listsDirty_ = true;
  // Deletes the component, so it has to come last: the reference c is dangling from here on.
  std::erase_if(object.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::compactLists() {
  index_.compact();
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int l = 0; l < ListCount; ++l) {
    auto& list = lists_[l];
    // Erasing keeps the order, and the survivors' slots are then rewritten: in A, blank, B the
    // entry of B moves from 2 to 1. This must not run during a dispatch pass, whose index would
    // then skip entries.
    std::erase_if(list, [](const Dispatch& d) { return !d.component; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i].component->listSlot_[l] = static_cast<std::uint32_t>(i);
  }
  std::erase(objects_, nullptr);
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->storeIndex_ = i;
}

// The mark goes on the root because applySceneLoad looks only at roots, and a root takes its whole
// tree with it.
void Engine::markPersistent(Object& object) { object.root()->persistent_ = true; }

Object* Engine::spawn(Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
  try {
    const std::string label = fmt::format("copy of \"{}\"", original.name());
    // The copy takes the same path as a scene file: the original is written out as a document,
    // read back and instantiated. A copy of "Rock" is named "Rock(Clone)", and a fault is logged
    // and gives null.
    return instantiate(SceneLoader::read(copyDocument(original), label, scenes_),
                       Placement{parent, position, rotation, original.name() + "(Clone)"});
  } catch (const std::exception& e) {
    log_.write(e.what());
    return nullptr;
  }
}

Object* Engine::spawnPrefab(std::string_view name, const Vec3& position, const Quat& rotation, Object* parent) {
  try {
    // Wraps the prefab in a scene document with a single object, so it is read and checked by the
    // same loader as a scene. The name is left unset and stays as defined.
    const Json doc{{"objects", Json::array({Json{{"id", "spawn"}, {"prefab", std::string(name)}}})}};
    return instantiate(SceneLoader::read(doc, fmt::format("spawn of prefab \"{}\"", name), scenes_),
                       Placement{parent, position, rotation, std::nullopt});
  } catch (const std::exception& e) {
    log_.write(e.what());
    return nullptr;
  }
}

// ---- lookups ----

Component* Engine::findByType(const TypeInfo& type, std::size_t nth) const {
  for (const auto& o : objects_) {
    if (!o || !o->activeInHierarchy_ || o->destroyRequested_) continue;
    // The count drops only on a match, since the tests before it short-circuit. With nth 1, the
    // first match compares 1 with 0 and leaves 0; the second compares 0 with 0 and is returned.
    for (const auto& c : o->components_)
      if (!c->destroyRequested_ && type.isInstance(*c) && nth-- == 0) return c.get();
  }
  return nullptr;
}

std::vector<Object*> Engine::findAllByTag(std::string_view tag) const {
  std::vector<Object*> out;
  findAllByTag(tag, out);
  return out;
}

void Engine::findAllByTag(std::string_view tag, std::vector<Object*>& out) const {
  out.clear();
  for (const SceneIndex::Tagged& t : index_.tagged(tag))
    if (Object* o = t.object; o && o->activeInHierarchy_ && !o->destroyRequested_) out.push_back(o);
}

Object* Engine::findByTag(std::string_view tag) const {
  for (const SceneIndex::Tagged& t : index_.tagged(tag))
    if (Object* o = t.object; o && o->activeInHierarchy_ && !o->destroyRequested_) return o;
  return nullptr;
}

Object* Engine::findPath(std::string_view path, bool includeInactive) const {
  // For "Root/Child/Leaf" the first part is "Root" and findChild gets "Child/Leaf". Without a
  // slash the whole text is a name, matched at any depth. If one root lacks the rest of the path,
  // the search goes on to the next root of that name.
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || o->destroyRequested_ || o->name_ != first) continue;
    if (slash != std::string_view::npos && o->parent_) continue;  // a path starts at a root
    Object* found = slash == std::string_view::npos ? o.get() : o->findChild(path.substr(slash + 1));
    if (found && (includeInactive || found->activeInHierarchy_)) return found;
  }
  return nullptr;
}

Object* Engine::findByName(std::string_view nameOrPath) const { return findPath(nameOrPath, false); }

Object* Engine::findByNameIncludingInactive(std::string_view nameOrPath) const { return findPath(nameOrPath, true); }

std::vector<Object*> Engine::roots() const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (o && !o->parent_) out.push_back(o.get());
  return out;
}

std::vector<Object*> Engine::allObjects() const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

Object* Engine::resolveObject(std::uint32_t index, std::uint32_t generation) const {
  // Components share the handle table with objects, so a handle that belongs to a component gives
  // null here.
  return dynamic_cast<Object*>(handles_.resolve(index, generation));
}

// ---- events ----

void Engine::deliverTrigger(TriggerPhase phase, Object& self, Object& other) {
  if (!self.activeInHierarchy_) return;
  // Watches the other object, so delivery stops if a hook causes it to go.
  Ref<Object> keep = &other;
  // A hook may switch `self` off; from then on its components are on an inactive object.
  for (std::size_t i = 0; i < self.components_.size() && keep && self.activeInHierarchy_; ++i) {
    Component& c = *self.components_[i];
    if (!c.created_) continue;
    switch (phase) {
      case TriggerPhase::Enter: c.onTriggerEnter(other); break;
      case TriggerPhase::Stay: c.onTriggerStay(other); break;
      case TriggerPhase::Exit: c.onTriggerExit(other); break;
    }
  }
}

void Engine::deliverContact(Object& self, const Collision& collision) {
  if (!self.activeInHierarchy_) return;
  for (std::size_t i = 0; i < self.components_.size() && self.activeInHierarchy_; ++i) {
    Component& c = *self.components_[i];
    if (c.created_) c.onContact(collision);
  }
}

void Engine::quit() {
  if (quitDone_) return;
  // Set before the hooks, so an onQuit that calls quit again returns at once.
  quitDone_ = true;
  quitRequested_ = true;
  for (Object* o : allObjects())
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (o->components_[i]->created_) o->components_[i]->onQuit();
  // Follows the onQuit hooks so that preferences they change are written too. The objects
  // themselves stay until the engine is destroyed.
  prefs_->flushIfChanged();
  signals_.quitting.notify();
}

}  // namespace platform
