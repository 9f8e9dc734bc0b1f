// The sixteen playable dinosaurs (tools/content/make_dinos.py): each clip set loads cleanly, every track
// turns a joint its template has, each animal has the clips the game plays, and the rigs stand on the
// ground at their sizes and lie on their side when dead. The templates carry the game's component types,
// which are not registered in engine tests: the rig checks load them with those stripped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Dino {
    const char* name;
    bool runner;
    bool runs;  // has a "run" clip: every one but the city apatosaurus
    // Rest-pose size limits in metres: height from the ground to the top, width across x.
    float minHeight, maxHeight, maxWidth;
};

std::ostream& operator<<(std::ostream& os, const Dino& d) { return os << d.name; }

// City dinosaurs are giants, 24..42 m high (the long-necked one up to 55), up to 17 m wide; runners fit a
// 4 m lane.
constexpr float CITY_WIDTH = 17.0f, RUNNER_WIDTH = 3.0f;
const Dino DINOS[] = {
    {"trex", false, true, 24, 42, CITY_WIDTH},
    {"triceratops", false, true, 24, 42, CITY_WIDTH},
    {"stegosaurus", false, true, 24, 42, CITY_WIDTH},
    {"apatosaurus", false, false, 24, 55, CITY_WIDTH},
    {"spinosaurus", false, true, 24, 42, CITY_WIDTH},
    {"ankylosaurus", false, true, 24, 42, CITY_WIDTH},
    {"parasaurolophus", false, true, 24, 42, CITY_WIDTH},
    {"allosaurus", false, true, 24, 42, CITY_WIDTH},
    {"trex_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"triceratops_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"stegosaurus_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"apatosaurus_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"spinosaurus_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"ankylosaurus_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"parasaurolophus_runner", true, true, 3, 5, RUNNER_WIDTH},
    {"allosaurus_runner", true, true, 3, 5, RUNNER_WIDTH},
};

const fs::path CONTENT{STOMPOLIS_SOURCE_CONTENT_DIR};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Json ReadJson(const fs::path& file) { return Json::parse(ReadText(file), nullptr, false); }

const Json* FindComponent(const Json& node, const std::string& type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const auto& c : node["components"])
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// The child of `node` reached by a slash path of object names, as the Animation resolves it.
const Json* FindPath(const Json& node, const std::string& path) {
    const Json* at = &node;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        const Json* next = nullptr;
        if (at->contains("children") && (*at)["children"].is_array())
            for (const auto& ch : (*at)["children"])
                if (ch.is_object() && ch.value("name", "") == part) {
                    next = &ch;
                    break;
                }
        if (next == nullptr) return nullptr;
        at = next;
        start = end + 1;
    }
    return at;
}

void CollectIds(const Json& node, std::set<std::string>& ids) {
    if (node.contains("id") && node["id"].is_string()) ids.insert(node["id"].get<std::string>());
    if (node.contains("children") && node["children"].is_array())
        for (const auto& ch : node["children"]) CollectIds(ch, ids);
}

void CollectRefs(const Json& value, std::vector<std::string>& refs) {
    if (value.is_object()) {
        if (value.size() == 1 && value.contains("ref") && value["ref"].is_string())
            refs.push_back(value["ref"].get<std::string>());
        else
            for (const auto& v : value) CollectRefs(v, refs);
    } else if (value.is_array()) {
        for (const auto& v : value) CollectRefs(v, refs);
    }
}

// Drops every component type the engine does not know (the game's), and physics, which would drop the
// rig under gravity in the few frames a pose test steps; and the Animation unless `animated`.
void KeepEngineLook(Json& node, bool animated) {
    if (node.contains("components") && node["components"].is_array()) {
        Json kept = Json::array();
        for (const auto& c : node["components"]) {
            const std::string type = c.value("type", "");
            if (type == "MeshRenderer" || (animated && type == "Animation")) kept.push_back(c);
        }
        node["components"] = kept;
    }
    if (node.contains("children") && node["children"].is_array())
        for (auto& ch : node["children"]) KeepEngineLook(ch, animated);
}

engine::Bounds PartBounds(const engine::GameObject& root) {
    engine::Bounds b;
    for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>(false))
        if (engine::Mesh* m = r->ResolvedMesh())
            b.Encapsulate(m->bounds.Transformed(r->gameObject()->transform().LocalToWorld()));
    return b;
}

class DinoContent : public ::testing::TestWithParam<Dino> {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::ClipLibrary::Clear();
        engine::ClipLibrary::SetContentRoot(CONTENT);
        templ_ = ReadJson(CONTENT / "templates" / (std::string(GetParam().name) + ".json"));
        ASSERT_TRUE(templ_.is_object()) << "templates/" << GetParam().name << ".json is missing or not JSON";
    }
    void TearDown() override {
        engine::World::Reset();
        engine::ClipLibrary::Clear();
    }

    // A live copy of the template with only its renderers and (when `animated`) its Animation.
    engine::GameObject* Spawn(bool animated) {
        engine::RegisterEngineComponents();
        Json node = templ_;
        KeepEngineLook(node, animated);
        engine::SceneLoader loader(CONTENT);
        std::string error;
        engine::GameObject* proto = loader.AddTemplate(GetParam().name, node, error);
        EXPECT_NE(proto, nullptr) << error;
        for (const auto& e : loader.errors()) ADD_FAILURE() << e;
        return proto == nullptr ? nullptr : engine::World::Get().Instantiate(*proto);
    }

    // Plays `clip` from its start for `seconds` of game time.
    static void Pose(engine::GameObject* dino, const std::string& clip, float seconds) {
        auto* anim = dino->GetComponent<engine::Animation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(anim->CrossFade(clip, 0.0f)) << clip;
        engine::World::Get().RunFor(seconds);
        engine::World::Get().Step();
    }

    Json templ_;
};

TEST_P(DinoContent, ClipSetParsesWithoutProblems) {
    const std::string file = "anim/" + std::string(GetParam().name) + ".json";
    engine::ClipSet set;
    std::vector<std::string> errors;
    EXPECT_TRUE(engine::ParseClipSet(ReadText(CONTENT / file), file, set, errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
    EXPECT_FALSE(set.clips.empty());
}

TEST_P(DinoContent, EveryTrackTurnsAJointOfTheTemplate) {
    auto set = engine::ClipLibrary::Get(GetParam().name);
    ASSERT_NE(set, nullptr);
    for (const auto& clip : set->clips)
        for (const auto& track : clip.tracks) {
            const Json* joint = FindPath(templ_, track.joint);
            ASSERT_NE(joint, nullptr) << clip.name << ": no object \"" << track.joint << "\" in the template";
            // Parts carry the scale; a track on a part would turn one box instead of a limb.
            EXPECT_EQ(FindComponent(*joint, "MeshRenderer"), nullptr)
                << clip.name << ": \"" << track.joint << "\" is a part, not a joint";
        }
}

TEST_P(DinoContent, HasTheClipsTheGamePlays) {
    const Dino& d = GetParam();
    auto set = engine::ClipLibrary::Get(d.name);
    ASSERT_NE(set, nullptr);
    const Json* anim = FindComponent(templ_, "Animation");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->value("clips", ""), d.name);
    EXPECT_NE(set->Find(anim->value("clip", "")), nullptr) << "default clip " << anim->value("clip", "");

    struct Need {
        std::string name;
        bool loop;
    };
    std::vector<Need> needs{{"idle", true}, {"die", false}};
    if (d.runs) needs.push_back({"run", true});
    if (d.runner) {
        needs.push_back({"jump", false});
    } else {
        needs.push_back({"walk", true});
        const Json* pc = FindComponent(templ_, "PlayerController");
        ASSERT_NE(pc, nullptr);
        const std::string skill = pc->value("skill", "");
        const float timeSkill = pc->value("timeSkill", 0.0f);
        needs.push_back({skill, false});
        const engine::AnimationClip* attack = set->Find(skill);
        ASSERT_NE(attack, nullptr) << "no attack clip named after the skill \"" << skill << "\"";
        // The game ends the attack after timeSkill seconds; the clip should fill that time.
        EXPECT_NEAR(attack->length, timeSkill, 0.15f * timeSkill) << skill;
    }
    if (!d.runs) {
        EXPECT_EQ(set->Find("run"), nullptr) << "the long-necked one never runs";
    }
    for (const auto& n : needs) {
        const engine::AnimationClip* clip = set->Find(n.name);
        ASSERT_NE(clip, nullptr) << "missing clip \"" << n.name << "\"";
        EXPECT_EQ(clip->loop, n.loop) << n.name << (n.loop ? " must loop" : " must play once and hold");
        EXPECT_FALSE(clip->tracks.empty()) << n.name;
        // The game moves the dinosaur each frame itself; root motion would move it twice.
        EXPECT_EQ(clip->rootMotion, glm::vec3(0.0f)) << n.name;
    }
}

TEST_P(DinoContent, RestPoseStandsOnTheGroundAtItsSize) {
    engine::GameObject* dino = Spawn(false);
    ASSERT_NE(dino, nullptr);
    engine::World::Get().Step();
    const engine::Bounds b = PartBounds(*dino);
    ASSERT_FALSE(b.empty());
    const Dino& d = GetParam();
    EXPECT_NEAR(b.min.y, 0.0f, 0.25f * d.minHeight / 10.0f) << "feet should rest on the ground";
    EXPECT_GE(b.max.y, d.minHeight);
    EXPECT_LE(b.max.y, d.maxHeight);
    EXPECT_LE(b.size().x, d.maxWidth);
}

TEST_P(DinoContent, DieEndsLyingOnItsSide) {
    engine::GameObject* dino = Spawn(true);
    ASSERT_NE(dino, nullptr);
    auto* anim = dino->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    const float length = anim->ClipLength("die");
    ASSERT_GT(length, 0.0f);
    Pose(dino, "die", length + 1.0f);  // well past the end: the pose must hold
    engine::GameObject* pelvis = dino->FindChild("Rig/Pelvis");
    ASSERT_NE(pelvis, nullptr);
    // The hips' up axis lies flat, and the body rests on the ground rather than floating or sinking.
    const glm::vec3 up = pelvis->transform().rotation() * glm::vec3(0, 1, 0);
    EXPECT_LT(std::abs(up.y), 0.2f) << "up axis of the hips after die: " << up.x << ", " << up.y << ", " << up.z;
    const engine::Bounds b = PartBounds(*dino);
    const float scale = GetParam().minHeight / 10.0f;
    EXPECT_GT(b.min.y, -1.5f * scale);
    EXPECT_LT(b.min.y, 1.0f * scale);
    EXPECT_TRUE(anim->IsPlaying("die") || anim->current() == "die");
}

TEST_P(DinoContent, GameReferencesNameObjectsOfTheTemplate) {
    std::set<std::string> ids;
    CollectIds(templ_, ids);
    std::vector<std::string> refs;
    CollectRefs(templ_["components"], refs);
    for (const auto& r : refs) EXPECT_EQ(ids.count(r), 1u) << "{\"ref\": \"" << r << "\"} names no object";
    EXPECT_EQ(templ_.value("tag", ""), "Player");
    if (GetParam().runner) return;
    for (const char* id : {"cam", "blood", "gunMount0", "gunMount1", "gunMount2"}) EXPECT_EQ(ids.count(id), 1u) << id;
    // The fear range: a trigger sphere of 25 m tagged Range.
    const Json* range = nullptr;
    for (const auto& ch : templ_["children"])
        if (ch.value("tag", "") == "Range") range = &ch;
    ASSERT_NE(range, nullptr);
    const Json* sphere = FindComponent(*range, "SphereCollider");
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->value("radius", 0.0f), 25.0f);
    EXPECT_TRUE(sphere->value("isTrigger", false));
}

INSTANTIATE_TEST_SUITE_P(Dinos, DinoContent, ::testing::ValuesIn(DINOS),
                         [](const ::testing::TestParamInfo<Dino>& info) { return std::string(info.param.name); });

// Building tops in a level scene: each BuildingContruction's box collider, raised by the objects it
// hangs under.
void CollectBuildingTops(const Json& node, float y, std::vector<float>& tops) {
    if (node.contains("transform") && node["transform"].contains("position"))
        y += node["transform"]["position"][1].get<float>();
    if (FindComponent(node, "BuildingContruction") != nullptr)
        if (const Json* box = FindComponent(node, "BoxCollider"))
            tops.push_back(y + (*box)["center"][1].get<float>() + (*box)["size"][1].get<float>() / 2);
    if (node.contains("children") && node["children"].is_array())
        for (const auto& ch : node["children"]) CollectBuildingTops(ch, y, tops);
}

// The city dinosaur is a giant: most of every level's buildings stand below its back (the top of its
// body box), and the biggest city still has a few towers that rise past it.
TEST(DinoScale, MostBuildingsOfEveryLevelStandBelowTheBack) {
    std::vector<std::pair<std::string, float>> backs;
    for (const Dino& d : DINOS) {
        if (d.runner) continue;
        const Json t = ReadJson(CONTENT / "templates" / (std::string(d.name) + ".json"));
        const Json* box = FindComponent(t, "BoxCollider");
        ASSERT_NE(box, nullptr) << d.name;
        backs.emplace_back(d.name, (*box)["center"][1].get<float>() + (*box)["size"][1].get<float>() / 2);
    }
    for (int level = 1; level <= 5; ++level) {
        const Json scene = ReadJson(CONTENT / "scenes" / ("Level" + std::to_string(level) + ".json"));
        ASSERT_TRUE(scene.is_object()) << "Level" << level;
        std::vector<float> tops;
        for (const auto& o : scene["objects"]) CollectBuildingTops(o, 0.0f, tops);
        ASSERT_FALSE(tops.empty()) << "Level" << level;
        for (const auto& [name, back] : backs) {
            const auto below = std::count_if(tops.begin(), tops.end(), [&](float h) { return h < back; });
            EXPECT_GT(2 * below, static_cast<long>(tops.size()))
                << name << " (back " << back << " m) in Level" << level << ": " << below << " of " << tops.size()
                << " buildings below its back";
            if (level == 5) {
                const auto above = static_cast<long>(tops.size()) - below;
                EXPECT_GE(above, 3) << name << ": Level5 should keep a few towers taller than its back";
            }
        }
    }
}

// The menu's roster and the mini game pick dinosaurs by these lists, in this order.
TEST(DinoRoster, DataManagerListsTheEightCityDinosaursAndTheirRunners) {
    const Json dm = ReadJson(CONTENT / "templates" / "DataManager.json");
    const Json* c = FindComponent(dm, "DataManager");
    ASSERT_NE(c, nullptr);
    std::vector<std::string> city, runners;
    for (const Dino& d : DINOS) (d.runner ? runners : city).push_back(d.name);
    EXPECT_EQ(c->value("playerPrefabs", std::vector<std::string>{}), city);
    EXPECT_EQ(c->value("playerPrefabsMiniGame", std::vector<std::string>{}), runners);
}

}  // namespace
