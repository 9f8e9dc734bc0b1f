#pragma once
// The test programs' precompiled header: the test framework and the third-party and standard headers
// nearly every test reads, parsed once per build instead of once per test file. Only headers that are
// not ours, so a change to the engine or the game never rebuilds it; a test still includes what it uses.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
