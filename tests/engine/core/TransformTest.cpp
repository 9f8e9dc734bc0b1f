// World matrices kept between reads: after any mix of moves, reparenting and reads, every object's
// LocalToWorld is bit for bit the product of its own and its ancestors' local matrices.

#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "CoreTestSupport.hpp"

namespace {

using namespace engine;
using namespace coretest;

// Root "A" > "B" > "C" > "D", and root "E" > "F": each placed, turned and scaled a little differently,
// so a matrix left over from before a change differs from the right one.
struct Tree {
    GameObject* a;
    GameObject* b;
    GameObject* c;
    GameObject* d;
    GameObject* e;
    GameObject* f;
    std::vector<GameObject*> all() const { return {a, b, c, d, e, f}; }
};

// Leaf first, each parent's local matrix multiplied in on the left, nothing kept.
glm::mat4 Walked(const Transform& t) {
    glm::mat4 m = t.LocalMatrix();
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

// To the bit, the signs of zeros included (a -0 can turn an angle from atan2 half a turn).
bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ReadAll(const Tree& t) {
    for (GameObject* go : t.all()) (void)go->transform().LocalToWorld();
}

struct Change {
    const char* name;
    std::function<void(const Tree&)> apply;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class TransformCacheTest : public CoreTest, public ::testing::WithParamInterface<Change> {
protected:
    Tree Build() {
        Tree t;
        t.a = Create("A");
        t.b = Create("B", t.a);
        t.c = Create("C", t.b);
        t.d = Create("D", t.c);
        t.e = Create("E");
        t.f = Create("F", t.e);
        float k = 1.0f;
        for (GameObject* go : t.all()) {
            go->transform().SetLocalPosition({k, 2.0f * k, -k});
            go->transform().SetLocalEulerAngles({10.0f * k, 25.0f * k, -5.0f * k});
            go->transform().SetLocalScale({1.0f + 0.1f * k, 1.0f, 0.9f});
            k += 1.0f;
        }
        return t;
    }
};

TEST_P(TransformCacheTest, EveryWorldMatrixFollowsTheChange) {
    const Tree t = Build();
    ReadAll(t);  // everything kept before the change
    GetParam().apply(t);
    for (GameObject* go : t.all()) {
        const Transform& tr = go->transform();
        EXPECT_TRUE(SameBits(tr.LocalToWorld(), Walked(tr))) << go->name;
        if (const Transform* parent = tr.parent()) {
            EXPECT_EQ(tr.position(), glm::vec3(Walked(*parent) * glm::vec4(tr.localPosition(), 1.0f))) << go->name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transform, TransformCacheTest,
    ::testing::Values(Change{"RootMoved",
                             [](const Tree& t) {
                                 t.a->transform().SetLocalPosition({5.0f, 0.0f, 3.0f});
                             }},
                      Change{"MiddleTurned",
                             [](const Tree& t) {
                                 t.b->transform().SetLocalRotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f)));
                             }},
                      Change{"RootScaled",
                             [](const Tree& t) {
                                 t.a->transform().SetLocalScale({2.0f, 0.5f, 3.0f});
                             }},
                      Change{"LeafPlacedInTheWorld",
                             [](const Tree& t) {
                                 t.d->transform().SetPosition({1.0f, 1.0f, 1.0f});
                             }},
                      // A child read between two moves of its ancestors: the read must not leave a parent stale
                      // under a kept child, or the second move is missed below it.
                      Change{"AncestorsMovedAroundAReadOfTheLeaf",
                             [](const Tree& t) {
                                 t.a->transform().SetLocalPosition({7.0f, 0.0f, 0.0f});
                                 (void)t.d->transform().LocalToWorld();
                                 t.b->transform().SetLocalPosition({0.0f, 4.0f, 0.0f});
                                 (void)t.d->transform().LocalToWorld();
                                 t.a->transform().SetLocalScale({3.0f, 3.0f, 3.0f});
                             }},
                      Change{"BranchMovedUnderAnotherRoot", [](const Tree& t) { t.c->SetParent(t.f, false); }},
                      Change{"BranchMovedUnderAnotherRootKeepingItsPlace", [](const Tree& t) { t.c->SetParent(t.f); }},
                      Change{"BranchMadeARoot", [](const Tree& t) { t.b->SetParent(nullptr, false); }},
                      Change{"NewParentMovedAfterward",
                             [](const Tree& t) {
                                 t.c->SetParent(t.f, false);
                                 (void)t.d->transform().LocalToWorld();
                                 t.e->transform().SetLocalPosition({-3.0f, 2.0f, 9.0f});
                             }},
                      Change{"CopyPutUnderAMovedParent",
                             [](const Tree& t) {
                                 GameObject* copy = Instantiate(*t.c, t.f);
                                 t.e->transform().SetLocalPosition({0.0f, -6.0f, 1.0f});
                                 for (const Transform* c : {&copy->transform(), &copy->GetChild(0)->transform()})
                                     EXPECT_TRUE(SameBits(c->LocalToWorld(), Walked(*c)));
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, TheWorldStampChangesExactlyWhenTheMatrixIsWorkedOutAgain) {
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child", parent);
    GameObject* other = Create("Other");
    const uint64_t first = child->transform().worldStamp();
    EXPECT_EQ(child->transform().worldStamp(), first) << "nothing moved";
    other->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(child->transform().worldStamp(), first) << "an unrelated object moved";
    EXPECT_NE(other->transform().worldStamp(), first) << "no two Transforms share a stamp";
    parent->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    const uint64_t moved = child->transform().worldStamp();
    EXPECT_NE(moved, first) << "the parent moved";
    child->SetParent(other, false);
    EXPECT_NE(child->transform().worldStamp(), moved) << "a new parent";
}

}  // namespace
