#pragma once

// Small services every module uses: text files and JSON, analytics events, UTF-8 upper case,
// shuffling and file checks.

#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/files/files.h"

namespace riddle {

class App;

// The whole text of `name` in `baseDir`, or nothing when it cannot be read.
std::optional<std::string> jsonFile(App& app, std::string_view name,
                                    engine::BaseDir baseDir = engine::BaseDir::Resource);
// Decodes `source` as JSON text (asText) or the resource file it names; nothing on failure.
std::optional<nlohmann::json> getJson(App& app, std::string_view source, bool asText = false);
// Sends "<category>_<name>"; false and nothing sent without a name.
bool trackEvent(App& app, std::string_view name, std::string_view category = "misc");
std::string makeUppercase(std::string_view text);
bool checkIfFileExists(App& app, std::string_view name, engine::BaseDir baseDir = engine::BaseDir::Resource);
// A native alert titled "Debug" with one "OK" button.
void debugAlert(App& app, const std::string& text);

// Re-seeds the shared generator from the clock (whole seconds), then shuffles in place; a run
// started with a seed keeps drawing from its own sequence instead.
void reseedFromClock(App& app);
std::mt19937& sharedRandom(App& app);
template <class T>
void shuffle(App& app, std::vector<T>& list) {
    reseedFromClock(app);
    auto& rng = sharedRandom(app);
    for (std::size_t i = list.size(); i >= 2; --i) {
        std::uniform_int_distribution<std::size_t> pick(1, i);
        std::size_t j = pick(rng);
        std::swap(list[i - 1], list[j - 1]);
    }
}

namespace k_general {
void load(App& app);
}

}  // namespace riddle
