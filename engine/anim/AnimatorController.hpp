#pragma once
#include <string>
#include <vector>

namespace engine {

// A small state machine read from content/anim/controllers/<name>.json. Each state names a clip of the
// Animation on the Animator's object; transitions move between states when all their conditions hold.
//
// {"parameters":[{"name":"speed","type":"float","default":0},{"name":"attack","type":"trigger"}],
//  "entry":"idle",
//  "states":[{"name":"idle","clip":"idle"},{"name":"walk","clip":"walk"},{"name":"attack","clip":"attack"}],
//  "transitions":[
//    {"from":"idle","to":"walk","conditions":[{"parameter":"speed","op":"greater","value":0.1}]},
//    {"from":"any","to":"attack","conditions":[{"parameter":"attack"}]},
//    {"from":"attack","to":"idle","exitTime":true,"duration":0.2}]}
struct AnimatorController {
    enum class ParamType { Bool, Float, Int, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Float;
        float defaultValue = 0.0f;  // bools: 0 or 1; ints: a whole number; triggers: unused
    };
    enum class Op { TriggerSet, Equals, NotEquals, Greater, Less };
    struct Condition {
        size_t parameter = 0;  // index into parameters
        Op op = Op::TriggerSet;
        float value = 0.0f;  // bools compare as 0 or 1
    };
    struct Transition {
        int from = ANY;  // state index, or ANY
        int to = 0;
        std::vector<Condition> conditions;
        // Waits until the source state's clip has finished (held) or run one full cycle (looping).
        bool exitTime = false;
        float duration = -1.0f;  // cross-fade seconds; < 0 keeps the Animation's own fade
    };
    struct State {
        std::string name;
        std::string clip;
    };
    static constexpr int ANY = -1;

    std::string name;
    std::string file;  // content-relative, "anim/controllers/trex.json"
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;  // in file order; the first that holds wins
    int entry = 0;                        // state index

    int FindState(const std::string& stateName) const;
};

// Reads a controller from the text of `file`, appending "<file>: <field path>: <what>" to `errors`.
// A broken transition is left out; a file without usable states fails. Returns false on any problem.
bool ParseAnimatorController(const std::string& text, const std::string& file, AnimatorController& out,
                             std::vector<std::string>& errors);

}  // namespace engine
