/*
 * Runs the frame loop and carries out changes to the object tree at points where no loop is
 * walking it. Behaviours reach the dispatch lists through Register, first by way of a queue that
 * lets Start run before the first Update. Step walks those lists, then applies queued parent
 * moves, destroys and scene switches in that order, and finally closes the gaps left in the lists.
 * Copying builds a detached tree, redirects its internal handles, and only then attaches it to a
 * parent or a scene. World owns its scenes, which own their root objects, while systems are
 * borrowed pointers called in the order they were added.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "engine/core/Assert.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/TypeInfo.hpp"

namespace engine {

namespace {
// Created by the first Get and deleted by Reset; a later Get then builds a fresh world.
World* instance = nullptr;
}

World& World::Get() {
    if (instance == nullptr) instance = new World();
    return *instance;
}

// Both live scenes are unloaded while `instance` is still set, so callbacks that call World::Get
// reach this world instead of creating a second one. Templates never ran, so their roots are
// dropped without any callbacks.
void World::Reset() {
    if (instance != nullptr) {
        World* w = instance;
        w->UnloadScene(*w->active_);
        w->UnloadScene(w->persistent_);
        w->routines_->Clear();
        w->templates_.roots_.clear();
        delete w;
        instance = nullptr;
    }
    Time::Reset();
}

// The active and persistent scenes are live from the start. The template scene is left as it is,
// because its objects are only copied.
World::World() : active_(std::make_unique<Scene>("Untitled", -1)), routines_(std::make_unique<RoutineScheduler>()) {
    active_->live_ = true;
    persistent_.live_ = true;
    for (auto& l : lists_) l.reserve(1024);
    pendingStart_.reserve(256);
    startBatch_.reserve(256);
    destroyQueue_.reserve(64);
}

// Defined here because the header only forward-declares RoutineScheduler, and unique_ptr needs the
// complete type to delete it.
World::~World() = default;

// Adding the same system twice has no effect, so it gets one call per phase. The caller keeps
// ownership and must remove the system before it dies.
void World::AddSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void World::RemoveSystem(System* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

// Works in two stages. An unstarted behaviour is only queued; RunStarts later marks it started and
// calls this again to place it in the lists. Bit l of callbacks_ selects list l: a value of 5
// (binary 101) joins lists 0 and 2, Update and LateUpdate. A listIndex_ of 0 or more means already
// listed, so a repeated call adds nothing.
void World::Register(Behaviour* b) {
    if (!b->started_) {
        pendingStart_.emplace_back(b);
        return;
    }
    for (int l = 0; l < 3; ++l) {
        if ((b->callbacks_ & (1 << l)) == 0 || b->listIndex_[l] >= 0) continue;
        b->listIndex_[l] = static_cast<int32_t>(lists_[l].size());
        lists_[l].push_back(b);
    }
}

// Leaves a nullptr in place of the entry instead of erasing it, so a loop running over the list
// keeps valid indices. The pending start queue is not searched; RunStarts drops entries that are
// no longer live.
void World::Unregister(Behaviour* b) {
    for (int l = 0; l < 3; ++l) {
        const int32_t i = b->listIndex_[l];
        if (i < 0) continue;
        lists_[l][static_cast<size_t>(i)] = nullptr;
        b->listIndex_[l] = -1;
        ++holes_[l];
    }
}

// Closes the holes in one pass and keeps the call order. With [A, null, B], B moves to slot 1, its
// listIndex_ becomes 1 and the list shrinks to two entries. It must not run during a walk of the
// same list, since entries would shift under the loop index.
void World::Compact(int l) {
    if (holes_[l] == 0 || iterating_[l] > 0) return;
    auto& v = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (v[r] == nullptr) continue;
        v[r]->listIndex_[l] = static_cast<int32_t>(w);
        v[w++] = v[r];
    }
    v.resize(w);
    holes_[l] = 0;
}

void World::RunStarts() {
    // Start may enable further behaviours; they start in the same pass.
    while (!pendingStart_.empty()) {
        // Swapping leaves pendingStart_ empty for whatever Start queues, so the batch being walked
        // cannot reallocate. Both vectors keep their capacity for later frames.
        startBatch_.swap(pendingStart_);
        for (auto& h : startBatch_) {
            Behaviour* b = h.Get();
            // A behaviour queued twice is caught by started_ on its second turn. One that is not
            // live is dropped unstarted, and has to be registered again to get its Start.
            if (b == nullptr || b->started_ || !b->live_) continue;
            // Set before the call, so that a Register made during Start goes to the dispatch lists
            // and not back into the queue.
            b->started_ = true;
            b->Start();
            // Start may have switched the behaviour off, in which case it must not enter the
            // lists.
            if (b->live_) Register(b);
        }
        startBatch_.clear();
    }
}

void World::Step(float unscaledDt, bool render) {
    STOMPOLIS_ASSERT(iterating_[0] == 0 && iterating_[1] == 0 && iterating_[2] == 0,
                     "World::Step was called from inside a frame");
    Time::Advance(unscaledDt);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

    // Game time is saved up and spent in fixed steps. With 0.05 s saved and a step of 0.02 s, two
    // steps run and 0.01 s carries over to the next frame. The 1e-6 tolerance keeps rounding from
    // pushing a due step into the next frame; the remainder can then be slightly negative.
    fixedAccumulator_ += Time::deltaTime();
    while (fixedAccumulator_ + 1e-6 >= Time::FIXED_STEP) {
        fixedAccumulator_ -= Time::FIXED_STEP;
        ++iterating_[1];
        // The count is taken before the loop, so behaviours added by a callback wait for the next
        // pass. Access is by index because such an addition may reallocate the list. The Update
        // and LateUpdate loops work the same way.
        const size_t n = lists_[1].size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = lists_[1][i]) b->FixedUpdate();
        --iterating_[1];
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(Time::FIXED_STEP);
    }

    // Runs right before Update, so a behaviour enabled since the last frame has its Start first.
    // FixedUpdate cannot come before Start either, as only started behaviours are in the lists.
    RunStarts();
    ++iterating_[0];
    {
        const size_t n = lists_[0].size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = lists_[0][i]) b->Update();
    }
    --iterating_[0];

    routines_->Tick();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterRoutines();

    ++iterating_[2];
    {
        const size_t n = lists_[2].size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = lists_[2][i]) b->LateUpdate();
    }
    --iterating_[2];

    // Moves come before destroys, so a child moved out of a doomed parent survives it. Compact
    // comes last because destroys and scene unloading can leave new holes.
    ProcessParents();
    ProcessDestroys();
    ProcessSceneSwitch();
    for (int l = 0; l < 3; ++l) Compact(l);
    if (render) Render();
}

void World::Render() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

// The end time is set 1e-6 s early, so that rounding in the summed frame times does not cost an
// extra frame. maxFrames ends the loop when game time does not advance.
void World::RunFor(float seconds, int maxFrames) {
    const double end = Time::timeAsDouble() + seconds - 1e-6;
    for (int f = 0; f < maxFrames && Time::timeAsDouble() < end; ++f) Step();
}

// ---- objects ----

struct World::CloneState final : RefVisitor {
    std::vector<Component*> made;
    // Maps each original object and copied component to its copy. A handle to something outside
    // the copied tree has no entry and keeps pointing at the original target.
    std::unordered_map<const Object*, Object*> map;
    void Visit(HandleBase& h) override {
        if (Object* o = h.GetObject()) {
            auto it = map.find(o);
            if (it != map.end()) h.Assign(it->second);
        }
    }
};

// Copies one object, its components and then its children by recursion, filling `m` on the way.
// Handles in the copies still point at the originals when this returns; Clone redirects them.
std::unique_ptr<GameObject> World::CloneTree(const GameObject& src, CloneState& m) {
    auto dst = std::make_unique<GameObject>(src.name);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    if (!src.activeSelf()) dst->SetActive(false);
    m.map[&src] = dst.get();
    for (const auto& c : src.components()) {
        const TypeInfo* ti = c->Type();
        if (ti == nullptr || !ti->clone) {
            Log::Error("Instantiate: a component on '{}' has no registered type and was not copied", src.name);
            continue;
        }
        std::unique_ptr<Component> copy = ti->clone(*c);
        m.map[c.get()] = copy.get();
        m.made.push_back(copy.get());
        // Attached without activation: the copy is not in any scene yet.
        dst->AddComponentInstance(std::move(copy));
    }
    for (const auto& ch : src.children()) {
        auto child = CloneTree(*ch, m);
        // The link is set by hand, without SetParent, so the transform has to be marked stale here
        // as well.
        child->parent_ = dst.get();
        child->transform_.MarkStale();
        dst->children_.push_back(std::move(child));
    }
    return dst;
}

// Handles are redirected in a second pass because a component may refer to an object copied after
// it, such as a later sibling. `made` holds only components cloned through a registered type, so
// Type() is not tested again.
std::unique_ptr<GameObject> World::Clone(const GameObject& original) {
    CloneState m;
    auto root = CloneTree(original, m);
    for (Component* c : m.made) c->Type()->VisitRefs(*c, m);
    return root;
}

// A null or destroyed parent makes the copy a root of the active scene. Under a parent, the scene
// and both links are set before RefreshHierarchyFlag, since that call can activate the copy and
// run its callbacks.
GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
    auto root = Clone(original);
    GameObject* raw = root.get();
    raw->name += CLONE_SUFFIX;
    if (parent != nullptr && !parent->IsDestroyed()) {
        raw->parent_ = parent;
        raw->transform_.MarkStale();
        raw->SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(root));
        raw->RefreshHierarchyFlag();
    } else {
        active_->AddRoot(std::move(root));
    }
    return raw;
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
    auto root = Clone(original);
    GameObject* raw = root.get();
    raw->name += CLONE_SUFFIX;
    // Place before activation so that Awake and OnEnable see the final pose.
    if (parent != nullptr && !parent->IsDestroyed()) {
        raw->parent_ = parent;
        raw->transform_.MarkStale();
        raw->SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(root));
        // Under a parent the pose is given in world space, so the parent link must already be set.
        // At the root, local and world pose are the same and the local setters suffice.
        raw->transform().SetPosition(position);
        raw->transform().SetRotation(rotation);
        raw->RefreshHierarchyFlag();
    } else {
        raw->transform().SetLocalPosition(position);
        raw->transform().SetLocalRotation(rotation);
        active_->AddRoot(std::move(root));
    }
    return raw;
}

// Only queues the object; even with no delay it lives until the end-of-frame pass. A negative
// delay counts as zero. The queue holds a handle, so an object that is gone by then is skipped.
void World::Destroy(GameObject* go, float delaySeconds) {
    if (go == nullptr) return;
    destroyQueue_.push_back({Handle<GameObject>(go), Time::timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* c) {
    if (c != nullptr) componentDestroyQueue_.emplace_back(c);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (go == nullptr) return;
    while (go->parent_ != nullptr) go = go->parent_;  // only whole root trees can move between scenes
    // Nothing to do for a tree that is already persistent or that has not been placed in a scene.
    if (go->scene_ == &persistent_ || go->scene_ == nullptr) return;
    auto owned = go->scene_->Detach(go);
    if (!owned) return;
    go->SetSceneRecursive(&persistent_);
    persistent_.roots_.push_back(std::move(owned));
}

void World::DeferSetParent(GameObject* go, GameObject* parent, bool worldPositionStays) {
    if (go == nullptr) return;
    // toRoot records that the root was asked for, so ProcessParents can tell this apart from a
    // parent that died while the move was waiting.
    parentQueue_.push_back({Handle<GameObject>(go), Handle<GameObject>(parent), parent == nullptr, worldPositionStays});
}

void World::ProcessParents() {
    if (parentQueue_.empty()) return;
    // A move's callbacks may defer more moves; they wait for the next frame.
    std::vector<PendingParent> due;
    due.swap(parentQueue_);
    for (const PendingParent& p : due) {
        GameObject* go = p.go.Get();
        GameObject* parent = p.parent.Get();
        if (go == nullptr || go->IsDestroyed() || (!p.toRoot && (parent == nullptr || parent->IsDestroyed()))) continue;
        go->SetParent(parent, p.worldPositionStays);
    }
}

// The flag is set before the callbacks, so a nested DestroyNow on the same object returns at once.
// Owners are told before their children. Indexed loops are used because a callback may lengthen
// the vectors.
void World::NotifyDestroyed(GameObject& g) {
    g.destroying_ = true;
    for (size_t i = 0; i < g.components_.size(); ++i) g.components_[i]->OnOwnerDestroyed();
    for (size_t i = 0; i < g.children_.size(); ++i) NotifyDestroyed(*g.children_[i]);
}

void World::DestroyNow(GameObject* go) {
    if (go == nullptr || go->destroying_) return;
    // OnDisable first (as for a deactivation), then OnDestroy, then the memory.
    if (go->activeInHierarchy_) go->PropagateDeactivation();
    NotifyDestroyed(*go);
    if (go->parent_ != nullptr) {
        auto& list = go->parent_->children_;
        // From the back, as Scene::Detach does: the last child is the usual one to go.
        const auto it = std::find_if(list.rbegin(), list.rend(), [go](const auto& p) { return p.get() == go; });
        // A reverse iterator's base() lies one element after the one it refers to, so
        // next(it).base() is the matching forward position. For [A, B, C] and C, base() is end()
        // and the adjusted iterator points at C. Erasing the owner frees the object.
        if (it != list.rend()) list.erase(std::next(it).base());
    } else if (go->scene_ != nullptr) {
        go->scene_->Detach(go);  // the returned owner frees it here
    }
}

void World::ProcessDestroys() {
    // Callbacks of destroyed objects may queue more destroys; loop until none is due.
    const double now = Time::timeAsDouble();
    // Another round is needed when component callbacks queue objects after the first loop has
    // finished. After 64 rounds, whatever is left stays queued for the next frame.
    for (int guard = 0; guard < 64; ++guard) {
        bool any = false;
        for (size_t i = 0; i < destroyQueue_.size();) {
            if (destroyQueue_[i].due <= now + 1e-6) {
                // The entry is copied and removed before DestroyNow runs, since callbacks may grow
                // the queue. The last entry fills the gap and `i` stays put to examine it: with A,
                // B, C and A due, C moves to slot 0 and is looked at next.
                Handle<GameObject> h = destroyQueue_[i].go;
                destroyQueue_[i] = destroyQueue_.back();
                destroyQueue_.pop_back();
                if (GameObject* g = h.Get()) {
                    DestroyNow(g);
                    any = true;
                }
            } else {
                ++i;
            }
        }
        while (!componentDestroyQueue_.empty()) {
            Handle<Component> h = componentDestroyQueue_.back();
            componentDestroyQueue_.pop_back();
            Component* c = h.Get();
            if (c == nullptr) continue;
            GameObject* g = c->owner_;
            // Same order as for whole objects: deactivation, destruction, then the memory. The
            // component is searched for after both callbacks, because they may have changed the
            // list.
            c->OnOwnerDeactivated();
            c->OnOwnerDestroyed();
            auto& list = g->components_;
            list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
            any = true;
        }
        if (!any) break;
    }
}

// ---- scenes ----

void World::SetSceneSource(SceneSource source, std::vector<std::string> buildNames) {
    source_ = std::move(source);
    // A name's position in this list is its scene's build index, the number later handed to the
    // source.
    buildNames_ = std::move(buildNames);
}

// Returns the first match, or -1 for an unknown name, which LoadScene rejects.
int World::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildNames_.size(); ++i)
        if (buildNames_[i] == name) return static_cast<int>(i);
    return -1;
}

// Systems are told first, while the scene's objects still exist. The loop reads the last root
// afresh on each turn because callbacks may add or remove roots.
void World::UnloadScene(Scene& s) {
    for (System* sys : systems_) sys->OnSceneUnloading(s);
    // Roots are destroyed back to front so that later objects (often spawned ones) go first.
    while (!s.roots_.empty()) DestroyNow(s.roots_.back().get());
}

// The old scene is destroyed completely before the new one goes live. active_ is replaced before
// GoLive, so objects instantiated by the new scene's callbacks land in that scene.
void World::SwitchTo(std::unique_ptr<Scene> next) {
    UnloadScene(*active_);
    active_ = std::move(next);
    active_->GoLive();
}

void World::SetActiveScene(std::unique_ptr<Scene> scene) { SwitchTo(std::move(scene)); }

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("LoadScene: build index {} is outside the build list (0 to {})", buildIndex, sceneCount() - 1);
        return;
    }
    // Only remembered until the end of the frame; a second valid request before then replaces the
    // first.
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("LoadSceneAsync: build index {} is outside the build list (0 to {})", buildIndex, sceneCount() - 1);
        // Both flags are set, so code waiting on isDone does not wait forever.
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    asyncOps_.push_back(op);
    return op;
}

void World::ProcessSceneSwitch() {
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared before the switch, so a LoadScene made by the new scene's callbacks is kept for
        // the next frame. A load that fails is not retried, and the background loads below still
        // get their turn.
        pendingLoad_ = -1;
        std::string error;
        std::unique_ptr<Scene> next = source_ ? source_(index, error) : nullptr;
        if (next) {
            asyncOps_.clear();  // a direct load supersedes background ones
            SwitchTo(std::move(next));
            return;
        }
        Log::Error("LoadScene({}): {}; staying in the current scene", index, error.empty() ? "no scene source" : error);
    }
    // Background loads: build on the first frame (progress 0.9), switch once activation is allowed.
    for (size_t i = 0; i < asyncOps_.size(); ++i) {
        // This copy keeps the operation alive after it is erased from the list.
        auto op = asyncOps_[i];
        if (op->stage_ == 0) {
            std::string error;
            op->scene_ = source_ ? source_(op->buildIndex_, error) : nullptr;
            if (!op->scene_) {
                Log::Error("LoadSceneAsync({}): {}; staying in the current scene", op->buildIndex_, error);
                op->failed_ = op->done_ = true;
                asyncOps_.erase(asyncOps_.begin() + static_cast<long>(i));
                // Undone by the loop's ++i, so the entry that moved into this slot is not skipped.
                // At i = 0 the unsigned value wraps around and comes back to 0.
                --i;
                continue;
            }
            op->stage_ = 1;
            op->progress_ = 0.9f;
        } else if (op->stage_ == 1 && op->allowSceneActivation) {
            // The operation is taken off the list and marked done before the switch, so the new
            // scene's callbacks see it as finished. At most one switch happens per frame; other
            // operations wait.
            asyncOps_.erase(asyncOps_.begin() + static_cast<long>(i));
            op->progress_ = 1.0f;
            op->done_ = true;
            SwitchTo(std::move(op->scene_));
            return;
        }
    }
}

// Gathers the behaviours of both scenes before calling them, so callbacks cannot disturb the tree
// walk. Destroy only queues, so a callback that uses it frees nothing in the list.
void World::NotifyQuit() {
    std::vector<Behaviour*> all;
    auto collect = [&](Scene& s) {
        for (auto& r : s.roots_) r->GetComponentsInChildren<Behaviour>(all, true);
    };
    collect(persistent_);
    collect(*active_);
    for (Behaviour* b : all)
        if (b->awoken_ && !b->destroyed_) b->OnApplicationQuit();
}

}  // namespace engine
