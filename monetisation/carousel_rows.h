#pragma once

// What the two more-apps carousels share: the opening of a container under the kill switch,
// the walk over the list's order that makes their rows, each row's link and plate, and the
// icon on its plate (the one on disk, else downloaded and faded in). Each carousel keeps its
// own look, layout and touch rules.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/list_files.h"

namespace riddle {

class App;
struct CarouselState;
struct ListState;

namespace carousel_rows {

// The list check of a carousel: both read the same index, cache and settings; they differ in
// the debug category, the request's cache header and the log lines.
constexpr list_files::Config listConfig(const char* category, bool noCacheHeader, bool verbose,
                                        ListState& (*state)(App&), void (*draw)(App&)) {
    return {k_morecarousel2::kIndexIos,
            k_morecarousel2::kIndexAndroid,
            k_morecarousel2::kCacheFile,
            k_morecarousel2::kKillSwitchKey,
            k_morecarousel2::kLastCheckKey,
            category,
            "arrayerror_setUpCarousel",
            k_morecarousel2::kCheckInterval,
            noCacheHeader,
            /*testActivatedAtSetUp=*/true,
            /*updatesBanner=*/false,
            verbose,
            state,
            draw};
}

// Publishes `container` as the carousel in force. False while the kill switch is on (the rate
// limit then starts afresh); true marks the carousel as made in this run.
bool openContainer(App& app, CarouselState& st, const std::shared_ptr<engine::Group>& container);

// One app of the list, as both carousels read it.
struct ListedApp {
    const std::string& id;
    const nlohmann::json& entry;
    std::string name;  // localised, "Quiz App" when missing
    std::string link;
    std::optional<std::string> image;    // the icon's address
    std::optional<std::string> newtext;  // the "new" badge's text, when it has one
};

// Calls `add` once per app of the order for this product and language (the first list of
// order_<code>_<lang>, order_<code>, order_<lang> and order) that has an entry, within the
// row and entry bounds of list_files. `verbose` logs each id looked at.
void forEachApp(App& app, const nlohmann::json& list, bool verbose,
                const std::function<void(const ListedApp&)>& add);

// The row's plate, 310 x 80; a plain rectangle when its picture is missing.
engine::ObjectPtr newPlate(App& app, engine::Group* row);

// The icon of `id` into `group` at (x, y): the one on disk at `size`, else downloaded from
// `image` and faded in at 70 points; a failed download is reported under `category`.
void putIcon(App& app, const std::shared_ptr<engine::Group>& group, const std::string& id,
             const std::optional<std::string>& image, double size, double x, double y, const char* category);

}  // namespace carousel_rows

}  // namespace riddle
