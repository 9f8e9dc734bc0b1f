/*
 * Turns the JSON text of a controller into states, parameters and transitions that refer to each
 * other by index. Parameters and states are read before transitions, because conditions and
 * transition ends are names that get looked up in the lists already filled. Each Read helper
 * reports what is wrong and returns false to have its item dropped, while the parser carries on
 * with the rest. A parse can therefore return false and still leave a controller that runs.
 */
#include "engine/anim/AnimatorController.hpp"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/anim/AnimJson.hpp"

namespace engine {

using animjson::Json;
using animjson::Problems;

// Returns -1 when no state has the name. That is the same number as ANY, so a caller must check
// for a negative result before storing it as a transition's source.
int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

namespace {

using Controller = AnimatorController;

// Only reports: the item is still read, though the parse as a whole then fails. The value must be
// a JSON object, since asking for key() on other kinds throws; callers check that first. A
// misspelt "typ" in the first parameter is reported as parameters[0].typ.
void UnknownFields(const Json& j, const std::set<std::string>& known, const std::string& where, const char* list,
                   Problems& p) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (known.count(it.key()) == 0) p.Add(where + "." + it.key(), fmt::format("no such field (known: {})", list));
}

// On false, `out` may be partly filled, so the caller must discard it.
bool ReadParameter(const Json& jp, const std::string& where, Controller::Parameter& out, Problems& p) {
    if (!jp.is_object()) {
        p.Add(where, "expected {\"name\", \"type\", \"default\"}");
        return false;
    }
    UnknownFields(jp, {"name", "type", "default"}, where, "name, type, default", p);
    auto name = jp.find("name");
    if (name == jp.end() || !name->is_string() || name->get<std::string>().empty()) {
        p.Add(where + ".name", "every parameter needs a name");
        return false;
    }
    out.name = name->get<std::string>();
    auto type = jp.find("type");
    // A missing type and one that is not a string both become empty here and end in the same error
    // below.
    const std::string t = type != jp.end() && type->is_string() ? type->get<std::string>() : "";
    if (t == "bool")
        out.type = Controller::ParamType::Bool;
    else if (t == "float")
        out.type = Controller::ParamType::Float;
    else if (t == "int")
        out.type = Controller::ParamType::Int;
    else if (t == "trigger")
        out.type = Controller::ParamType::Trigger;
    else {
        p.Add(where + ".type", "expected \"bool\", \"float\", \"int\" or \"trigger\"");
        return false;
    }
    auto def = jp.find("default");
    // Without a default the value stays 0, which Animator::Bind reads as false for a bool.
    if (def == jp.end()) return true;
    // A `break` in these cases means the JSON value does not fit the type and leads to the shared
    // message after the switch; a good value returns at once.
    switch (out.type) {
        case Controller::ParamType::Bool:
            if (!def->is_boolean()) break;
            out.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
            return true;
        case Controller::ParamType::Float:
            if (!animjson::FitsFloat(*def)) break;
            out.defaultValue = static_cast<float>(def->get<double>());
            return true;
        case Controller::ParamType::Int:
            if (!animjson::FitsInt(*def)) break;
            // Defaults of every type share one float field: 3 is stored as 3.0, and Animator::Bind
            // casts it back to int.
            out.defaultValue = static_cast<float>(def->get<int64_t>());
            return true;
        case Controller::ParamType::Trigger:
            p.Add(where + ".default", "a trigger has no default (it starts unset)");
            return false;
    }
    p.Add(where + ".default", "does not match the parameter's type \"" + t + "\"");
    return false;
}

// Finds the parameter by name and lets its type decide which operators and values are accepted.
// Stops at the first problem that makes the condition unusable.
bool ReadCondition(const Json& jc, const std::string& where, const Controller& c, Controller::Condition& out,
                   Problems& p) {
    if (!jc.is_object()) {
        p.Add(where, "expected {\"parameter\", \"op\", \"value\"}");
        return false;
    }
    UnknownFields(jc, {"parameter", "op", "value"}, where, "parameter, op, value", p);
    auto name = jc.find("parameter");
    if (name == jc.end() || !name->is_string()) {
        p.Add(where + ".parameter", "needs the name of a parameter");
        return false;
    }
    const std::string pn = name->get<std::string>();
    // Starting at the list's size marks "not found". Duplicate names were dropped while reading
    // the parameters, so at most one entry matches.
    size_t index = c.parameters.size();
    for (size_t i = 0; i < c.parameters.size(); ++i)
        if (c.parameters[i].name == pn) index = i;
    if (index == c.parameters.size()) {
        p.Add(where + ".parameter", "\"" + pn + "\" is not among the controller's parameters");
        return false;
    }
    out.parameter = index;
    const Controller::ParamType type = c.parameters[index].type;
    auto opIt = jc.find("op");
    // An op that is missing or not a string becomes empty. Triggers and bools then use their usual
    // test, while numbers have none and report an error.
    const std::string op = opIt != jc.end() && opIt->is_string() ? opIt->get<std::string>() : "";
    auto value = jc.find("value");
    switch (type) {
        case Controller::ParamType::Trigger:
            // A "value" beside a trigger is not read, since being set is all there is to test.
            if (!op.empty() && op != "set") {
                p.Add(where + ".op", "a trigger can only be tested with \"set\"");
                return false;
            }
            out.op = Controller::Op::TriggerSet;
            return true;
        case Controller::ParamType::Bool:
            if (!op.empty() && op != "equals" && op != "notEquals") {
                p.Add(where + ".op", "a bool is tested with \"equals\" or \"notEquals\"");
                return false;
            }
            // With "notEquals" and no value the test is v != 1, which holds while the bool is
            // false.
            out.op = op == "notEquals" ? Controller::Op::NotEquals : Controller::Op::Equals;
            out.value = 1.0f;  // {"parameter": "dead"} means dead is true
            if (value != jc.end()) {
                if (!value->is_boolean()) {
                    p.Add(where + ".value", "expected true or false for bool \"" + pn + "\"");
                    return false;
                }
                out.value = value->get<bool>() ? 1.0f : 0.0f;
            }
            return true;
        case Controller::ParamType::Float:
        case Controller::ParamType::Int:
            // Only ints may use equality: Animator::Holds compares with an exact ==, which a
            // computed float seldom meets. The value itself may be a fraction even for an int, so
            // "greater" than 2.5 holds from 3 upward.
            if (op == "greater")
                out.op = Controller::Op::Greater;
            else if (op == "less")
                out.op = Controller::Op::Less;
            else if (type == Controller::ParamType::Int && op == "equals")
                out.op = Controller::Op::Equals;
            else if (type == Controller::ParamType::Int && op == "notEquals")
                out.op = Controller::Op::NotEquals;
            else {
                p.Add(where + ".op", type == Controller::ParamType::Int
                                         ? "an int is tested with \"greater\", \"less\", \"equals\" or \"notEquals\""
                                         : "a float is tested with \"greater\" or \"less\"");
                return false;
            }
            if (value == jc.end() || !animjson::FitsFloat(*value)) {
                p.Add(where + ".value", "needs a number to compare \"" + pn + "\" with");
                return false;
            }
            out.value = static_cast<float>(value->get<double>());
            return true;
    }
    // Each case above returns, so none of the four types gets here.
    return false;
}

// Needs the controller's parameters and states already filled. On false, `out` may hold half a
// transition, which the caller drops.
bool ReadTransition(const Json& jt, const std::string& where, const Controller& c, Controller::Transition& out,
                    Problems& p) {
    if (!jt.is_object()) {
        p.Add(where, "expected a transition object");
        return false;
    }
    UnknownFields(jt, {"from", "to", "conditions", "exitTime", "duration"}, where,
                  "from, to, conditions, exitTime, duration", p);
    // Looks up one end of the transition and reports failure through the return value, because an
    // index of -1 could mean either "not found" or ANY. "any" is accepted only for the source; as
    // a target it is looked up like other names and fails, since no state may be called that.
    auto stateOf = [&](const char* key, bool allowAny, int& index) {
        auto s = jt.find(key);
        if (s == jt.end() || !s->is_string()) {
            p.Add(where + "." + key, allowAny ? "needs a state name or \"any\"" : "needs a state name");
            return false;
        }
        const std::string n = s->get<std::string>();
        if (allowAny && n == "any") {
            index = Controller::ANY;
            return true;
        }
        index = c.FindState(n);
        if (index < 0) {
            p.Add(where + "." + key, "no state named \"" + n + "\"");
            return false;
        }
        return true;
    };
    // A bad source ends the reading here, so a bad target in the same transition is reported only
    // once the source is right.
    if (!stateOf("from", true, out.from) || !stateOf("to", false, out.to)) return false;
    if (auto e = jt.find("exitTime"); e != jt.end()) {
        if (!e->is_boolean()) {
            p.Add(where + ".exitTime", "expected true or false");
            return false;
        }
        out.exitTime = e->get<bool>();
    }
    if (auto d = jt.find("duration"); d != jt.end()) {
        // Negative numbers are refused because -1, the value kept when the field is absent, tells
        // Animator::Enter to use the Animation's own fade. An explicit 0 is kept and passed on as
        // a fade of 0.
        if (!animjson::FitsFloat(*d) || d->get<double>() < 0.0) {
            p.Add(where + ".duration", "expected the cross-fade in seconds, a number of at least 0");
            return false;
        }
        out.duration = static_cast<float>(d->get<double>());
    }
    auto conds = jt.find("conditions");
    if (conds != jt.end()) {
        if (!conds->is_array()) {
            p.Add(where + ".conditions", "expected an array of conditions");
            return false;
        }
        for (size_t i = 0; i < conds->size(); ++i) {
            Controller::Condition cond;
            // One bad condition drops the whole transition. Keeping it with the remaining
            // conditions would let it fire more easily than the file asks.
            if (!ReadCondition((*conds)[i], fmt::format("{}.conditions[{}]", where, i), c, cond, p)) return false;
            out.conditions.push_back(cond);
        }
    }
    if (out.conditions.empty() && !out.exitTime) {
        // It would fire every frame; from "any" it would even pin the machine in one state.
        p.Add(where, "has neither conditions nor exitTime, so it would always fire");
        return false;
    }
    return true;
}

}  // namespace

bool ParseAnimatorController(const std::string& text, const std::string& file, AnimatorController& out,
                             std::vector<std::string>& errors) {
    Problems p{file, errors};
    // Clears whatever the caller's object held, including its name, so a name has to be set after
    // this call.
    out = AnimatorController{};
    out.file = file;
    Json j;
    if (!animjson::Parse(text, j, p)) return false;
    if (!j.is_object()) {
        p.Add("(top)", "expected an object with \"states\", got " + animjson::TypeName(j));
        return false;
    }
    UnknownFields(j, {"parameters", "states", "transitions", "entry"}, "(top)",
                  "parameters, states, transitions, entry", p);

    if (auto params = j.find("parameters"); params != j.end()) {
        if (!params->is_array()) {
            // Reading goes on without parameters, so later conditions that name one are reported
            // as well.
            p.Add("parameters", "expected an array of parameters");
        } else {
            std::set<std::string> seen;
            for (size_t i = 0; i < params->size(); ++i) {
                Controller::Parameter param;
                const std::string where = fmt::format("parameters[{}]", i);
                if (!ReadParameter((*params)[i], where, param, p)) continue;
                // The insert fails when the name is already there, so the first declaration wins
                // and later ones are dropped.
                if (!seen.insert(param.name).second) {
                    p.Add(where + ".name", "\"" + param.name + "\" is declared twice");
                    continue;
                }
                out.parameters.push_back(param);
            }
        }
    }

    auto states = j.find("states");
    // A machine needs at least one state to enter, so nothing after this point would be of use.
    if (states == j.end() || !states->is_array() || states->empty()) {
        p.Add("states", "needs a non-empty array of states {\"name\", \"clip\"}");
        return false;
    }
    for (size_t i = 0; i < states->size(); ++i) {
        const Json& js = (*states)[i];
        const std::string where = fmt::format("states[{}]", i);
        if (!js.is_object()) {
            p.Add(where, "expected {\"name\", \"clip\"}");
            continue;
        }
        UnknownFields(js, {"name", "clip"}, where, "name, clip", p);
        auto name = js.find("name");
        auto clip = js.find("clip");
        // "any" cannot name a state because a transition's source turns that word into ANY before
        // looking at the states.
        if (name == js.end() || !name->is_string() || name->get<std::string>().empty() ||
            name->get<std::string>() == "any") {
            p.Add(where + ".name", "every state needs a name (and \"any\" is reserved)");
            continue;
        }
        if (clip == js.end() || !clip->is_string() || clip->get<std::string>().empty()) {
            p.Add(where + ".clip", "needs the name of a clip of the object's Animation");
            continue;
        }
        if (out.FindState(name->get<std::string>()) >= 0) {
            p.Add(where + ".name", "\"" + name->get<std::string>() + "\" is declared twice");
            continue;
        }
        // Indices count kept states, not positions in the file: if states[1] is dropped, states[2]
        // gets index 1. Names are therefore turned into indices only after this loop.
        out.states.push_back({name->get<std::string>(), clip->get<std::string>()});
    }
    // Every state was refused and has been reported. Past this line, index 0 is a valid state.
    if (out.states.empty()) return false;

    // With no entry, or one that matches no state, the machine starts in state 0, the first one
    // kept.
    if (auto entry = j.find("entry"); entry != j.end()) {
        const int e = entry->is_string() ? out.FindState(entry->get<std::string>()) : -1;
        if (e < 0)
            p.Add("entry", "needs the name of one of the states");
        else
            out.entry = e;
    }

    if (auto trans = j.find("transitions"); trans != j.end()) {
        if (!trans->is_array()) {
            p.Add("transitions", "expected an array of transitions");
        } else {
            for (size_t i = 0; i < trans->size(); ++i) {
                Controller::Transition t;
                // Transitions keep their file order, which the Animator relies on because it takes
                // the first that holds. A dropped one leaves the order of the others as it was.
                if (ReadTransition((*trans)[i], fmt::format("transitions[{}]", i), out, t, p))
                    out.transitions.push_back(std::move(t));
            }
        }
    }
    return !p.any();
}

}  // namespace engine
