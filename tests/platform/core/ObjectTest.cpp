// Objects: the hierarchy and its active state, children by path, destruction at the end of the
// frame (at once or after a delay) and handles that read null afterwards.
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

TEST(ObjectTest, IsActiveInTheHierarchyOnlyWhenItAndEveryAncestorAreActive) {
  EngineHarness h;
  Engine& e = h.engine();
  Object& g = e.createObject("G");
  Object& p = e.createObject("P", &g);
  Object& c = e.createObject("C", &p);
  struct Case {
    bool g, p, c, expected;
  };
  // Each case sets all three flags, so none depends on what the one before left behind. The last
  // repeats the first, which shows that the chain becomes active again after having been switched
  // off.
  for (const Case k : {Case{true, true, true, true}, Case{false, true, true, false}, Case{true, false, true, false},
                       Case{true, true, false, false}, Case{false, false, false, false}, Case{true, true, true, true}}) {
    g.setActive(k.g);
    p.setActive(k.p);
    c.setActive(k.c);
    EXPECT_EQ(c.activeInHierarchy(), k.expected) << k.g << k.p << k.c;
    // An ancestor's state never changes the object's own flag: with G off and C on, activeSelf()
    // is true while activeInHierarchy() is false.
    EXPECT_EQ(c.activeSelf(), k.c);
  }
  Object& off = e.createObject("Off");
  off.setActive(false);
  // C's own flag is still true from the last case, so only the new parent makes it inactive, and
  // moving it back to the root is enough to undo that.
  c.setParent(&off);
  EXPECT_FALSE(c.activeInHierarchy());
  Object& underOff = e.createObject("UnderOff", &off);
  EXPECT_FALSE(underOff.activeInHierarchy());
  c.setParent(nullptr);
  EXPECT_TRUE(c.activeInHierarchy());
}

TEST(ObjectTest, ComponentsFollowTheHierarchysActiveState) {
  EngineHarness h;
  Object& parent = h.engine().createObject("Parent");
  parent.setActive(false);
  Probe& child = h.probe("Child", &parent);
  // The Probe exists already, but its create hook is held back until the object first becomes
  // active in the hierarchy. Activating the parent then delivers create and enable together,
  // without a frame.
  EXPECT_EQ(h.hooks(), std::vector<std::string>{}) << "nothing is created on an inactive object";
  EXPECT_FALSE(child.isActiveAndEnabled());
  parent.setActive(true);
  EXPECT_EQ(h.hooks(), (std::vector<std::string>{"Child:create", "Child:enable"}));
  EXPECT_TRUE(child.isActiveAndEnabled());
  parent.setActive(false);
  EXPECT_EQ(h.hooks().back(), "Child:disable");
}

TEST(ObjectTest, SetParentRefusesCycles) {
  EngineHarness h;
  Engine& e = h.engine();
  Object& a = e.createObject("A");
  Object& b = e.createObject("B", &a);
  Object& c = e.createObject("C", &b);
  EXPECT_FALSE(a.setParent(&a));
  // C is A's grandchild, so the check must walk up the whole chain from the new parent, not just
  // compare direct parents. A refusal returns false and leaves the tree as it was.
  EXPECT_FALSE(a.setParent(&c));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.root(), &a);
  EXPECT_TRUE(c.setParent(&a));
  // The moved child goes after the ones already there and leaves its former parent's list.
  EXPECT_EQ(a.children(), (std::vector<Object*>{&b, &c}));
  EXPECT_EQ(b.children(), std::vector<Object*>{});
}

TEST(ObjectTest, FindChildFollowsPathsAndSeesInactiveChildren) {
  EngineHarness h;
  Engine& e = h.engine();
  Object& canvas = e.createObject("Canvas");
  Object& panel = e.createObject("Panel", &canvas);
  Object& resume = e.createObject("Resume", &panel);
  Object& label = e.createObject("Label", &resume);
  panel.setActive(false);
  EXPECT_EQ(canvas.findChild("Panel"), &panel);
  EXPECT_EQ(canvas.findChild("Panel/Resume"), &resume);
  EXPECT_EQ(canvas.findChild("Panel/Resume/Label"), &label);
  EXPECT_EQ(panel.findChild("Resume/Label"), &label);
  EXPECT_EQ(canvas.findChild("Resume"), nullptr) << "a name finds a direct child only";
  // An empty path, a missing last or first part, an empty part between two slashes, and a name
  // that exists only deeper down all give null.
  for (const char* missing : {"", "Panel/Nope", "Nope/Resume", "Panel//Resume", "Label"})
    EXPECT_EQ(canvas.findChild(missing), nullptr) << missing;
}

TEST(ObjectTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  EngineHarness h;
  Engine& e = h.engine();
  Probe& p = h.probe("Doomed");
  p.object().setTag("Enemy");
  Object& child = e.createObject("Child", &p.object());
  Ref<Object> object = &p.object();
  Ref<Object> childRef = &child;
  Ref<Probe> probe = &p;
  // A handle to a derived component converts to one of its base type, and this copy has to read
  // null along with the original.
  Ref<Component> asComponent = probe;
  p.on["frame"] = [](Probe& self) { self.engine().destroy(self.object()); };
  // The request is made inside the frame hook, and the object goes at the end of that same frame.
  // After this line p and child refer to destroyed objects, so only the handles and the record may
  // be used.
  h.frames(1);
  EXPECT_FALSE(object);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(asComponent);
  EXPECT_EQ(h.count("Doomed:late"), 1) << "the rest of the frame still runs";
  EXPECT_EQ(h.count("Doomed:destroy"), 1);
}

TEST(ObjectTest, AnObjectAskedToBeDestroyedStillExistsButLookupsSkipIt) {
  EngineHarness h;
  Engine& e = h.engine();
  Probe& p = h.probe("Doomed");
  p.object().setTag("Enemy");
  Ref<Object> object = &p.object();
  e.destroy(p.object());
  e.destroy(p.object());  // twice is once
  // Between the request and the end of the frame the two views differ: handles still reach the
  // object, while lookups by name, tag and type already pass it over.
  EXPECT_TRUE(object);
  EXPECT_TRUE(p.object().destroyRequested());
  // Only the object was asked to go, yet its component reports the request too.
  EXPECT_TRUE(p.destroyRequested());
  EXPECT_EQ(e.findByName("Doomed"), nullptr);
  EXPECT_EQ(e.findByTag("Enemy"), nullptr);
  EXPECT_EQ(e.findByType<Probe>(), nullptr);
  h.frames(1);
  EXPECT_FALSE(object);
  EXPECT_EQ(h.count("Doomed:destroy"), 1);
}

TEST(ObjectTest, DestroyingOneComponentLeavesTheObject) {
  EngineHarness h;
  Engine& e = h.engine();
  Probe& p = h.probe("Host");
  Marker& m = p.object().addComponent<Marker>();
  Ref<Probe> probe = &p;
  Ref<Marker> marker = &m;
  e.destroy(p);
  // The object stops offering the component at once, before the frame that really destroys it.
  EXPECT_EQ(p.object().getComponent<Probe>(), nullptr);
  h.frames(1);
  EXPECT_FALSE(probe);
  EXPECT_TRUE(marker);
  EXPECT_EQ(m.object().components().size(), 1u);
  EXPECT_EQ(h.count("Host:disable"), 1);
  EXPECT_EQ(h.count("Host:destroy"), 1);
}

TEST(ObjectTest, DestroyAfterADelayWaitsForScaledTime) {
  EngineHarness h(60);
  Engine& e = h.engine();
  Ref<Object> object = &e.createObject("Later");
  // A delayed destruction is not yet a request: the object can still be found and
  // destroyRequested() stays false until the time is up.
  e.destroy(*object, 1.0);
  EXPECT_FALSE(object->destroyRequested());
  h.frames(30);
  e.time().setTimeScale(0);
  h.frames(50);
  e.time().setTimeScale(1);
  // At 60 frames a second the delay of 1.0 is 60 frames. The 50 frames at time scale 0 do not
  // count, so 30 + 29 = 59 have passed here and the object still lives; the next frame makes 60.
  h.frames(29);
  ASSERT_TRUE(object);
  EXPECT_NE(e.findByName("Later"), nullptr);
  h.frames(1);
  EXPECT_FALSE(object);
}

TEST(ObjectTest, HandlesStayNullWhenTheirSlotIsReused) {
  EngineHarness h;
  Engine& e = h.engine();
  Ref<Object> old = &e.createObject("Old");
  Ref<Probe> oldProbe = &old->addComponent<Probe>();
  e.destroy(*old);
  h.frames(1);
  // Ten new objects with Probes give freed slots a chance to be taken again. A handle that
  // remembered only its slot could then reach a new object instead of reading null.
  for (int i = 0; i < 10; ++i) h.probe("New" + std::to_string(i));
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldProbe);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_TRUE(old == Ref<Object>());
}

// Never finishes by itself, so it is still suspended when its component is destroyed and must be
// cleaned up along with it.
Sequence forEver() {
  for (;;) co_await nextFrame();
}

TEST(ObjectTest, ChildrenThatDestroyHooksGiveADyingObjectGoWithIt) {
  EngineHarness h;
  Engine& e = h.engine();
  Probe& maker = h.probe("Maker");
  Ref<Object> adopted = &e.createObject("Adopted");
  Ref<Object> late;
  // This runs while Maker is already being destroyed: it gains one newly made child and one former
  // root. Both must go in the same frame, so children have to be looked at again after the hooks
  // have run.
  maker.on["destroy"] = [&](Probe& self) {
    late = &self.engine().createObject("Late", &self.object());
    adopted->setParent(&self.object());
  };
  e.destroy(maker.object());
  h.frames(1);
  EXPECT_FALSE(late);
  EXPECT_FALSE(adopted);
  EXPECT_EQ(h.objectNames(), std::vector<std::string>{});
}

TEST(ObjectTest, AHookThatMovesASiblingUnderADyingObjectDestroysItOnce) {
  EngineHarness h;
  Engine& e = h.engine();
  Object& parent = e.createObject("Parent");
  Probe& first = h.probe("First", &parent);
  Probe& second = h.probe("Second", &parent);
  // The move happens while Parent's subtree is being taken down. Second leaves Parent's child list
  // and turns up under First, so it could be met twice or missed if the walk trusted an old list;
  // the counts below require exactly one destroy.
  first.on["disable"] = [&second](Probe& self) { second.object().setParent(&self.object()); };
  e.destroy(parent);
  h.frames(1);
  EXPECT_EQ(h.count("Second:destroy"), 1);
  EXPECT_EQ(h.count("First:destroy"), 1);
  EXPECT_EQ(h.objectNames(), std::vector<std::string>{});
}

TEST(ObjectTest, AnUnloadSurvivesHooksThatMoveOtherRootsUnderTheDyingOnes) {
  EngineHarness h;
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("1", R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "Probe"}]},
    {"id": 2, "name": "B", "components": [{"type": "Probe"}]},
    {"id": 3, "name": "C", "components": [{"type": "Probe"}]}
  ]})"_json));
  // Disabling A during the unload pulls B and C from among the roots to below A. The unload must
  // therefore cope with roots that stop being roots midway, and still destroy each of the three
  // once.
  e.findByName("A")->getComponent<Probe>()->on["disable"] = [](Probe& self) {
    self.engine().findByName("B")->setParent(&self.object());
    self.engine().findByName("C")->setParent(&self.object());
  };
  e.scenes().addScene("2", R"({"objects": [{"id": 1, "name": "D"}]})"_json);
  e.scenes().load("2");
  h.frames(1);
  EXPECT_EQ(h.objectNames(), std::vector<std::string>{"D"});
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(h.count(std::string(name) + ":destroy"), 1) << name;
}

TEST(ObjectTest, EndingTheEngineDestroysWhatItsDestroyHooksMake) {
  // Declared before the harness because the hooks write to it by reference while the engine is
  // being destroyed, so it has to outlive the engine.
  std::vector<std::string> destroyed;
  // Held by pointer so that the test can end the engine at a chosen point and then check what was
  // recorded.
  auto h = std::make_unique<EngineHarness>();
  for (int i = 0; i < 3; ++i) {
    Probe& p = h->probe("Maker" + std::to_string(i));
    p.startSequence(forEver(), "forEver");
    p.invoke("Fire", 5);
    p.on["destroy"] = [&destroyed](Probe& self) {
      destroyed.push_back(self.object().name());
      for (const char* name : {"Loose", "Late"}) {
        // Late becomes a child of the dying object and Loose a root of its own. Loose is active,
        // so it is created and the ending engine must destroy it too, although it was made after
        // the teardown began.
        Object* parent = std::string(name) == "Late" ? &self.object() : nullptr;
        Probe& made = self.engine().createObject(name, parent).addComponent<Probe>();
        made.startSequence(forEver(), name);
        made.on["destroy"] = [&destroyed](Probe& m) { destroyed.push_back(m.object().name()); };
      }
    };
  }
  h->frames(2);
  h.reset();  // every hook above runs inside the engine's destructor
  // The order in which the objects go is not part of the check, only how often each name appears:
  // three Makers and one Loose from each.
  std::sort(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Loose", "Loose", "Loose", "Maker0", "Maker1", "Maker2"}))
      << "made on an object being destroyed, Late is inactive and never created, so it has no onDestroy";
}

TEST(ObjectTest, LayersStayInRange) {
  EngineHarness h;
  Object& o = h.engine().createObject("O");
  o.setLayer(31);
  EXPECT_EQ(o.layer(), 31);
  o.setLayer(32);
  o.setLayer(-1);
  // Values outside the range are ignored, not clamped or wrapped: clamping -1 would have left 0
  // here, but the last valid layer, 31, stays.
  EXPECT_EQ(o.layer(), 31);
}

}  // namespace
}  // namespace platform::tests
