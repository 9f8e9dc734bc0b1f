// The level's effect pools and shared sound channels.

#include "game/effects/ParticleController.hpp"
#include "tests/game/DinoFixture.hpp"

namespace {

using engine::GameObject;
using game::Explosive;

class EffectPoolTest : public gametest::DinoFixture {
protected:
    void SetUp() override {
        DinoFixture::SetUp();
        StartLevel();
        auto* data = game::DataManager::Get();
        data->smallExplosive = engine::Template(Effect("ExplosionSmall"));
        data->mediumExplosive = engine::Template(Effect("ExplosionMedium"));
        data->bigExplosive = engine::Template(Effect("ExplosionBig"));
    }
    GameObject* Effect(const std::string& name) { return world().templateScene().CreateObject(name); }
    static std::string Kind(const GameObject* go) { return go != nullptr ? go->name : "none"; }
};

TEST_F(EffectPoolTest, ExplosionsArePooledAndFreedAfterThreeSeconds) {
    factory->SpawnParticle(Explosive::medium, {1.0f, 2.0f, 3.0f});
    RunSeconds(1.0f);
    factory->SpawnParticle(Explosive::medium, {4.0f, 5.0f, 6.0f});
    GameObject* pool = factory->medium.Get();
    ASSERT_EQ(pool->childCount(), 2);  // the first was busy: the pool grew
    EXPECT_EQ(pool->GetChild(1)->transform().position(), glm::vec3(4.0f, 5.0f, 6.0f));
    // Its sound cut whatever that channel played and went out loud.
    ASSERT_TRUE(factory->audioSource);
    EXPECT_GE(factory->audioSource->volume, 0.6f);
    EXPECT_LE(factory->audioSource->volume, 0.8f);

    RunSeconds(2.1f);
    EXPECT_FALSE(pool->GetChild(0)->activeSelf());
    EXPECT_TRUE(pool->GetChild(1)->activeSelf());
    RunSeconds(1.0f);
    EXPECT_FALSE(pool->GetChild(1)->activeSelf());
    factory->SpawnParticle(Explosive::medium, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(pool->childCount(), 2);
    EXPECT_TRUE(pool->GetChild(0)->activeSelf());  // the lowest free copy comes back first
}

// The explosions are made with the level, so a fight shows them without making any; one more than
// were made grows the pool by a copy, and every showing still lasts its three seconds.
TEST_F(EffectPoolTest, ExplosionsMadeWithTheLevelAreShownFirstAndThePoolGrowsPastThem) {
    factory->mediumCopies = 2;
    factory->PrewarmExplosions();
    GameObject* pool = factory->medium.Get();
    ASSERT_EQ(pool->childCount(), 2);
    EXPECT_FALSE(pool->GetChild(0)->activeSelf());
    EXPECT_FALSE(pool->GetChild(1)->activeSelf());

    factory->SpawnParticle(Explosive::medium, {1.0f, 0.0f, 0.0f});
    factory->SpawnParticle(Explosive::medium, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(pool->childCount(), 2);
    factory->SpawnParticle(Explosive::medium, {3.0f, 0.0f, 0.0f});
    ASSERT_EQ(pool->childCount(), 3);
    EXPECT_EQ(pool->GetChild(0)->transform().position(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pool->GetChild(2)->transform().position(), glm::vec3(3.0f, 0.0f, 0.0f));
    RunSeconds(3.1f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(pool->GetChild(i)->activeSelf()) << i;
}

TEST_F(EffectPoolTest, EachSizeHasItsPoolAndOtherValuesAreBig) {
    factory->SpawnParticle(Explosive::small, {});
    factory->SpawnParticle(static_cast<Explosive>(7), {});
    EXPECT_EQ(Kind(factory->small->GetChild(0)), "ExplosionSmall(Clone)");
    ASSERT_EQ(factory->big->childCount(), 1);
    EXPECT_EQ(Kind(factory->big->GetChild(0)), "ExplosionBig(Clone)");
}

TEST_F(EffectPoolTest, TemplatesWithOneNameShareOneContainerAtTheOrigin) {
    GameObject* a = Effect("Bullet");
    GameObject* b = Effect("Bullet");
    AddObject(b, "Tracer");
    GameObject* first = factory->SpawnObjectPool(engine::Template(a), nullptr, {5.0f, 0.0f, 0.0f});
    GameObject* second = factory->SpawnObjectPool(engine::Template(b), nullptr, {6.0f, 0.0f, 0.0f});
    ASSERT_EQ(factory->dictParent.size(), 1u);
    GameObject* holder = factory->dictParent.at("Bullet").Get();
    EXPECT_EQ(holder->name, "Bullet");
    EXPECT_EQ(holder->transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(first->parent(), holder);
    EXPECT_EQ(second->parent(), holder);
    EXPECT_EQ(second->childCount(), 1);  // a copy of the second template, in the shared pool
    first->SetActive(false);
    // A request for the second template may hand back a copy of the first.
    EXPECT_EQ(factory->SpawnObjectPool(engine::Template(b), nullptr, {}), first);
}

TEST_F(EffectPoolTest, ADisableStartedForAnEarlierUseStillFiresAfterTheCopyIsTakenAgain) {
    factory->SpawnParticle(Explosive::small, {});
    GameObject* e = factory->small->GetChild(0);
    RunSeconds(1.0f);
    e->SetActive(false);  // put away early by its user
    factory->SpawnParticle(Explosive::small, {});
    ASSERT_TRUE(e->activeSelf());
    RunSeconds(2.1f);  // three seconds after the first spawn
    EXPECT_FALSE(e->activeSelf());
}

TEST_F(EffectPoolTest, ParticleControllerPutsItsEffectAwayAfterASecond) {
    GameObject* flash = world().activeScene().CreateObject("Flash");
    flash->SetActive(false);
    flash->AddComponent<game::ParticleController>();
    flash->SetActive(true);
    RunSeconds(0.9f);
    EXPECT_TRUE(flash->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(EffectPoolTest, SoundChannelsPauseResumeAndRestart) {
    ASSERT_EQ(sound->totalVolume, 8);
    engine::AudioSource* ch = sound->Channel(3);
    ch->clip = "music";
    ch->loop = true;
    ch->Play();
    Frames(10);
    const float at = ch->time();
    ASSERT_GT(at, 0.0f);
    sound->PauseAll();
    EXPECT_TRUE(ch->isPaused());
    sound->PlayAll();
    EXPECT_FALSE(ch->isPaused());
    EXPECT_FLOAT_EQ(ch->time(), at);  // resumed where it was
    sound->MuteAll();
    EXPECT_FALSE(ch->isPlaying());
    sound->PlayAll();
    EXPECT_TRUE(ch->isPlaying());  // started again with its own clip
    EXPECT_EQ(sound->Channel(8), nullptr);
}

TEST_F(EffectPoolTest, TheMusicIsOneOfTheTracksAndLoops) {
    GameObject* go = world().activeScene().CreateObject("Music");
    go->SetActive(false);
    auto* bg = AddObject(go, "BG")->AddComponent<engine::AudioSource>();
    bg->playOnAwake = false;
    auto* other = go->AddComponent<game::SoundManager>();
    other->bgClips = {"music", "coin"};
    other->audioBG = bg;
    game::SoundManager::Instance = nullptr;
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(game::SoundManager::Get(), other);
    EXPECT_TRUE(bg->clip == "music" || bg->clip == "coin");
    EXPECT_TRUE(bg->loop);
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_EQ(other->totalVolume, 0);  // the music's own child source is not a shared channel
}

TEST_F(EffectPoolTest, ASecondSoundManagerRemovesItself) {
    GameObject* go = world().activeScene().CreateObject("Again");
    go->AddComponent<game::SoundManager>();
    engine::Handle<GameObject> again(go);
    Frames(1);
    EXPECT_EQ(game::SoundManager::Get(), sound);
    EXPECT_FALSE(again);
}

}  // namespace
