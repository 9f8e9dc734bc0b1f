#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace engine {

class Behaviour;
class RoutineScheduler;

// A piece of the engine that takes part in the frame (physics, tweens, UI events, rendering).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}             // input and UI events
    virtual void FixedStep(float /*dt*/) {}  // after the behaviours' FixedUpdate
    virtual void AfterRoutines() {}          // tweens
    virtual void Render() {}
    virtual void OnSceneUnloading(Scene& /*s*/) {}
};

// Result of LoadSceneAsync. Progress stops at 0.9 while activation is held back.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Set when the scene could not be loaded; the current scene then stays.
    bool failed() const { return failed_; }

private:
    friend class World;
    int buildIndex_ = -1;
    int stage_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    std::unique_ptr<Scene> scene_;
};

// Builds a scene (not yet live) from its build index; returns nullptr and an error text on failure.
using SceneSource = std::function<std::unique_ptr<Scene>(int buildIndex, std::string& error)>;

// The running game: scenes, the objects kept across loads, the frame loop and its dispatch lists.
class World {
public:
    static World& Get();
    // Tears everything down and starts from an empty scene (tests, and between app runs).
    static void Reset();

    // One frame, in this order: systems' BeginFrame → physics steps of 0.02 s of game time
    // (FixedUpdate, then systems' FixedStep) → Start, Update → routines whose wait is over → systems'
    // AfterRoutines (tweens) → LateUpdate → deferred destroys and the pending scene switch → Render.
    // Without `render` the frame ends before the systems' Render (a logic frame a window run does not show).
    void Step(float unscaledDt = Time::LOGIC_FRAME, bool render = true);
    // The systems' Render alone.
    void Render();
    // Steps frames until `seconds` of game time have passed (or the frame budget runs out).
    void RunFor(float seconds, int maxFrames = 1 << 24);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    // Holds templates: objects that are only ever copied, never run.
    Scene& templateScene() { return templates_; }

    void AddSystem(System* s);
    void RemoveSystem(System* s);

    // Scenes by build index.
    void SetSceneSource(SceneSource source, std::vector<std::string> buildNames);
    int sceneCount() const { return static_cast<int>(buildNames_.size()); }
    const std::vector<std::string>& buildNames() const { return buildNames_; }
    int BuildIndexOf(const std::string& name) const;
    // Makes `scene` the active scene now, unloading the current one. Used at start-up and by tests.
    void SetActiveScene(std::unique_ptr<Scene> scene);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    bool HasPendingSceneSwitch() const { return pendingLoad_ >= 0 || !asyncOps_.empty(); }

    // A copy's root is named after the original with CLONE_SUFFIX ("trex" makes "trex(Clone)").
    static constexpr const char* CLONE_SUFFIX = "(Clone)";
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    // Copies a hierarchy without placing it anywhere (not live until adopted).
    std::unique_ptr<GameObject> Clone(const GameObject& original);
    void Destroy(GameObject* go, float delaySeconds = 0.0f);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* go);
    // SetParent carried out at the end of the frame, just before the deferred destroys: the way to move
    // an object from a callback that runs while its parent walks its children (Awake, OnEnable,
    // OnDisable). Dropped when the object, or a given parent, is gone by then.
    void DeferSetParent(GameObject* go, GameObject* parent, bool worldPositionStays = true);

    // Tells every live behaviour that the app is quitting.
    void NotifyQuit();

    RoutineScheduler& routines() { return *routines_; }
    size_t updateCount() const { return lists_[0].size() - holes_[0]; }

    // Dispatch bookkeeping, called by Behaviour.
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);

private:
    World();
    ~World();
    void ProcessDestroys();
    void ProcessParents();
    void DestroyNow(GameObject* go);
    void ProcessSceneSwitch();
    void SwitchTo(std::unique_ptr<Scene> next);
    void RunStarts();
    void Compact(int list);
    void UnloadScene(Scene& s);
    struct CloneState;
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneState& st);
    static void NotifyDestroyed(GameObject& g);

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", -1};
    Scene templates_{"Templates", -1};
    std::vector<System*> systems_;
    std::unique_ptr<RoutineScheduler> routines_;

    std::vector<Behaviour*> lists_[3];  // Update, FixedUpdate, LateUpdate; nullptr marks a hole
    size_t holes_[3] = {0, 0, 0};
    int iterating_[3] = {0, 0, 0};
    std::vector<Handle<Behaviour>> pendingStart_;
    std::vector<Handle<Behaviour>> startBatch_;

    struct PendingDestroy {
        Handle<GameObject> go;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    struct PendingParent {
        Handle<GameObject> go;
        Handle<GameObject> parent;  // null: to the root of the object's scene
        bool toRoot;
        bool worldPositionStays;
    };
    std::vector<PendingParent> parentQueue_;

    SceneSource source_;
    std::vector<std::string> buildNames_;
    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;
    double fixedAccumulator_ = 0.0;
};

// Short forms the game uses.
inline GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr) {
    return World::Get().Instantiate(original, parent);
}
inline void Destroy(GameObject* go, float delaySeconds = 0.0f) { World::Get().Destroy(go, delaySeconds); }
inline void DontDestroyOnLoad(GameObject* go) { World::Get().DontDestroyOnLoad(go); }

}  // namespace engine
