#pragma once
// A level with a playable dinosaur on the real physics world and the null audio device: the HUD's stick
// and attack button, the level's shared sound channels, the effect pools and a dinosaur template with
// clips, voice and body. Tests drive the stick through the pad's left stick, as a player would.

#include <memory>
#include <string>

#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "game/dinosaur/JoystickController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/effects/SoundManager.hpp"
#include "tests/game/GameFixture.hpp"

namespace gametest {

class DinoFixture : public GameFixture {
public:
    static constexpr float HEALTH = 100.0f;
    static constexpr float WALK = 0.1f;  // metres per frame
    static constexpr float TURN = 2.0f;  // degrees per frame at full stick

protected:
    game::SessionSetup Setup() const override {
        game::SessionSetup s = GameFixture::Setup();
        s.physics = s.audio = true;
        return s;
    }
    void SetUp() override {
        GameFixture::SetUp();
        // Half a second of silence under each clip name the level uses.
        for (const char* name : {"steps", "roar", "cry", "boom", "crash1", "crash2", "music", "coin"})
            engine::AudioClips::Register(name,
                                         engine::AudioClip::FromPcm16(name, std::vector<int16_t>(11025), 1, 22050));
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::AudioClips::Clear();  // the silent clips registered above
    }

    // The dinosaur template: PlayerController, PlayerManager, voice, clips and a dynamic body that
    // gravity leaves alone (there is no ground here).
    engine::GameObject* MakeDinoTemplate(const std::string& name = "trex") {
        engine::GameObject* t = world().templateScene().CreateObject(name);
        t->tag = "Player";
        auto* pc = t->AddComponent<game::PlayerController>();
        pc->health = HEALTH;
        pc->skill = "bite";
        pc->timeSkill = 0.5f;
        pc->speedRun = WALK;
        pc->speedRot = TURN;
        pc->speedAudioRun = 1.2f;
        auto* voice = t->AddComponent<engine::AudioSource>();
        voice->playOnAwake = false;
        auto* pm = t->AddComponent<game::PlayerManager>();
        pm->damage = 30;
        pm->run = "steps";
        pm->attack = "roar";
        pm->dead = "cry";
        pm->audioSource = voice;
        auto* anim = t->AddComponent<engine::Animation>();
        anim->clip = "idle";
        auto set = std::make_shared<engine::ClipSet>();
        for (const char* clip : {"idle", "walk", "run", "die", "bite"}) {
            engine::AnimationClip c;
            c.name = clip;
            c.loop = std::string(clip) != "die";
            set->clips.push_back(c);
        }
        anim->SetClipSet(set);
        auto* body = t->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->freezeRotation = true;
        body->mass = 5000.0f;
        t->AddComponent<engine::BoxCollider>()->size = {4.0f, 10.0f, 8.0f};
        engine::GameObject* anchor = world().templateScene().CreateObject("Cam");
        anchor->SetParent(t, false);
        anchor->transform().SetLocalPosition({0.0f, 15.0f, -25.0f});
        pc->cam = anchor;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* mount = world().templateScene().CreateObject("Mount" + std::to_string(i));
            mount->SetParent(t, false);
            mount->transform().SetLocalPosition({0.0f, 8.0f + static_cast<float>(i), 0.0f});
            pc->posGun.emplace_back(mount);
        }
        return t;
    }

    // A level with the HUD's stick and attack button, eight shared channels and the pools, and the
    // dinosaur `dino` made from `tpl` by the level controller. The briefing is closed.
    void StartLevel(engine::GameObject* tpl = nullptr, bool sandbox = false,
                    std::vector<game::Mission> missions = {{game::TypeMission::Car, 5}}) {
        game::DataManager* data = MakeDataManager();
        data->playerPrefabs = {engine::Template(tpl != nullptr ? tpl : MakeDinoTemplate())};
        data->isCustomMap = sandbox;
        if (sandbox) data->listVariableCustomMap = std::map<std::string, int>{{"Time", 120}};
        MakeLevel({.buildIndex = sandbox ? 6 : 1, .seconds = 120, .missions = missions});
        hud->Hp->maxValue = HEALTH;
        hud->Hp->SetValue(HEALTH);

        engine::GameObject* stickGo = AddObject(hud->mainGame.Get(), "Joystick");
        stick = stickGo->AddComponent<game::JoystickController>();
        hud->joystick = stickGo;
        attack = AddObject(hud->mainGame.Get(), "Attack")->AddComponent<engine::Button>();
        hud->attackBtn = attack;

        engine::GameObject* soundGo = world().activeScene().CreateObject("SoundManager");
        soundGo->SetActive(false);
        for (int i = 0; i < 8; ++i) soundGo->AddComponent<engine::AudioSource>()->playOnAwake = false;
        sound = soundGo->AddComponent<game::SoundManager>();
        sound->explose = {"boom", "crash1", "crash2"};
        soundGo->SetActive(true);

        engine::GameObject* fxGo = world().activeScene().CreateObject("ParticlesFactory");
        factory = fxGo->AddComponent<game::ParticlesFactory>();
        factory->small = world().activeScene().CreateObject("Small");
        factory->medium = world().activeScene().CreateObject("Medium");
        factory->big = world().activeScene().CreateObject("Big");

        Frames(1);
        player = game::PlayerController::Get();
        ASSERT_NE(player, nullptr);
        dino = player->gameObject();
        anim = dino->GetComponent<engine::Animation>();
        voice = dino->GetComponent<engine::AudioSource>();
        if (!sandbox) hud->BackToGame(1);
        RunSeconds(0.2f);  // the attack button is wired 0.1 s after the dinosaur's first frame
    }

    // The stick's axes as the pad's left stick sets them (its y grows downwards).
    void Stick(float h, float v) {
        engine::Input::Get().SetPadAxis(engine::PadAxis::LeftX, h);
        engine::Input::Get().SetPadAxis(engine::PadAxis::LeftY, -v);
    }

    game::JoystickController* stick = nullptr;
    engine::Button* attack = nullptr;
    game::SoundManager* sound = nullptr;
    game::ParticlesFactory* factory = nullptr;
    game::PlayerController* player = nullptr;
    engine::GameObject* dino = nullptr;
    engine::Animation* anim = nullptr;
    engine::AudioSource* voice = nullptr;
};

}  // namespace gametest
