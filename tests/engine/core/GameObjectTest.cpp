// Objects and hierarchies: child order (the pools depend on it), reparenting, finding by path, and
// copying an object with its components and the references inside it.

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "CoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace {

using namespace engine;
using namespace coretest;
using Lines = std::vector<std::string>;

// Plain data with references, the way game components point at parts of their own object.
class Link : public Component {
public:
    Handle<GameObject> part;      // a child of the same object
    Handle<Recorder> partDriver;  // a component on that child
    Handle<GameObject> outside;   // an object that is not part of the copied tree
    float speed = 0.0f;
    std::vector<Handle<GameObject>> wheels;

    // The copy tests expect each field listed here in the copy: part, partDriver and wheels
    // pointing into it, outside and speed unchanged.
    static void Describe(TypeBuilder<Link>& t) {
        t.Field("part", &Link::part)
            .Field("partDriver", &Link::partDriver)
            .Field("outside", &Link::outside)
            .Field("speed", &Link::speed)
            .Field("wheels", &Link::wheels);
    }
};

// Called from every SetUp, but the lambda runs only when the static is first initialised, so each
// type is added once per process. The registry therefore has to keep its entries across
// World::Reset.
void RegisterTestTypes() {
    static const bool registered = [] {
        TypeRegistry::Get().Add<Recorder>("TestRecorder");
        TypeRegistry::Get().Add<Link>("TestLink");
        return true;
    }();
    (void)registered;
}

// The base SetUp goes first, so a test starts from an empty world and an empty log before its
// types are looked up.
class GameObjectTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        RegisterTestTypes();
    }
    static std::vector<std::string> ChildNames(const GameObject& go) {
        std::vector<std::string> names;
        for (int i = 0; i < go.childCount(); ++i) names.push_back(go.GetChild(i)->name);
        return names;
    }
};

// The game's pools: hand out the first inactive child by index, or grow by a copy of the prototype.
GameObject* TakeFromPool(GameObject& holder, const GameObject& prototype) {
    // Reads activeSelf, not activeInHierarchy: under an inactive holder the latter is false for
    // every child, and one already handed out would be handed out again.
    for (int i = 0; i < holder.childCount(); ++i) {
        GameObject* c = holder.GetChild(i);
        if (!c->activeSelf()) {
            // Switched on before it is returned, so the next call passes over it.
            c->SetActive(true);
            return c;
        }
    }
    return Instantiate(prototype, &holder);
}

// Switches b and d off and b on again. Switching must neither move a child to the end nor close
// the gap it leaves, or the pool's search by index would pick another object.
TEST_F(GameObjectTest, ChildOrderSurvivesActivationChanges) {
    GameObject* holder = Create("Holder");
    for (const char* n : {"a", "b", "c", "d"}) Create(n, holder);
    holder->GetChild(1)->SetActive(false);
    holder->GetChild(3)->SetActive(false);
    holder->GetChild(1)->SetActive(true);
    EXPECT_EQ(ChildNames(*holder), (Lines{"a", "b", "c", "d"}));
    for (int i = 0; i < holder->childCount(); ++i) EXPECT_EQ(holder->GetChild(i)->GetSiblingIndex(), i);
}

TEST_F(GameObjectTest, PoolReusesTheFirstInactiveChildBeforeGrowing) {
    // Kept in the template scene, where its Recorder stays silent; every line in the log below
    // comes from a copy.
    GameObject* prototype = world().templateScene().CreateObject("Shell");
    prototype->AddComponent<Recorder>();
    GameObject* holder = Create("Pool");

    GameObject* a = TakeFromPool(*holder, *prototype);
    GameObject* b = TakeFromPool(*holder, *prototype);
    GameObject* c = TakeFromPool(*holder, *prototype);
    ASSERT_EQ(holder->childCount(), 3);
    // TakeLog also empties the log, so the later comparison sees only what release and reuse
    // wrote.
    EXPECT_EQ(Only(TakeLog(), "Shell(Clone).Awake").size(), 3u);

    // Released out of order: the lowest index comes back first, whatever was released last.
    b->SetActive(false);
    a->SetActive(false);
    EXPECT_EQ(TakeFromPool(*holder, *prototype), a);
    EXPECT_EQ(TakeFromPool(*holder, *prototype), b);
    // No Awake appears here: a reused object is only enabled again, and Awake belongs to the
    // copy's creation.
    EXPECT_EQ(TakeLog(), (Lines{"Shell(Clone).OnDisable", "Shell(Clone).OnDisable", "Shell(Clone).OnEnable",
                                "Shell(Clone).OnEnable"}));

    // All three children are active again, so the search finds nothing and the pool grows: the new
    // copy gets index 3 and the others keep their places.
    GameObject* d = TakeFromPool(*holder, *prototype);
    EXPECT_EQ(holder->childCount(), 4);
    EXPECT_EQ(holder->GetChild(3), d);
    EXPECT_EQ(holder->GetChild(2), c);
    EXPECT_TRUE(d->activeInHierarchy());
}

// The parent's placement for one run. The scale is one number for all axes because a turned child
// under an unevenly scaled parent would in general be sheared, and no local position, rotation and
// scale could then give back its world placement.
struct Placement {
    const char* name;
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    float scale;
};

class SetParentTest : public GameObjectTest, public ::testing::WithParamInterface<Placement> {};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A quaternion and its negative describe the same rotation, so the dot product may come out near 1
// or near -1; the absolute value accepts both.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f); }

TEST_P(SetParentTest, WorldPlacementStaysUnlessAskedOtherwise) {
    const Placement& p = GetParam();
    GameObject* parent = Create("Parent");
    parent->transform().SetLocalPosition(p.position);
    parent->transform().SetLocalEulerAngles(p.eulerDegrees);
    parent->transform().SetLocalScale(glm::vec3(p.scale));
    // Takes index 0, so the append check below can tell the end of the list from its start.
    Create("Sibling", parent);

    GameObject* go = Create("Crate");
    const glm::vec3 position(3.0f, 1.0f, -2.0f);
    const glm::quat rotation = glm::quat(glm::radians(glm::vec3(0.0f, 30.0f, 10.0f)));
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(rotation);

    // Without a second argument the world placement is kept and the local values are worked out
    // anew. With "Moved", the parent at (10, 0, 5) and the crate at (3, 1, -2) give a local
    // position of (-7, 1, -7); with "TurnedAndScaled" the local scale has to become 0.5 for the
    // world scale to stay 1.
    go->SetParent(parent);
    EXPECT_EQ(go->parent(), parent);
    EXPECT_EQ(parent->GetChild(1), go) << "appended after the existing children";
    ExpectNear(go->transform().position(), position);
    ExpectSameRotation(go->transform().rotation(), rotation);
    ExpectNear(go->transform().lossyScale(), glm::vec3(1.0f));

    // Back at the root, local and world values are the same again, which the next step relies on
    // when it expects the local position to equal the starting one.
    go->SetParent(nullptr);
    EXPECT_EQ(go->parent(), nullptr);
    ExpectNear(go->transform().position(), position);
    ExpectSameRotation(go->transform().rotation(), rotation);

    // Keeping the local values instead moves it with the parent.
    go->SetParent(parent, false);
    // With "Moved", the kept local (3, 1, -2) now lands at (13, 1, 3) in the world.
    ExpectNear(go->transform().localPosition(), position);
    ExpectNear(go->transform().position(), parent->transform().TransformPoint(position));
}

INSTANTIATE_TEST_SUITE_P(GameObject, SetParentTest,
                         ::testing::Values(Placement{"Moved", {10, 0, 5}, {0, 0, 0}, 1.0f},
                                           Placement{"Turned", {10, 0, 5}, {0, 90, 0}, 1.0f},
                                           Placement{"TurnedAndScaled", {-4, 2, 8}, {20, -45, 0}, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameObjectTest, ReparentingUnderAnInactiveObjectSwitchesTheChildOff) {
    GameObject* sleeping = Create("Sleeping");
    sleeping->SetActive(false);
    GameObject* go = Create("A");
    go->AddComponent<Recorder>();
    // Drops the Awake and OnEnable written when the Recorder was added, leaving only what
    // reparenting causes.
    TakeLog();

    // The object's own active flag is not touched; the inactive parent alone takes it out of the
    // active hierarchy, which is why leaving that parent brings it back without a SetActive call.
    go->SetParent(sleeping);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(TakeLog(), (Lines{"A.OnDisable"}));
    go->SetParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(TakeLog(), (Lines{"A.OnEnable"}));
}

TEST_F(GameObjectTest, ObjectCannotBecomeAChildOfItsOwnDescendant) {
    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root);
    // Opened before the call it watches, so the error logged by the refused SetParent is caught.
    LogCapture capture;
    // Accepting this would make a ring of Root and Child, and a walk up the parents would never
    // reach an end. The refusal must leave both existing links as they were.
    root->SetParent(child);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(child->parent(), root);
    EXPECT_TRUE(capture.Contains("descendant", LogLevel::Error));
}

// Our own mistakes stop a Debug or sanitizer build at the spot, naming what broke; release builds
// leave the checks out.
TEST_F(GameObjectTest, AChildIndexPastTheListOrAnEmptyHandleDereferencedIsCaughtByAnAssert) {
#ifdef STOMPOLIS_ASSERTS_ON
    // In this style the death test's child process runs the test again from its start up to the
    // EXPECT_DEATH statement, so the setup above each one has to be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject* root = Create("Root");
    Create("Only", root);
    // The one valid index passes, so the deaths below come from the index itself and not from
    // GetChild failing on this object.
    EXPECT_EQ(root->GetChild(0)->name, "Only");
    EXPECT_DEATH(root->GetChild(1), "GetChild: index outside the child list");
    EXPECT_DEATH(root->GetChild(-1), "GetChild: index outside the child list");
    Handle<GameObject> gone(Create("Gone"));
    // The handle is not cleared by hand: it has to read as empty by itself once the object is
    // destroyed, here after one step.
    Destroy(gone.Get());
    Steps(1);
    EXPECT_DEATH((void)gone->name, "an empty handle was dereferenced");
#else
    GTEST_SKIP() << "asserts are off in this build";
#endif
}

struct PathCase {
    const char* path;
    const char* found;  // name of the object found, nullptr for none; an empty path names the object itself
};

class FindChildTest : public GameObjectTest, public ::testing::WithParamInterface<PathCase> {};

// The tree is Rex with children Body and Head; Body holds another Head, with Jaw under it, and
// Tail. "Jaw" alone finds nothing because it is not a direct child of Rex, and "Body/Jaw" fails
// because a level is skipped.
TEST_P(FindChildTest, FindsDescendantsBySlashSeparatedPath) {
    GameObject* rex = Create("Rex");
    GameObject* body = Create("Body", rex);
    GameObject* head = Create("Head", body);
    Create("Jaw", head);
    // Inactive on purpose: a path lookup has to find objects that are switched off too.
    Create("Tail", body)->SetActive(false);
    Create("Head", rex);  // same name as a deeper object: a path names one level at a time

    GameObject* found = rex->FindChild(GetParam().path);
    if (GetParam().found == nullptr) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, GetParam().found);
        // Both Head objects pass the name check, so only comparing pointers shows that the deeper
        // one was found.
        if (std::string(GetParam().path) == "Body/Head") {
            EXPECT_EQ(found, head);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GameObject, FindChildTest,
                         ::testing::Values(PathCase{"Body", "Body"}, PathCase{"Body/Head", "Head"},
                                           PathCase{"Body/Head/Jaw", "Jaw"}, PathCase{"Body/Tail", "Tail"},
                                           PathCase{"Jaw", nullptr}, PathCase{"Body/Jaw", nullptr},
                                           PathCase{"Body/Head/Jaw/Tooth", nullptr}, PathCase{"", "Rex"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "Body/Head/Jaw" becomes "Body_Head_Jaw".
                             std::string n = info.param.path;
                             for (auto& ch : n)
                                 if (ch == '/') ch = '_';
                             return n.empty() ? std::string("Empty") : n;
                         });

class InstantiateTest : public GameObjectTest {
protected:
    // A template like the game's vehicles: a driver on a part, a link naming its parts, an inactive piece.
    void SetUp() override {
        GameObjectTest::SetUp();
        // Lives in the active scene, outside the template's tree, so a copy has nothing of its own
        // to put in its place.
        outside_ = Create("Street");
        Scene& store = world().templateScene();
        proto_ = store.CreateObject("Truck");
        // The tag, layer and placement are set to distinctive values, so a copy that left one out
        // would fail its check.
        proto_->tag = "Vehicle";
        proto_->layer = 3;
        proto_->transform().SetLocalPosition({1, 2, 3});
        proto_->transform().SetLocalEulerAngles({0, 90, 0});
        proto_->transform().SetLocalScale(glm::vec3(2.0f));
        proto_->AddComponent<Recorder>();
        link_ = proto_->AddComponent<Link>();

        GameObject* cab = store.CreateObject("Cab");
        cab->SetParent(proto_, false);
        GameObject* driver = store.CreateObject("Driver");
        driver->SetParent(cab, false);
        driver->transform().SetLocalPosition({0, 1, 0});
        auto* driverRec = driver->AddComponent<Recorder>();
        // A disabled component on an active object, unlike the siren below, which is an inactive
        // object with an enabled component. The copy treats them differently: the driver still
        // gets Awake but no OnEnable, the siren gets neither.
        driverRec->SetEnabled(false);
        GameObject* siren = store.CreateObject("Siren");
        siren->SetParent(proto_, false);
        siren->SetActive(false);
        siren->AddComponent<Recorder>();
        for (const char* w : {"WheelL", "WheelR"}) {
            GameObject* wheel = store.CreateObject(w);
            wheel->SetParent(proto_, false);
            link_->wheels.emplace_back(wheel);
        }

        // Linked last, when the driver and its Recorder exist.
        link_->part = driver;
        link_->partDriver = driverRec;
        link_->outside = outside_;
        link_->speed = 4.5f;
    }

    // Plain pointers to objects the world owns; they are good until TearDown resets it.
    GameObject* outside_ = nullptr;
    GameObject* proto_ = nullptr;
    Link* link_ = nullptr;
};

// The log was cleared before SetUp built the template, so an empty log covers adding the
// components as well as the two steps.
TEST_F(InstantiateTest, TemplateInTheStoreNeverRuns) {
    Steps(2);
    EXPECT_EQ(TakeLog(), Lines{});
    EXPECT_FALSE(proto_->activeInHierarchy());
}

TEST_F(InstantiateTest, CopyHasTheSamePlacementTagAndFlags) {
    GameObject* copy = Instantiate(*proto_);
    ASSERT_NE(copy, proto_);
    EXPECT_EQ(copy->scene(), &scene());
    EXPECT_EQ(copy->name, "Truck(Clone)");  // the name the long-necked dinosaur rule reads
    EXPECT_EQ(copy->tag, "Vehicle");
    EXPECT_EQ(copy->layer, 3);
    ExpectNear(copy->transform().localPosition(), {1, 2, 3});
    ExpectSameRotation(copy->transform().localRotation(), proto_->transform().localRotation());
    ExpectNear(copy->transform().localScale(), glm::vec3(2.0f));
    // Only the root gets "(Clone)" added to its name; the children keep theirs and their order, so
    // paths such as "Cab/Driver" work in the copy as in the template.
    EXPECT_EQ(ChildNames(*copy), ChildNames(*proto_));
    ExpectNear(copy->FindChild("Cab/Driver")->transform().localPosition(), {0, 1, 0});

    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(copy->FindChild("Siren")->activeSelf());
    EXPECT_FALSE(copy->FindChild("Cab/Driver")->GetComponent<Recorder>()->enabled());
    // The copy wakes as a new object; its inactive piece and its disabled driver stay quiet.
    EXPECT_EQ(TakeLog(), (Lines{"Truck(Clone).Awake", "Truck(Clone).OnEnable", "Driver.Awake"}));
}

// Two copies are made so that a reference in the second that led into the first, or back to the
// template, would show.
TEST_F(InstantiateTest, ReferencesIntoTheCopiedTreePointIntoTheCopy) {
    GameObject* first = Instantiate(*proto_);
    GameObject* second = Instantiate(*proto_);
    for (GameObject* copy : {first, second}) {
        const Link* link = copy->GetComponent<Link>();
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link, link_);
        GameObject* driver = copy->FindChild("Cab/Driver");
        EXPECT_EQ(link->part.Get(), driver);
        // A component handle is carried over to the matching component on the copied driver, not
        // just to the copied object.
        EXPECT_EQ(link->partDriver.Get(), driver->GetComponent<Recorder>());
        ASSERT_EQ(link->wheels.size(), 2u);
        EXPECT_EQ(link->wheels[0].Get(), copy->FindChild("WheelL"));
        EXPECT_EQ(link->wheels[1].Get(), copy->FindChild("WheelR"));
        EXPECT_EQ(link->outside.Get(), outside_) << "references out of the tree are kept";
        EXPECT_FLOAT_EQ(link->speed, 4.5f);
    }
    EXPECT_EQ(link_->part.Get(), proto_->FindChild("Cab/Driver")) << "the template is left as it was";
}

TEST_F(InstantiateTest, CopyGoesUnderTheGivenParentOrAtTheGivenPlace) {
    GameObject* parking = Create("Parking");
    parking->transform().SetLocalPosition({100, 0, 0});
    Create("Existing", parking);

    GameObject* parked = Instantiate(*proto_, parking);
    EXPECT_EQ(parked->parent(), parking);
    EXPECT_EQ(parking->GetChild(1), parked);
    // The template's local position (1, 2, 3) is kept under the parent at (100, 0, 0), which gives
    // (101, 2, 3) in the world.
    ExpectNear(parked->transform().position(), {101, 2, 3});

    const glm::quat facing = glm::quat(glm::radians(glm::vec3(0, 180, 0)));
    // The given position and rotation replace the template's own (1, 2, 3) and quarter turn rather
    // than adding to them.
    GameObject* placed = world().Instantiate(*proto_, {5, 0, 7}, facing);
    EXPECT_EQ(placed->parent(), nullptr);
    ExpectNear(placed->transform().position(), {5, 0, 7});
    ExpectSameRotation(placed->transform().rotation(), facing);
}

}  // namespace

// Component lookups remember each concrete type's answer: the remembered answer must be the cast's
// own, for the type itself, a base, an interface beside the component base (a pointer adjustment)
// and an unrelated type, the first time and every time after.
namespace {
namespace lookup {
class Touch {
public:
    virtual ~Touch() = default;
    int touches = 0;
};
class Plain : public Component {};
// Touch is the second base, so a pointer to it differs from the pointer to the whole object, and a
// lookup has to adjust the address.
class Sensor : public Behaviour, public Touch {
public:
    double reading = 0.0;  // room, so the Touch part sits away from the object's start
};
class HeatSensor : public Sensor {};
class Unrelated {
public:
    virtual ~Unrelated() = default;
};
}  // namespace lookup

// Uses no fixture, so it resets the world itself at both ends.
TEST(ComponentLookup, FindsWhatADynamicCastFindsEveryTime) {
    World::Reset();
    GameObject* go = World::Get().activeScene().CreateObject("Probe");
    auto* plain = go->AddComponent<lookup::Plain>();
    auto* heat = go->AddComponent<lookup::HeatSensor>();
    // Checks the test's own premise: if both addresses were equal, a lookup that forgot the
    // adjustment would still pass.
    ASSERT_NE(static_cast<void*>(static_cast<lookup::Touch*>(heat)), static_cast<void*>(heat));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<lookup::Plain>(), plain);
        EXPECT_EQ(go->GetComponent<lookup::Sensor>(), heat);
        EXPECT_EQ(go->GetComponent<lookup::HeatSensor>(), heat);
        EXPECT_EQ(go->GetComponent<lookup::Touch>(), static_cast<lookup::Touch*>(heat));
        // Plain was added first but derives straight from Component, so the search has to pass
        // over it and return the sensor.
        EXPECT_EQ(go->GetComponent<Behaviour>(), heat);
        // Takes both components through each cast, so a null answer for Plain and an adjusted
        // pointer for HeatSensor are both asked for again in every round.
        for (Component* c : {static_cast<Component*>(plain), static_cast<Component*>(heat)}) {
            EXPECT_EQ(ComponentCast<lookup::Touch>(c), dynamic_cast<lookup::Touch*>(c));
            EXPECT_EQ(ComponentCast<lookup::Sensor>(c), dynamic_cast<lookup::Sensor*>(c));
            EXPECT_EQ(ComponentCast<lookup::Unrelated>(c), nullptr);
        }
        std::vector<lookup::Touch*> touches;
        go->GetComponentsInChildren(touches);
        // The probe has no children, so the one result comes from the object itself, which the
        // search includes. The braces convert heat to a Touch pointer, so the adjusted address is
        // compared.
        EXPECT_EQ(touches, std::vector<lookup::Touch*>{heat});
    }
    World::Reset();
}

}  // namespace
