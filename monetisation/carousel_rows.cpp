/*
 * Turns a downloaded app list into carousel rows. openContainer comes first and says whether the
 * carousel may be built; forEachApp then resolves the order, the entry, the texts and the link of
 * each app and hands them to the caller's callback, which can use newPlate and putIcon for the
 * row's look. An icon may arrive long after its row was made.
 */
#include "monetisation/carousel_rows.h"

#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/list_files.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle::carousel_rows {

using engine::ObjectPtr;
using nlohmann::json;

namespace {

std::string rowLink(App& app, const json& entry) {
    const std::string& lang = app.language;
    // The English Android link decides: without it an Android build uses the shared link, even if
    // the entry has an Android link in another language.
    if (app.isAndroid && server_files::textField(entry, "android_link_en"))
        return *server_files::localised(entry, "android_link", lang);
    if (auto l = server_files::localised(entry, "link", lang)) return *l;
    return server_files::setting(app, "carouselDefaultLink");
}

const json* rowOrder(App& app, const json& list) {
    const std::string& code = app.options.kelvaroID;
    const std::string& lang = app.language;
    // The most specific key wins. For code "abc" and language "de" the search runs order_abc_de,
    // order_abc, order_de, order; a key whose value is not an array is passed over.
    for (const std::string& key :
         {"order_" + code + "_" + lang, "order_" + code, "order_" + lang, std::string("order")})
        if (const json* o = server_files::member(list, key); o && o->is_array()) return o;
    return nullptr;
}

}  // namespace

bool openContainer(App& app, CarouselState& st, const std::shared_ptr<engine::Group>& container) {
    st.container = container;
    app.options.carouselContainer = container;
    if (server_files::switchedOff(app, k_morecarousel2::kKillSwitchKey)) {
        app.propertyBag.setProperty(k_morecarousel2::kLastCheckKey, 0);
        return false;
    }
    st.made = true;
    return true;
}

void forEachApp(App& app, const json& list, bool verbose, const std::function<void(const ListedApp&)>& add) {
    const json* order = rowOrder(app, list);
    const std::string& lang = app.language;
    int rows = 0, examined = 0;
    for (const auto& v : order ? *order : json::array()) {
        // Ids that are not text or have no entry make no row but still count as examined, so an
        // order full of them also ends the walk.
        if (rows >= list_files::kMaxRows || ++examined > list_files::kMaxEntriesExamined) break;
        auto id = server_files::text(&v);
        if (!id) continue;
        if (verbose) app.print("Creating app:" + *id);
        const json* entry = list_files::appEntry(list, *id);
        if (!entry) continue;
        // The id and the entry are passed by reference and the id dies with this turn of the loop,
        // so a callback that needs them later has to copy them.
        add(ListedApp{*id, *entry, server_files::localised(*entry, "name", lang).value_or("Quiz App"),
                      rowLink(app, *entry), server_files::textField(*entry, "image"),
                      server_files::localised(*entry, "newtext", lang)});
        ++rows;
    }
}

ObjectPtr newPlate(App& app, engine::Group* row) {
    if (auto plate = app.runtime.newImage(row, "k_morecarousel/c_btn.png", 310, 80)) return plate;
    return engine::newRect(row, 0, 0, 310, 80);
}

void putIcon(App& app, const std::shared_ptr<engine::Group>& group, const std::string& id,
             const std::optional<std::string>& image, double size, double x, double y, const char* category) {
    if (auto icon = list_files::loadIcon(app, id, size, size)) {
        icon->x = x;
        icon->y = y;
        group->insert(icon);
        return;
    }
    if (!image) return;
    // The row may be removed during the download, so its group is held weakly and checked again on
    // the answer. The category is kept as a bare pointer and must point to text that lasts until
    // then.
    std::weak_ptr<engine::Group> weak = group;
    list_files::downloadIcon(app, id, *image, [&app, weak, id, x, y, category](bool ok) {
        auto g = weak.lock();
        if (!g || !g->exists()) return;
        if (!ok) {
            trackEvent(app, "error_couldNotGetIcon", category);
            return;
        }
        ObjectPtr fresh = list_files::loadIcon(app, id, 70, 70);
        // The download succeeded but gave no loadable picture, so a placeholder takes its place.
        if (!fresh) fresh = app.runtime.newImage(nullptr, "k_moreapps/empty.png", 70, 70);
        if (!fresh) return;
        fresh->x = x;
        fresh->y = y;
        g->insert(fresh);
        animateAlpha(app, fresh, 200, 1, 0);
    });
}

}  // namespace riddle::carousel_rows
