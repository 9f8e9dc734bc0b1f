/*
 * Feeds SceneLoader JSON text and temporary files, then inspects the objects, bound references and
 * messages that come out. A scene from BuildScene stays outside the world until it is handed over,
 * so its data can be examined before any lifecycle call has run. Templates live in the world's
 * template scene instead, and the loader caches pointers into it, which is why the fixture resets
 * the world around each test. A fault inside a readable file is collected in loader.errors() and
 * loading goes on; a file that cannot be used at all gives null and a reason in the error string.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "tests/engine/scene/SceneTestSupport.hpp"

namespace scene_test {
// The order is part of the data format, because a scene may store a unit by its number: "unit": 1
// means Car.
enum class Unit { People, Car, Tank };
}  // namespace scene_test

// Supplies the text a scene file uses for a Unit. It has to come before Probe describes its unit
// field, since a specialisation must be declared before the first use that would instantiate the
// general template.
template <>
struct engine::EnumNames<scene_test::Unit> {
    static constexpr bool known = true;
    // Entry i names the enumerator whose value is i, so this array must change together with Unit.
    // Tank has the value 2 and is the entry at index 2.
    static constexpr std::array<std::string_view, 3> names{"People", "Car", "Tank"};
};

namespace scene_test {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Json;
using engine::Scene;
using engine::SceneLoader;
using engine::World;

// A plain component for references to point at.
class Marker : public engine::Component {
public:
    int value = 0;
    // The string is the key looked for in the component's JSON, and the member pointer says where
    // the value goes: {"type": "Marker", "value": 9} ends with value at 9.
    static void Describe(engine::TypeBuilder<Marker>& t) { t.Field("value", &Marker::value); }
};

// A record nested inside a component. It is not registered as a type of its own, and faults in it
// are reported with a dotted path such as wave.count. Its handle makes the binding of references
// reach into records and into arrays of records.
struct Wave {
    int count = 0;
    float delay = 0.0f;
    Handle<GameObject> spawnPoint;
    static void Describe(engine::RecordBuilder<Wave>& r) {
        r.Field("count", &Wave::count).Field("delay", &Wave::delay).Field("spawnPoint", &Wave::spawnPoint);
    }
};

// One field of each kind the loader must bind, plus lifecycle counters.
class Probe : public engine::Behaviour {
public:
    int count = 0;
    // This default and the "none" of label differ from zero and empty, so a test can tell a field
    // that was left alone from one that was cleared.
    float speed = 1.5f;
    bool armed = false;
    std::string label = "none";
    glm::vec3 offset{0.0f};
    Unit unit = Unit::People;
    std::vector<int> steps;
    Wave wave;
    std::vector<Wave> waves;
    Handle<GameObject> target;
    Handle<Marker> marker;
    // Set from a template's name rather than from a reference to an object in the scene. It tests
    // as false while no template is set.
    engine::Template spawn;

    // The counters are not listed in Describe, so a scene file cannot set them and they show only
    // what the lifecycle calls did.
    int awakeCalls = 0;
    int enableCalls = 0;
    void Awake() override { ++awakeCalls; }
    void OnEnable() override { ++enableCalls; }

    // These names are also what error messages quote, as in field 'count', so renaming one changes
    // both the file format and the expected messages below.
    static void Describe(engine::TypeBuilder<Probe>& t) {
        t.Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("armed", &Probe::armed)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("unit", &Probe::unit)
            .Field("steps", &Probe::steps)
            .Field("wave", &Probe::wave)
            .Field("waves", &Probe::waves)
            .Field("target", &Probe::target)
            .Field("marker", &Probe::marker)
            .Field("spawn", &Probe::spawn);
    }
};

// The registry outlives a single test while the fixture calls this before each one, so only the
// first call adds anything. Looking for Probe is enough because both types are added together.
void RegisterTestTypes() {
    auto& registry = engine::TypeRegistry::Get();
    if (registry.Find("Probe") != nullptr) return;  // re-adding would free the TypeInfo live components use
    registry.Add<Probe>("Probe");
    registry.Add<Marker>("Marker");
}

// Takes null so that the result of a failed FindChild can be passed straight in. Null comes back
// both for a missing object and for an object without a Probe.
Probe* ProbeOf(const GameObject* go) { return go != nullptr ? go->GetComponent<Probe>() : nullptr; }

// Gives null for an index past the end instead of reading outside the vector. The scene keeps
// ownership, so the pointer must not be used after the scene is destroyed.
GameObject* Root(const Scene& s, size_t i) { return i < s.roots().size() ? s.roots()[i].get() : nullptr; }

// Looks at direct children only and keeps their stored order, so one comparison checks the names,
// their number and their order.
std::vector<std::string> ChildNames(const GameObject& go) {
    std::vector<std::string> names;
    for (const auto& c : go.children()) names.push_back(c->name);
    return names;
}

// The tolerance is absolute, 1e-5 on each axis. It absorbs the rounding of a vector turned by a
// quaternion that came from degrees or from eight written digits.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// googletest makes a new fixture object for each test, so cached templates and collected errors do
// not pass from one test to the next through the loader.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        RegisterTestTypes();
    }
    // Runs before the fixture's members are destroyed, so the world lets go of its objects while
    // the loader and the content directory still exist.
    void TearDown() override { World::Reset(); }

    // Builds from text without writing a scene file; the path is only the label found in messages
    // and in scene->path(). Json::parse throws on malformed text, so the text itself must be valid
    // JSON. A failed build is recorded as a test failure but null is still returned, so callers
    // need their own ASSERT before using the scene.
    std::unique_ptr<Scene> Build(std::string_view text) {
        std::string error;
        auto scene = loader.BuildScene(Json::parse(text), "scenes/Test.json", -1, error);
        EXPECT_NE(scene, nullptr) << error;
        return scene;
    }
    void Write(const std::string& relative, std::string_view text) { WriteFile(dir.path(), relative, text); }
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : loader.errors()) all += e + "\n";
        return all;
    }

    engine::LogCapture log;
    TempDir dir;
    // Must stay below dir. Members are initialised in the order they are declared, and this one
    // reads dir.path(); they are destroyed in reverse, so the directory also outlasts the loader.
    SceneLoader loader{dir.path()};
};

TEST_F(SceneLoaderTest, SceneKeepsFieldsHierarchyOrderAndTransforms) {
    // The children are listed as C, A, B and the steps as 3, 1, 2, so sorting them anywhere on the
    // way would show. The last object has no keys at all and must still become a root.
    auto scene = Build(R"json({"scene": "Test", "objects": [
      {"name": "Level", "tag": "Respawn", "layer": 5,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [
         {"type": "Probe", "count": 42, "speed": 0.25, "armed": true, "label": "boss", "offset": [0.5, -1, 4],
          "unit": "Tank", "steps": [3, 1, 2], "wave": {"count": 12, "delay": 2.5},
          "waves": [{"count": 1}, {"count": 2, "delay": 0.5}]},
         {"type": "Marker", "value": 9}],
       "children": [
         {"name": "C", "transform": {"rotation": {"x": 0, "y": 0, "z": 0.70710678, "w": 0.70710678}}},
         {"name": "A", "active": false, "children": [{"name": "Deep"}]},
         {"name": "B"}]},
      {"name": "Second", "components": [{"type": "Probe", "unit": 1}]},
      {}
    ]})json");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    EXPECT_EQ(scene->name(), "Test");
    EXPECT_EQ(scene->path(), "scenes/Test.json");
    // BuildScene only constructs the scene. Going live is a separate step, taken when the scene is
    // handed to the world.
    EXPECT_FALSE(scene->live());
    ASSERT_EQ(scene->roots().size(), 3u);

    GameObject* level = Root(*scene, 0);
    EXPECT_EQ(level->name, "Level");
    EXPECT_EQ(level->tag, "Respawn");
    EXPECT_EQ(level->layer, 5);
    ExpectNear(level->transform().localPosition(), {1, 2, 3});
    ExpectNear(level->transform().localRotation() * glm::vec3(0, 0, 1), {1, 0, 0});  // 90 degrees about y
    ExpectNear(level->transform().localScale(), {2, 2, 2});
    EXPECT_EQ(ChildNames(*level), (std::vector<std::string>{"C", "A", "B"}));
    // A rotation given with x, y, z and w is a quaternion, while three numbers in an array are
    // degrees. With z and w both 0.7071 it is a quarter turn about z, which carries the x axis
    // onto y.
    ExpectNear(level->GetChild(0)->transform().localRotation() * glm::vec3(1, 0, 0), {0, 1, 0});
    EXPECT_FALSE(level->GetChild(1)->activeSelf());
    EXPECT_TRUE(level->GetChild(2)->activeSelf());
    // A is inactive, yet the lookup still goes through it to reach Deep.
    ASSERT_NE(level->FindChild("A/Deep"), nullptr);
    EXPECT_EQ(level->FindChild("A/Deep")->parent(), level->GetChild(1));
    EXPECT_EQ(level->FindChild("A/Deep")->scene(), scene.get());

    const Probe* p = ProbeOf(level);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject(), level);
    EXPECT_EQ(p->count, 42);
    EXPECT_FLOAT_EQ(p->speed, 0.25f);
    EXPECT_TRUE(p->armed);
    EXPECT_EQ(p->label, "boss");
    ExpectNear(p->offset, {0.5f, -1.0f, 4.0f});
    EXPECT_EQ(p->unit, Unit::Tank);
    EXPECT_EQ(p->steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->wave.count, 12);
    EXPECT_FLOAT_EQ(p->wave.delay, 2.5f);
    ASSERT_EQ(p->waves.size(), 2u);
    EXPECT_EQ(p->waves[0].count, 1);
    // The first record gives no delay and the second gives 0.5. A new array element starts from
    // Wave's own defaults, so the first one holds 0.
    EXPECT_FLOAT_EQ(p->waves[0].delay, 0.0f);
    EXPECT_FLOAT_EQ(p->waves[1].delay, 0.5f);
    // The count covers Probe and Marker; the transform is not part of this list.
    ASSERT_EQ(level->components().size(), 2u);
    EXPECT_EQ(level->GetComponent<Marker>()->value, 9);

    // Unset fields keep the defaults the code gives them; an enum also reads from its number.
    const Probe* second = ProbeOf(Root(*scene, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->unit, Unit::Car);
    EXPECT_EQ(second->count, 0);
    EXPECT_FLOAT_EQ(second->speed, 1.5f);
    EXPECT_EQ(second->label, "none");
    // The third node is {}, and an object without a name gets this one.
    EXPECT_EQ(Root(*scene, 2)->name, "GameObject");

    // Nothing ran: the scene is not live.
    EXPECT_FALSE(level->activeInHierarchy());
    EXPECT_EQ(p->awakeCalls, 0);
    EXPECT_EQ(p->enableCalls, 0);
}

TEST_F(SceneLoaderTest, ReferencesBindByIdAndPathOnceEveryObjectExists) {
    // Every reference here points forwards or sideways, so binding must wait for the whole file.
    auto scene = Build(R"json({"scene": "Test", "objects": [
      {"name": "Player", "id": "player", "components": [{"type": "Probe",
          "target": {"ref": "city/Block/Tower"}, "marker": {"ref": "hud"},
          "wave": {"spawnPoint": {"ref": "city"}},
          "waves": [{"spawnPoint": {"ref": "player"}}, {"spawnPoint": {"ref": "city/Block"}}]}]},
      {"name": "City", "id": "city", "children": [{"name": "Block", "children": [{"name": "Tower"}]}]},
      {"name": "HUD", "id": "hud", "components": [{"type": "Probe", "target": null}, {"type": "Marker", "value": 3}]}
    ]})json");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    GameObject* player = Root(*scene, 0);
    GameObject* city = Root(*scene, 1);
    GameObject* hud = Root(*scene, 2);
    const Probe* p = ProbeOf(player);
    ASSERT_NE(p, nullptr);
    // A reference starts with an id, and what follows the first slash is a path of child names
    // below that object. Here city is the id of the object named City, and Block/Tower is looked
    // up under it.
    EXPECT_EQ(p->target.Get(), city->FindChild("Block/Tower"));
    // The reference names an object, but the field wants a component, so binding goes on to find
    // the Marker on that object.
    EXPECT_EQ(p->marker.Get(), hud->GetComponent<Marker>());
    EXPECT_EQ(p->marker->value, 3);
    EXPECT_EQ(p->wave.spawnPoint.Get(), city);
    ASSERT_EQ(p->waves.size(), 2u);
    // An object may refer to itself. This one is also inside an array of records, so binding has
    // to visit the elements one by one.
    EXPECT_EQ(p->waves[0].spawnPoint.Get(), player);
    EXPECT_EQ(p->waves[1].spawnPoint.Get(), city->FindChild("Block"));
    // An explicit null is a valid value: it leaves the handle empty and adds no error.
    EXPECT_TRUE(ProbeOf(hud)->target.IsNull());
}

// A car whose parts refer to each other, and to another template by name.
constexpr std::string_view CAR_TEMPLATE = R"json({"name": "Car", "id": "car", "tag": "Vehicle",
  "components": [{"type": "Probe", "count": 4, "target": {"ref": "car/Body/Head"}, "marker": {"ref": "body"},
                  "spawn": "wreck"}],
  "children": [
    {"name": "Body", "id": "body",
     "components": [{"type": "Marker", "value": 1}, {"type": "Probe", "target": {"ref": "car"}}],
     "children": [{"name": "Head"}]},
    {"name": "Wheels"}]})json";

// References inside a template have to be moved over to the new objects when a copy is made. If
// they stayed on the prototype, two cars would share one Head and one Marker, and a change made
// through one car would reach the other.
TEST_F(SceneLoaderTest, TemplateCopiesReferToThemselvesNotThePrototype) {
    Write("templates/car.json", CAR_TEMPLATE);
    // Has to exist before car is loaded, because the spawn field of car names it and a name
    // without a file is reported as an error.
    Write("templates/wreck.json", R"json({"name": "Wreck"})json");

    std::string error;
    GameObject* proto = loader.GetTemplate("car", error);
    ASSERT_NE(proto, nullptr) << error;
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    EXPECT_EQ(proto->scene(), &World::Get().templateScene());
    // Asking again gives the same pointer, so a template has one prototype however often it is
    // requested.
    EXPECT_EQ(loader.GetTemplate("car", error), proto);
    GameObject* wreck = loader.GetTemplate("wreck", error);
    ASSERT_NE(wreck, nullptr) << error;
    // The references in the prototype itself are bound too, and stay inside the prototype.
    EXPECT_EQ(ProbeOf(proto)->target.Get(), proto->FindChild("Body/Head"));

    // Copies made in code.
    GameObject* first = World::Get().Instantiate(*proto);
    GameObject* second = World::Get().Instantiate(*proto);
    // Two copies are checked because a single one could not show that copies are kept apart from
    // each other.
    for (GameObject* copy : {first, second}) {
        const Probe* p = ProbeOf(copy);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->target.Get(), copy->FindChild("Body/Head"));
        EXPECT_EQ(p->marker.Get(), copy->FindChild("Body")->GetComponent<Marker>());
        EXPECT_EQ(ProbeOf(copy->FindChild("Body"))->target.Get(), copy);
        EXPECT_EQ(p->spawn.get(), wreck);  // a template stays the template in every copy
        // Awake has already run when Instantiate returns; no Step is needed for a copy made in
        // code.
        EXPECT_EQ(p->awakeCalls, 1);
    }
    // The prototype sits in the template scene, where the lifecycle calls do not run, so making
    // copies leaves its counter at zero.
    EXPECT_EQ(ProbeOf(proto)->awakeCalls, 0);

    // Copies made by a scene file, with overrides, extra children and extra components.
    auto scene = Build(R"json({"scene": "Test", "objects": [
      {"template": "car", "id": "red", "transform": {"position": [10, 0, 0]},
       "overrides": [{"path": "", "tag": "Enemy"},
                     {"path": "Body", "component": "Marker", "fields": {"value": 7}},
                     {"path": "Body/Head", "active": false, "transform": {"scale": [3, 3, 3]}},
                     {"component": "Probe", "fields": {"count": 9, "target": {"ref": "blue"}}}],
       "children": [{"name": "Trailer"}],
       "components": [{"type": "Marker", "value": 5}]},
      {"template": "car", "name": "BlueCar", "id": "blue", "layer": 2},
      {"name": "Spawner", "components": [{"type": "Probe", "target": {"ref": "red/Body"}, "spawn": {"template": "car"}}]}
    ]})json");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    GameObject* red = Root(*scene, 0);
    GameObject* blue = Root(*scene, 1);

    // An instance without a name of its own keeps the name from the template, while BlueCar below
    // replaces it.
    EXPECT_EQ(red->name, "Car");
    EXPECT_EQ(red->tag, "Enemy");
    ExpectNear(red->transform().localPosition(), {10, 0, 0});
    // Children given on the instance are added after those that came from the template.
    EXPECT_EQ(ChildNames(*red), (std::vector<std::string>{"Body", "Wheels", "Trailer"}));
    // The template's root has only a Probe, so the Marker listed on the instance is added as a
    // second component. It is separate from the Marker on Body, which an override changes to 7.
    ASSERT_EQ(red->components().size(), 2u);
    EXPECT_EQ(red->GetComponent<Marker>()->value, 5);
    EXPECT_EQ(ProbeOf(red)->count, 9);
    // An override may point outside the copy. It replaces the template's own reference to
    // car/Body/Head with the object whose id is blue, which comes later in the file.
    EXPECT_EQ(ProbeOf(red)->target.Get(), blue);
    EXPECT_EQ(red->FindChild("Body")->GetComponent<Marker>()->value, 7);
    EXPECT_FALSE(red->FindChild("Body/Head")->activeSelf());
    ExpectNear(red->FindChild("Body/Head")->transform().localScale(), {3, 3, 3});
    // Inside the template this reference reads car. The instance has the id red, and the reference
    // still lands on the root of this copy.
    EXPECT_EQ(ProbeOf(red->FindChild("Body"))->target.Get(), red);

    EXPECT_EQ(blue->name, "BlueCar");
    EXPECT_EQ(blue->tag, "Vehicle");
    EXPECT_EQ(blue->layer, 2);
    // Blue comes from the same prototype and has no overrides, so this and the checks after it
    // would catch a value that leaked over from red.
    EXPECT_EQ(ProbeOf(blue)->count, 4);
    EXPECT_EQ(ProbeOf(blue)->target.Get(), blue->FindChild("Body/Head"));
    EXPECT_EQ(ProbeOf(blue)->marker.Get(), blue->FindChild("Body")->GetComponent<Marker>());
    EXPECT_EQ(blue->FindChild("Body")->GetComponent<Marker>()->value, 1);
    EXPECT_TRUE(blue->FindChild("Body/Head")->activeSelf());
    EXPECT_EQ(ProbeOf(blue->FindChild("Body"))->target.Get(), blue);

    const Probe* spawner = ProbeOf(Root(*scene, 2));
    // The id belongs to the instance, and the rest of the reference walks through children that
    // the template supplied.
    EXPECT_EQ(spawner->target.Get(), red->FindChild("Body"));
    // A template field accepts {"template": "car"} as well as the plain name used in the car file.
    // Both give the cached prototype.
    EXPECT_EQ(spawner->spawn.get(), proto);

    // The overrides changed the copies only.
    EXPECT_EQ(proto->tag, "Vehicle");
    EXPECT_EQ(ProbeOf(proto)->count, 4);
    EXPECT_EQ(proto->FindChild("Body")->GetComponent<Marker>()->value, 1);
    EXPECT_TRUE(proto->FindChild("Body/Head")->activeSelf());
    // Trailer was added to red alone, so the prototype still has Body and Wheels.
    EXPECT_EQ(proto->childCount(), 2);
}

TEST_F(SceneLoaderTest, TemplatesAddedFromJsonAreUsedByScenes) {
    std::string error;
    // No ghost file is ever written, so the scene built next can only find this template through
    // what AddTemplate stored.
    GameObject* ghost = loader.AddTemplate(
        "ghost", Json::parse(R"json({"name": "Ghost", "components": [{"type": "Probe", "label": "boo"}]})json"), error);
    ASSERT_NE(ghost, nullptr) << error;
    EXPECT_EQ(ghost->scene(), &World::Get().templateScene());
    auto scene = Build(R"json({"scene": "Test", "objects": [{"template": "ghost"}]})json");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Root(*scene, 0)->name, "Ghost");
    EXPECT_EQ(ProbeOf(Root(*scene, 0))->label, "boo");

    // A template has to be one object, so a JSON array is refused. The message names the template
    // because there is no file to name.
    EXPECT_EQ(loader.AddTemplate("bad", Json::parse("[1, 2]"), error), nullptr);
    EXPECT_NE(error.find("template 'bad'"), std::string::npos) << error;
    // The JSON is usable here and the name is not: a name that climbs out of the templates
    // directory is refused.
    EXPECT_EQ(loader.AddTemplate("../escape", Json::parse("{}"), error), nullptr);
}

// The cache holds pointers to objects in the world's template scene. A reset destroys those
// objects, so a loader that kept answering from its cache would hand out dangling pointers. The
// pointer in before must not be followed after the reset either.
TEST_F(SceneLoaderTest, CachedTemplatesAreReloadedAfterWorldReset) {
    Write("templates/wreck.json", R"json({"name": "Wreck"})json");
    std::string error;
    GameObject* before = loader.GetTemplate("wreck", error);
    ASSERT_NE(before, nullptr) << error;
    // The cache answers without the file...
    std::filesystem::remove(dir.path() / "templates/wreck.json");
    EXPECT_EQ(loader.GetTemplate("wreck", error), before);

    // ...until the store it points into is gone: then the file is needed again.
    World::Reset();
    EXPECT_EQ(loader.GetTemplate("wreck", error), nullptr);
    EXPECT_NE(error.find("templates/wreck.json"), std::string::npos) << error;

    Write("templates/wreck.json", R"json({"name": "Wreck"})json");
    GameObject* after = loader.GetTemplate("wreck", error);
    ASSERT_NE(after, nullptr) << error;
    // The new pointer is checked by its scene and name, not by being different from the old one,
    // since a new object may well get the address of a freed one.
    EXPECT_EQ(after->scene(), &World::Get().templateScene());
    EXPECT_EQ(after->name, "Wreck");
}

// ---- non-fatal errors ----

struct BadInput {
    const char* what;
    const char* nodes;                  // placed under /Root after the good child
    std::vector<std::string> mentions;  // all in the one error line
    // For rows that need more than the checks shared by all of them. The default lets the other
    // rows leave it out, and an empty function is skipped.
    std::function<void(const GameObject& root)> check = nullptr;
};

// Every Probe these inputs give to an object "A" has only bad fields besides label, so all the others
// must still hold their defaults.
void ExpectProbeDefaults(const Probe& p) {
    // The one good value beside the fault: it shows that a bad field did not stop the others in
    // the same component from being read.
    EXPECT_EQ(p.label, "kept");
    EXPECT_EQ(p.count, 0);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.unit, Unit::People);
    EXPECT_TRUE(p.steps.empty());
    EXPECT_EQ(p.wave.count, 0);
    EXPECT_TRUE(p.target.IsNull());
    EXPECT_TRUE(p.marker.IsNull());
    EXPECT_FALSE(p.spawn);
}

TEST_F(SceneLoaderTest, EachProblemIsReportedWithItsPlaceAndTheRestLoads) {
    // The steps of Lid hold 5 rather than the empty default, so a failed override that cleared the
    // array would be noticed.
    Write("templates/crate.json", R"json({"name": "Crate", "children": [
      {"name": "Lid", "components": [{"type": "Probe", "label": "kept", "steps": [5]}]}]})json");

    // A row must hold exactly one fault, since the loop below demands exactly one message. Indexes
    // in the messages count from zero over the whole list: the stray 42 is children[1] because
    // Good is children[0].
    const std::vector<BadInput> cases = {
        {"unknown node key", R"([{"name": "A", "colour": "red"}])", {"object /Root/A", "colour"}},
        {"bad layer", R"([{"name": "A", "layer": "ui"}])", {"object /Root/A", "layer"}},
        {"bad transform keeps the old value",
         R"([{"name": "A", "transform": {"position": [1, 2]}}])",
         {"object /Root/A", "transform.position"},
         [](const GameObject& root) {
             // A position of two numbers is refused as a whole. The object stays at 0, 0, 0 and
             // does not move to 1, 2, 0.
             ExpectNear(root.FindChild("A")->transform().localPosition(), {0, 0, 0});
         }},
        {"unknown transform key",
         R"([{"name": "A", "transform": {"size": [1, 2, 3]}}])",
         {"object /Root/A", "transform.size"}},
        {"node that is not an object", R"([42])", {"object /Root", "children[1]", "42"}},
        {"unknown component type",
         R"([{"name": "A", "components": [{"type": "Jetpack"}]}])",
         {"object /Root/A", "Jetpack"}},
        {"component without a type",
         R"([{"name": "A", "components": [{"count": 1}]}])",
         {"object /Root/A", "components[0]", "type"}},
        {"enabled on a plain component",
         R"([{"name": "A", "components": [{"type": "Marker", "enabled": false}]}])",
         {"object /Root/A", "Marker", "enabled"}},
        {"unknown field",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "speeed": 2}]}])",
         {"object /Root/A", "Probe", "field 'speeed'"}},
        {"bad value",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "count": "many"}]}])",
         {"object /Root/A", "Probe", "field 'count'", "many"}},
        {"bad array element",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "steps": [1, "two", 3]}]}])",
         {"object /Root/A", "Probe", "field 'steps[1]'"}},
        {"bad value beside a good reference",
         R"([{"name": "B", "components": [{"type": "Probe", "count": "many", "target": {"ref": "good"}}]}])",
         {"object /Root/B", "Probe", "field 'count'"},
         [](const GameObject& root) {
             // This object is named B because the shared check looks at A and expects the label
             // "kept", which this row does not give.
             const Probe* b = ProbeOf(root.FindChild("B"));
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->count, 0);
             // References are bound after the plain values, and the failed count in this component
             // does not keep its reference from being bound.
             EXPECT_EQ(b->target.Get(), root.FindChild("Good"));
         }},
        {"bad enum name",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "unit": "Boat"}]}])",
         {"object /Root/A", "Probe", "field 'unit'", "Boat"}},
        {"bad record field",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "wave": {"count": 1.5}}]}])",
         {"object /Root/A", "Probe", "field 'wave.count'"}},
        {"malformed reference",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "target": "good"}]}])",
         {"object /Root/A", "Probe", "field 'target'"}},
        {"dangling reference",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "target": {"ref": "ghost"}}]}])",
         {"object /Root/A", "Probe", "field 'target'", "ghost"}},
        {"reference to a missing child",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "target": {"ref": "good/Nope"}}]}])",
         {"object /Root/A", "Probe", "field 'target'", "Nope"}},
        {"reference to an object without the component",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "marker": {"ref": "good"}}]}])",
         {"object /Root/A", "Probe", "field 'marker'"}},
        {"missing template in a field",
         R"([{"name": "A", "components": [{"type": "Probe", "label": "kept", "spawn": "nothere"}]}])",
         {"object /Root/A", "Probe", "field 'spawn'", "nothere"}},
        {"duplicate id", R"([{"name": "A", "id": "good"}])", {"object /Root/A", "'good'", "/Root/Good"}},
        {"id with a slash", R"([{"name": "A", "id": "a/b"}])", {"object /Root/A", "id"}},
        {"missing template skips the object",
         R"([{"name": "A", "template": "nothere"}])",
         {"object /Root/A", "nothere"},
         [](const GameObject& root) { EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Good"})); }},
        {"overrides on a plain node", R"([{"name": "A", "overrides": []}])", {"object /Root/A", "overrides"}},
        {"override of a missing child",
         R"([{"name": "A", "template": "crate", "overrides": [{"path": "Lid/Nope", "tag": "x"}]}])",
         {"object /Root/A", "Lid/Nope"}},
        {"override of an unknown type",
         R"([{"name": "A", "template": "crate", "overrides": [{"path": "Lid", "component": "Jetpack", "fields": {}}]}])",
         {"object /Root/A/Lid", "Jetpack"}},
        {"override of a component the object lacks",
         R"([{"name": "A", "template": "crate", "overrides": [{"component": "Marker", "fields": {"value": 1}}]}])",
         {"object /Root/A", "Marker"}},
        {"override of an unknown field",
         R"([{"name": "A", "template": "crate", "overrides": [{"path": "Lid", "component": "Probe", "fields": {"speeed": 1}}]}])",
         {"object /Root/A/Lid", "Probe", "speeed"}},
        {"bad override value keeps the template's value",
         R"([{"name": "A", "template": "crate", "overrides": [{"path": "Lid", "component": "Probe", "fields": {"steps": [1, "x"], "count": 3}}]}])",
         {"object /Root/A/Lid", "Probe", "field 'steps[1]'"},
         [](const GameObject& root) {
             const Probe* lid = ProbeOf(root.FindChild("A/Lid"));
             ASSERT_NE(lid, nullptr);
             // One bad element refuses the whole array, so the template's 5 remains and the good 1
             // before the bad element is not taken. The count in the same override is still
             // applied.
             EXPECT_EQ(lid->steps, (std::vector<int>{5}));
             EXPECT_EQ(lid->count, 3);
         }},
        {"unknown override key",
         R"([{"name": "A", "template": "crate", "overrides": [{"path": "Lid", "colour": 1}]}])",
         {"object /Root/A", "overrides[0].colour"}},
        {"siblings of one name are told apart by index",
         R"([{"name": "Car"}, {"name": "Car", "components": [{"type": "Probe", "count": "x"}]}])",
         {"object /Root/Car[2]", "Probe", "field 'count'"}},
    };

    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(R"json({"scene": "Test", "objects": [{"name": "Root", "children": [
            {"name": "Good", "id": "good", "components": [{"type": "Probe", "count": 7, "target": {"ref": "good"}}]}
          ]}, {"name": "After"}]})json");
        Json j = Json::parse(text);
        // The nodes go in after Good, whose id some of them refer to. The parsed array is a
        // temporary, and the range-for keeps it alive until the loop ends.
        for (const Json& n : Json::parse(c.nodes)) j["objects"][0]["children"].push_back(n);

        // A new capture for each row, so that the count of errors below belongs to this row alone.
        engine::LogCapture caught;
        std::string error;
        auto scene = loader.BuildScene(j, "scenes/Test.json", -1, error);
        ASSERT_NE(scene, nullptr) << error;
        // The loader is shared by all rows, so this also shows that a build starts with an empty
        // error list. A message left from an earlier row would break the count from the second row
        // on.
        ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
        const std::string& message = loader.errors()[0];
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the file's path.
        EXPECT_EQ(message.rfind("scenes/Test.json: ", 0), 0u) << message;
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        EXPECT_TRUE(caught.Contains(message, engine::LogLevel::Error));
        EXPECT_EQ(caught.Count(engine::LogLevel::Error), 1u);

        // The rest of the file is whole.
        ASSERT_EQ(scene->roots().size(), 2u);
        EXPECT_EQ(Root(*scene, 1)->name, "After");
        const GameObject& root = *Root(*scene, 0);
        GameObject* good = root.FindChild("Good");
        ASSERT_NE(good, nullptr);
        ASSERT_NE(ProbeOf(good), nullptr);
        EXPECT_EQ(ProbeOf(good)->count, 7);
        // Good refers to itself, so this shows that references were still bound after the fault
        // had been reported.
        EXPECT_EQ(ProbeOf(good)->target.Get(), good);
        // Skipped when the row has no object A, or when A has no Probe; ProbeOf gives null for
        // both.
        if (const Probe* a = ProbeOf(root.FindChild("A"))) ExpectProbeDefaults(*a);
        if (c.check) c.check(root);
    }
}

TEST_F(SceneLoaderTest, ErrorsOfATemplateFileNameThatFile) {
    // The fault is a boolean in a whole-number field: true is refused, not read as 1.
    Write("templates/crate.json", R"json({"name": "Crate", "children": [
      {"name": "Lid", "components": [{"type": "Probe", "count": true}]}]})json");
    auto scene = Build(R"json({"scene": "Test", "objects": [{"template": "crate"}, {"template": "crate"}]})json");
    ASSERT_NE(scene, nullptr);
    // Read once, reported once, and both copies are made.
    ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
    const std::string& message = loader.errors()[0];
    // The message starts with the template's own path, and its object path starts at the
    // template's root. Neither the scene file nor the instance that asked for the template is
    // named.
    EXPECT_EQ(message.rfind("templates/crate.json: object /Crate/Lid: Probe: field 'count'", 0), 0u) << message;
    EXPECT_EQ(scene->roots().size(), 2u);
}

// ---- fatal errors ----

TEST_F(SceneLoaderTest, UnreadableScenesFailWithoutCrashing) {
    struct Fatal {
        const char* name;
        const char* text;  // nullptr: the file goes missing after the build list was read
        const char* mention;
    };
    const std::vector<Fatal> cases = {
        {"Missing", nullptr, "scenes/Missing.json: no such file"},
        {"BadJson", "{\n  \"scene\": \"BadJson\",\n  \"objects\": [ 1, ]\n}\n",
         "scenes/BadJson.json:3:19: not valid JSON"},
        {"Truncated", "{\"scene\": \"Truncated\",\n\"objects\": [\n", "scenes/Truncated.json:3:1: not valid JSON"},
        {"Empty", "", "scenes/Empty.json:1:1: not valid JSON"},
        {"TopArray", "[]", "scenes/TopArray.json: expected {\"scene\""},
        {"NoObjects", R"({"scene": "NoObjects"})", "scenes/NoObjects.json: expected"},
        {"ObjectsNotArray", R"({"scene": "ObjectsNotArray", "objects": {}})", "scenes/ObjectsNotArray.json: expected"},
        {"NoSceneName", R"({"objects": []})", "scenes/NoSceneName.json: expected"},
        // The JSON library throws a different exception for a number it cannot hold than for a syntax error.
        {"HugeNumber", "{\"scene\": \"HugeNumber\",\n \"objects\": [{\"layer\": 1e400}]}",
         "scenes/HugeNumber.json:2:24: number out of range: number overflow parsing '1e400'"},
        {"Deep", nullptr, "scenes/Deep.json:1:3460: nested deeper than 256 arrays and objects"},
    };
    std::string list = R"({"scenes": [)";
    for (size_t i = 0; i < cases.size(); ++i) {
        list += (i > 0 ? ", \"" : "\"") + std::string(cases[i].name) + "\"";
        // LoadBuildList refuses a name that has no file, so a row without text gets a plain {} for
        // now. Missing is deleted and Deep is overwritten further down.
        Write("scenes/" + std::string(cases[i].name) + ".json", cases[i].text != nullptr ? cases[i].text : "{}");
    }
    // 7,500 objects each inside the one before: once enough to overflow the stack.
    std::string deep = R"({"scene": "Deep", "objects": [)";
    // A pass adds 27 characters and opens two levels, an object and an array. The opening text has
    // 30 characters and two levels, so 127 passes reach level 256 at column 30 + 127 * 27 = 3459.
    // The brace at column 3460 is the first one too deep, as the table expects.
    for (int i = 0; i < 7500; ++i) deep += R"({"name": "N", "children": [)";
    for (int i = 0; i < 7500; ++i) deep += "]}";
    Write("scenes/Deep.json", deep + "]}");
    Write("build.json", list + "]}");
    std::string error;
    ASSERT_TRUE(loader.LoadBuildList(error)) << error;
    // Deleted only after the build list has been accepted, so that LoadScene is the call that
    // meets the missing file.
    std::filesystem::remove(dir.path() / "scenes/Missing.json");

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Clears the reason left by the previous row, which could otherwise satisfy the search
        // below if this call wrote none.
        error.clear();
        // The list was written in the order of the cases, so i is also the build index of this
        // scene.
        EXPECT_EQ(loader.LoadScene(static_cast<int>(i), error), nullptr);
        EXPECT_NE(error.find(cases[i].mention), std::string::npos) << error;
    }
    // The nearest values on either side of the valid indexes, which run from 0 to 9 for these ten
    // scenes.
    for (int outside : {-1, static_cast<int>(cases.size())}) {
        EXPECT_EQ(loader.LoadScene(outside, error), nullptr);
        EXPECT_NE(error.find("outside the build list"), std::string::npos) << error;
    }
}

TEST_F(SceneLoaderTest, UnreadableTemplatesFailWithoutCrashing) {
    // The column expected for this file, 19, is the second of the two commas. In the huge file,
    // column 27 is the minus sign where the number starts.
    Write("templates/broken.json", "{\"name\": \"Broken\",,}");
    Write("templates/list.json", "[{\"name\": \"Item\"}]");
    Write("templates/huge.json", "{\"name\": \"Huge\", \"layer\": -1e999}");
    struct Fatal {
        const char* name;
        const char* mention;
    };
    for (const Fatal& c :
         {Fatal{"nothere", "templates/nothere.json: no such file"},
          Fatal{"broken", "templates/broken.json:1:19: not valid JSON"},
          Fatal{"huge", "templates/huge.json:1:27: number out of range"},
          Fatal{"list", "templates/list.json: expected one object"}, Fatal{"../build", "not a usable template name"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Asked for directly, an unusable template gives null and fills error. When a scene uses
        // such a template, the build goes on and the reason lands in errors() instead.
        EXPECT_EQ(loader.GetTemplate(c.name, error), nullptr);
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
}

// A template file the JSON library cannot read costs its instances, not the scene.
TEST_F(SceneLoaderTest, ATemplateWithAnUnreadableNumberIsSkippedAlone) {
    Write("templates/huge.json", "{\"name\": \"Huge\",\n \"components\": [{\"type\": \"Probe\", \"speed\": 1e400}]}");
    Write("templates/fine.json", R"({"name": "Fine", "components": [{"type": "Probe", "count": 3}]})");
    auto scene = Build(R"({"scene": "Test", "objects": [
      {"name": "A", "template": "huge"}, {"name": "B", "template": "fine"}, {"name": "C", "template": "huge"}]})");
    ASSERT_NE(scene, nullptr);
    // Both users of the huge template are left out, so the object from the fine template moves up
    // to index 0.
    ASSERT_EQ(scene->roots().size(), 1u);
    EXPECT_EQ(ProbeOf(Root(*scene, 0))->count, 3);
    // A template that cannot be read is reported for each object that wants it, here A and C. A
    // template that loads with a bad field in it is reported once, however many copies are made.
    ASSERT_EQ(loader.errors().size(), 2u) << AllErrors();
    EXPECT_NE(loader.errors()[0].find("object /A: template 'huge': templates/huge.json:2:44: number out of range"),
              std::string::npos)
        << AllErrors();
    EXPECT_NE(loader.errors()[1].find("object /C"), std::string::npos) << AllErrors();
}

// A whole number is checked against its field's type before any conversion, and a float against float's range:
// each bad value names its object and field, keeps the default, and the component's other fields still read.
TEST_F(SceneLoaderTest, NumbersOutOfAFieldsRangeNameTheFieldAndKeepItsDefault) {
    struct Case {
        const char* field;
        const char* value;
        const char* mention;
    };
    // Several rows would pass if the range were checked after a conversion. As an int,
    // 18446744073709551615 wraps to -1 and 4294967296 wraps to 0, which for unit would quietly
    // mean People. 2.5 is within range but not whole, so it gets a different message.
    const Case cases[] = {
        {"count", "1e10", "field 'count': the number 10000000000.0 is out of range (-2147483648 to 2147483647)"},
        {"count", "1e300", "field 'count': the number 1e+300 is out of range"},
        {"count", "-2147483649", "field 'count': the number -2147483649 is out of range"},
        {"count", "18446744073709551615", "field 'count': the number 18446744073709551615 is out of range"},
        {"count", "9223372036854775807", "field 'count': the number 9223372036854775807 is out of range"},
        {"count", "2.5", "field 'count': expected a whole number"},
        {"steps", "[1, 3e9]", "field 'steps[1]': the number 3000000000.0 is out of range"},
        {"speed", "1e300", "field 'speed': the number 1e+300 is out of range"},
        {"offset", "[0, -1e39, 0]", "field 'offset[1]': the number -1e+39 is out of range"},
        {"unit", "4294967296", "field 'unit': the number 4294967296 is out of range"},
        {"wave", R"({"count": 1e19})", "field 'wave.count': the number 1e+19 is out of range"},
    };
    std::string text = R"({"scene": "Test", "objects": [)";
    // Objects are named O0 to O10 after their rows. Roots and messages both come out in file
    // order, so index i finds the object and the message of row i.
    for (size_t i = 0; i < std::size(cases); ++i)
        text += (i > 0 ? "," : "") + std::string(R"({"name": "O)") + std::to_string(i) +
                R"(", "components": [{"type": "Probe", "label": "read", ")" + cases[i].field + "\": " + cases[i].value +
                "}]}";
    auto scene = Build(text + "]}");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->roots().size(), std::size(cases));
    ASSERT_EQ(loader.errors().size(), std::size(cases)) << AllErrors();
    // A Probe made directly, with no loader involved, supplies the expected values, so a changed
    // default needs no change in the loop.
    const Probe defaults;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].field) + " = " + cases[i].value);
        EXPECT_NE(loader.errors()[i].find("scenes/Test.json: object /O" + std::to_string(i) + ": Probe: "),
                  std::string::npos)
            << loader.errors()[i];
        EXPECT_NE(loader.errors()[i].find(cases[i].mention), std::string::npos) << loader.errors()[i];
        const Probe* p = ProbeOf(Root(*scene, i));
        ASSERT_NE(p, nullptr);
        // The good label shares the component with the bad value, so it shows that the other
        // fields were still read.
        EXPECT_EQ(p->label, "read");
        EXPECT_EQ(p->count, defaults.count);
        EXPECT_EQ(p->speed, defaults.speed);
        EXPECT_EQ(p->steps, defaults.steps);
        EXPECT_EQ(p->unit, defaults.unit);
        EXPECT_EQ(p->wave.count, defaults.wave.count);
    }
    // The largest values that fit still read.
    auto fits = Build(R"({"scene": "Test", "objects": [{"components": [
      {"type": "Probe", "count": 2147483647.0, "speed": 3.0e38, "steps": [-2147483648, 2147483647]}]}]})");
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    // The file writes 2147483647.0. A number with a decimal point is accepted for an int if it is
    // whole and in range. The speed of 3.0e38 is likewise just under the largest float, about
    // 3.4e38.
    EXPECT_EQ(ProbeOf(Root(*fits, 0))->count, 2147483647);
    EXPECT_EQ(ProbeOf(Root(*fits, 0))->steps, (std::vector<int>{-2147483648, 2147483647}));
}

// Objects nested beyond the loader's depth are skipped with one message; the path of each object is built on one
// string, so a deep file costs time and memory in proportion to its size.
TEST_F(SceneLoaderTest, ObjectsNestedTooDeepAreSkippedWithAMessage) {
    // Built from Json values because text would not get this far: 150 objects with their child
    // arrays, inside the scene object and its list, nest 301 levels, more than the 256 allowed
    // when a file is read.
    Json root = Json::object({{"name", "N0"}});
    Json* at = &root;
    // Adds N1 to N149 below N0, one inside the other. The pointer moves to the new child only
    // after the child is stored in the tree, so it points at the stored node and not at a
    // temporary.
    for (int i = 1; i < 150; ++i) {
        (*at)["children"] = Json::array({Json::object({{"name", "N" + std::to_string(i)}})});
        at = &(*at)["children"][0];
    }
    std::string error;
    auto scene = loader.BuildScene(Json::object({{"scene", "Test"}, {"objects", Json::array({root})}}),
                                   "scenes/Test.json", -1, error);
    ASSERT_NE(scene, nullptr) << error;
    int depth = 0;
    // Follows the first child down from the root; no object here has more than one, so the number
    // of steps is the depth.
    for (const GameObject* g = Root(*scene, 0); g != nullptr; g = g->childCount() > 0 ? g->GetChild(0) : nullptr)
        ++depth;
    // N0 to N99 are the 100 objects that load. N99 itself is kept without its children, and the 50
    // objects below it are dropped with a single message.
    EXPECT_EQ(depth, 100);
    ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
    EXPECT_NE(loader.errors()[0].find("object /N0/N1/"), std::string::npos) << AllErrors();
    EXPECT_NE(loader.errors()[0].find("/N99: field 'children': objects nested more than 100 deep"), std::string::npos)
        << AllErrors();
}

TEST_F(SceneLoaderTest, TemplateCyclesAreFoundButSelfReferencingFieldsAreNot) {
    // Loading a needs b for ToB, and b asks for a again while a is still unfinished. The loader
    // drops ToA at that point, finishes b with Kept alone, and then completes a with a copy of
    // that b.
    Write("templates/a.json", R"json({"name": "A", "children": [{"name": "ToB", "template": "b"}]})json");
    Write("templates/b.json",
          R"json({"name": "B", "children": [{"name": "ToA", "template": "a"}, {"name": "Kept"}]})json");
    Write("templates/self.json", R"json({"name": "Self", "children": [{"template": "self"}]})json");
    // A spawner that spawns copies of its own template contains nothing of itself.
    Write("templates/spawner.json",
          R"json({"name": "Spawner", "components": [{"type": "Probe", "spawn": "spawner"}]})json");

    std::string error;
    GameObject* a = loader.GetTemplate("a", error);
    ASSERT_NE(a, nullptr) << error;
    ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
    // The message belongs to b.json, because the node that closes the circle is written there,
    // even though a was the template asked for.
    EXPECT_NE(loader.errors()[0].find("templates/b.json: object /B/ToA"), std::string::npos) << AllErrors();
    EXPECT_NE(loader.errors()[0].find("a -> b -> a"), std::string::npos) << AllErrors();
    EXPECT_EQ(ChildNames(*a->FindChild("ToB")), (std::vector<std::string>{"Kept"}));

    ASSERT_NE(loader.GetTemplate("self", error), nullptr) << error;
    // Again exactly one error: each request for a template starts its own list, so the message
    // about a and b is gone.
    ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
    EXPECT_NE(loader.errors()[0].find("self -> self"), std::string::npos) << AllErrors();

    GameObject* spawner = loader.GetTemplate("spawner", error);
    ASSERT_NE(spawner, nullptr) << error;
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    // The field only points at a template, so it can name the one being loaded. It is bound to the
    // prototype itself, and no copy is made that could repeat without end.
    EXPECT_EQ(ProbeOf(spawner)->spawn.get(), spawner);
    GameObject* copy = World::Get().Instantiate(*spawner);
    // A copy of the spawner also spawns from the prototype, not from itself.
    EXPECT_EQ(ProbeOf(copy)->spawn.get(), spawner);
}

// ---- the build list ----

constexpr std::array<const char*, 8> BUILD_NAMES = {"Main",   "Level1", "Level2",  "Level3",
                                                    "Level4", "Level5", "Sandbox", "MiniGame"};

// The position in build.json is the build index. Level2 is third in the list and has index 2, and
// Sandbox has index 6.
TEST_F(SceneLoaderTest, BuildListNamesTheScenesTheWorldLoadsByIndex) {
    std::string list = R"({"scenes": [)";
    for (size_t i = 0; i < BUILD_NAMES.size(); ++i) {
        const std::string name = BUILD_NAMES[i];
        list += (i > 0 ? ", \"" : "\"") + name + "\"";
        Write("scenes/" + name + ".json", R"({"scene": ")" + name + R"(", "objects": [{"name": ")" + name +
                                              R"(Root", "components": [{"type": "Probe"}]}]})");
    }
    Write("build.json", list + "]}");
    std::string error;
    ASSERT_TRUE(loader.LoadBuildList(error)) << error;
    EXPECT_EQ(loader.buildNames(), std::vector<std::string>(BUILD_NAMES.begin(), BUILD_NAMES.end()));

    World& world = World::Get();
    // Comes after LoadBuildList, since the scene count and the indexes checked next are those of
    // the list read there.
    loader.Install(world);
    EXPECT_EQ(world.sceneCount(), 8);
    EXPECT_EQ(world.BuildIndexOf("Sandbox"), 6);
    world.LoadScene(2);
    world.Step();
    EXPECT_EQ(world.activeScene().name(), "Level2");
    EXPECT_EQ(world.activeScene().buildIndex(), 2);
    EXPECT_EQ(world.activeScene().path(), "scenes/Level2.json");
    const Probe* p = ProbeOf(world.activeScene().Find("Level2Root"));
    ASSERT_NE(p, nullptr);
    // This scene was loaded through the world and has gone live, so the calls that stay at zero
    // after BuildScene have run once here.
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(p->enableCalls, 1);

    // A scene file that calls itself by another name still loads, with the mismatch reported.
    Write("scenes/Level3.json", R"({"scene": "Level9", "objects": []})");
    // Calls the loader directly, so the returned scene is a temporary that goes away at the end of
    // the statement and the world keeps Level2. The file was rewritten after the build list was
    // read, which shows that a scene's contents are read when it is loaded.
    ASSERT_NE(loader.LoadScene(3, error), nullptr) << error;
    ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
    EXPECT_NE(loader.errors()[0].find("scenes/Level3.json"), std::string::npos);
    EXPECT_NE(loader.errors()[0].find("Level9"), std::string::npos);
}

TEST_F(SceneLoaderTest, BadBuildListsAreRefusedAndKeepThePreviousList) {
    Write("scenes/Main.json", R"({"scene": "Main", "objects": []})");
    Write("build.json", R"({"scenes": ["Main"]})");
    std::string error;
    // The baseline: the list with Main has to be accepted first, because the loop checks that it
    // survives.
    ASSERT_TRUE(loader.LoadBuildList(error)) << error;

    struct Bad {
        const char* text;  // nullptr: no build.json at all
        const char* mention;
    };
    // The rows share one loader and one directory. The first row deletes build.json and the later
    // ones write it again. In the last row the text is 12 characters long, so the error is placed
    // just past its end, at column 13.
    for (const Bad& c :
         {Bad{nullptr, "build.json: no such file"},
          Bad{R"({"scenes": ["Main", "Level1"]})", "'Level1' has no file scenes/Level1.json"},
          Bad{R"({"scenes": ["Main", "Main"]})", "'Main' is listed twice"},
          Bad{R"({"scenes": ["../Main"]})", "scenes[0]: expected a scene name"},
          Bad{R"({"scenes": []})", "at least one scene"}, Bad{R"({"scenes": "Main"})", "build.json: expected"},
          Bad{R"({"scenes": ["Main"], "start": 0})", "unknown key 'start'"},
          Bad{R"({"scenes": [)", "build.json:1:13: not valid JSON"}}) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        if (c.text != nullptr)
            Write("build.json", c.text);
        else
            std::filesystem::remove(dir.path() / "build.json");
        EXPECT_FALSE(loader.LoadBuildList(error));
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        // A loader that emptied its list before reading the new one would fail here on the first
        // row, where there is no file at all.
        EXPECT_EQ(loader.buildNames(), std::vector<std::string>{"Main"});
    }
}

// ---- going live ----

TEST_F(SceneLoaderTest, GoingLiveRunsAwakeAndOnEnableOncePerActiveBehaviour) {
    Write("templates/crate.json", R"json({"name": "Crate", "components": [{"type": "Probe"}],
                                          "children": [{"name": "Lid", "components": [{"type": "Probe"}]}]})json");
    auto scene = Build(R"json({"scene": "Test", "objects": [
      {"name": "Root", "components": [{"type": "Probe"}], "children": [
        {"name": "On", "components": [{"type": "Probe"}]},
        {"name": "Off", "active": false, "components": [{"type": "Probe"}],
         "children": [{"name": "Under", "components": [{"type": "Probe"}]}]},
        {"name": "Disabled", "components": [{"type": "Probe", "enabled": false}]},
        {"template": "crate", "overrides": [{"path": "Lid", "component": "Probe", "fields": {"enabled": false}}]}]}
    ]})json");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    GameObject* root = Root(*scene, 0);
    // The argument asks for inactive objects too, and before the scene is live none of them is
    // active. The seven are Root, On, Off, Under, Disabled, Crate and Lid.
    std::vector<Probe*> all = root->GetComponentsInChildren<Probe>(true);
    ASSERT_EQ(all.size(), 7u);
    for (const Probe* p : all) EXPECT_EQ(p->awakeCalls + p->enableCalls, 0) << p->name();

    // Moving the pointer changes who owns the scene, not where its objects are, so root can still
    // be used afterwards.
    World::Get().SetActiveScene(std::move(scene));
    // Several frames, so that a call repeated on each one would push a counter past 1.
    for (int frame = 0; frame < 3; ++frame) World::Get().Step();

    // Awake needs an active object, and OnEnable also needs an enabled component. Disabled
    // therefore expects 1 and 0, while Off expects 0 and 0. Under is not inactive itself but waits
    // because its parent is. Crate/Lid was disabled through an override and behaves like Disabled.
    struct Expect {
        const char* path;
        int awake;
        int enable;
    };
    for (const Expect& e : {Expect{"", 1, 1}, Expect{"On", 1, 1}, Expect{"Off", 0, 0}, Expect{"Off/Under", 0, 0},
                            Expect{"Disabled", 1, 0}, Expect{"Crate", 1, 1}, Expect{"Crate/Lid", 1, 0}}) {
        SCOPED_TRACE(e.path);
        const Probe* p = ProbeOf(e.path[0] == '\0' ? root : root->FindChild(e.path));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->awakeCalls, e.awake);
        EXPECT_EQ(p->enableCalls, e.enable);
    }
    EXPECT_FALSE(ProbeOf(root->FindChild("Disabled"))->enabled());

    // Activating the parent is enough for Under, and the calls it had missed run inside SetActive,
    // before any further Step.
    root->FindChild("Off")->SetActive(true);
    EXPECT_EQ(ProbeOf(root->FindChild("Off/Under"))->awakeCalls, 1);
    EXPECT_EQ(ProbeOf(root->FindChild("Off/Under"))->enableCalls, 1);
}

}  // namespace
}  // namespace scene_test
