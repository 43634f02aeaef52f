/*
 * Fetches the friends' scores and shows them in a scrolling panel with an invite button.
 * getUsersFriendsList puts up the loader and sends the request; its listener takes the loader down
 * and passes the data to createFriendsPanel, which stacks one row per entry and places the invite
 * text and button below. An open panel is recorded in app.options and in app.sg, and its close
 * function has to undo both, or no further panel could open.
 */
#include "game/main_friends.h"

#include <algorithm>
#include <cmath>

#include "engine/display/scroll_view.h"
#include "engine/files/json.h"
#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/k_general_ui.h"
#include "social/fbHelper.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using nlohmann::json;

namespace {

constexpr Color kOrange = Color::rgb(240, 90, 0);
constexpr Color kDarkGrey = Color::rgb(70, 70, 70);
constexpr Color kLightGrey = Color::rgb(150, 150, 150);
// Rows are centred at 170, 240, 310 and so on, inside the scroll view.
constexpr double kFirstRowY = 170;
constexpr double kRowStep = 70;

std::string text(const json& object, const char* key) {
    return json_fields::textOr(object, key);
}

// The score as it came: a whole number without decimals.
std::string scoreText(const json& score) {
    if (score.is_number_integer() || score.is_number_unsigned()) return engine::toJson(score);
    if (score.is_number_float()) {
        const double v = score.get<double>();
        // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow. So 120.0
        // becomes "120", while 12.5 goes to toJson.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            return std::to_string(static_cast<long long>(v));
        return engine::toJson(score);
    }
    // A missing number, text or null shows as an empty score.
    return {};
}

// Tries the friend's picture in the temporary folder, then the placeholder, then a plain grey
// square. The result is therefore never null, and buildRow uses it unchecked.
ObjectPtr picture(App& app, engine::Group* row, const std::string& userId) {
    ObjectPtr img;
    if (!userId.empty()) {
        const std::string file = app.files.path(userId + ".jpg", engine::BaseDir::Temporary);
        if (!file.empty()) img = app.runtime.newImage(row, file, 50, 50);
    }
    if (!img) img = app.runtime.newImage(row, "images/emptyfb.png", 50, 50);
    if (!img) {
        auto square = engine::newRect(row, 0, 0, 50, 50);
        square->fill = Color::rgb(200, 200, 200);
        img = square;
    }
    img->name = "friendPicture";
    return img;
}

ObjectPtr buildRow(App& app, engine::Group* parent, const json& entry, double y) {
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function. An entry without a user still gets a row, with empty fields.
    const json& user = entry.is_object() && entry.contains("user") ? entry["user"] : json::object();
    auto row = engine::newGroup(parent);
    // The children are placed relative to the row's centre: the picture covers -140 to -90, the
    // texts start at -82, and the score ends at 135.
    row->name = "friendRow";
    row->x = app.cx;
    row->y = y;

    auto pic = picture(app, row.get(), text(user, "id"));
    pic->x = -115;
    pic->y = 0;

    // The object test comes first because value throws on anything else, such as a null user.
    const bool me = user.is_object() && user.value("isTheCurrentUser", false) == true;
    auto name = app.runtime.newText(row.get(), text(user, "name"), 0, 0, app.options.headlineFont, 22);
    name->name = "friendName";
    name->color = me ? kOrange : kDarkGrey;
    // A box of 140 from -82 ends at 58, clear of the score, whose box of 40 begins at 95.
    scaleToBox(name.get(), 140);
    name->setReferencePoint(RefPoint::CenterLeft);
    name->x = -82;
    name->y = -10;

    // A score that is absent or not a number ranks as 0, although the number on the right stays
    // blank.
    const double score = entry.is_object() && entry.contains("score") && entry["score"].is_number()
                             ? entry["score"].get<double>()
                             : 0;
    auto rank =
        app.runtime.newText(row.get(), app.lang.get("bar_rank_" + std::to_string(friendRank(app, score))), 0,
                            0, app.options.appFont, 15);
    rank->name = "friendRank";
    rank->color = kLightGrey;
    scaleToBox(rank.get(), 140);
    rank->setReferencePoint(RefPoint::CenterLeft);
    rank->x = -82;
    rank->y = 13;

    auto number = app.runtime.newText(
        row.get(), entry.is_object() && entry.contains("score") ? scoreText(entry["score"]) : "", 0, 0,
        app.options.headlineFont, 28);
    number->name = "friendScore";
    number->color = me ? kOrange : kDarkGrey;
    scaleToBox(number.get(), 40);
    number->setReferencePoint(RefPoint::CenterRight);
    number->x = 135;
    number->y = 0;

    if (auto dash = app.runtime.newImage(row.get(), "images/hintsmenu_dash.png", 260, 4)) {
        // Half a step below the centre, 35, is the border with the next row.
        dash->y = kRowStep / 2;
    }
    return row;
}

}  // namespace

int friendRank(App& app, double score) {
    // Converting a double outside the range of int is undefined, so the score is limited first;
    // infinities and NaN become 0. A score of 12.9 is ranked as 12.
    const double clamped = std::clamp(std::isfinite(score) ? score : 0.0, -1e9, 1e9);
    return rankValuesFor(app.options.rankLevels, static_cast<int>(std::floor(clamped)), 0).currentRank;
}

std::shared_ptr<FriendsPanel> createFriendsPanel(App& app, const json& data) {
    auto& o = app.options;
    // Only one overlay at a time: with the coins alert or another info panel open, the caller gets
    // null and nothing changes.
    if (o.coinsAlertShown || o.infoShown) return nullptr;
    o.infoShown = true;
    if (auto* bar = topBar(app)) bar->showCloseButton();

    auto panel = std::make_shared<FriendsPanel>();
    panel->name = "friendsPanel";
    // The close function is stored in the panel itself, so a strong pointer in it would form a
    // cycle and the panel would never be freed.
    std::weak_ptr<FriendsPanel> weak = panel;

    auto t = createTouchCancelPlate(app);
    // Dims the screen behind the panel and keeps touches from reaching it.
    t->alpha = 0.6;
    panel->insert(t);
    panel->plate = newImageOr(app, panel.get(), "images/info_plate.png", 300, 600, Color::rgb(250, 245, 230),
                              app.cx, app.cy + 40);

    engine::ScrollViewOptions so;
    so.left = 0;
    so.top = 0;
    so.width = app.screenWidth;
    so.height = app.screenHeight;
    so.horizontalScroll = false;
    panel->scroll = engine::newScrollView(app.runtime, panel.get(), so);
    panel->scroll->name = "friendsScroll";
    auto* list = panel->scroll.get();

    auto hl = newShadowText(app, list, app.lang.get("fb_friendshiscore_headline"), o.headlineFont, 34,
                            kOrange, 0.2, 0, 3);
    hl->name = "friendsHeadline";
    scaleToBox(hl.get(), 260);
    hl->x = app.cx;
    hl->y = 110;
    panel->headline = hl;

    animateAlpha(app, panel, 200);
    app.sg->info = panel;
    o.infoGroup = panel;

    double y = kFirstRowY;
    if (data.is_array()) {
        // After the loop y is the place of the row that would come next; with three rows it is
        // 380.
        for (const auto& entry : data) {
            panel->f.push_back(buildRow(app, list, entry, y));
            y += kRowStep;
        }
    }

    // The invite text under the last row, or near the top without any.
    WrapOptions wo;
    wo.font = o.appFont;
    wo.size = 18;
    wo.color = kDarkGrey;
    wo.maxWidth = 260;
    const bool none = panel->f.empty();
    auto invite =
        autoWrappedText(app, app.lang.get(none ? "fb_invite_nofriends" : "fb_invite_morefriends"), wo);
    // Leaves 20 below the last row's lower edge: three rows give 380 - 35 + 20 = 365. Without rows
    // it is 150.
    double bottom = none ? kFirstRowY - 20 : y - kRowStep / 2 + 20;
    // Without a text, bottom stays where it is and the button moves up into the gap.
    if (invite) {
        invite->name = "friendsInviteText";
        invite->alpha = 0.6;
        list->insert(invite);
        invite->setReferencePoint(RefPoint::TopCenter);
        invite->x = app.cx;
        invite->y = bottom;
        bottom += invite->contentHeight();
        panel->inviteText = invite;
    }

    auto button = createFacebookButton(app, app.lang.get("fb_invitefriends_button"), [&app] {
        FbParams p;
        p.id = "highscores";
        p.message = replaceMessage(app, app.lang.get("fb_invitemessage"));
        p.linkURL = app.options.fbUrl + "/" + app.language;
        // No listener: an invite from here pays nothing.
        fbHelper::openFeedDialog(app, std::move(p));
    });
    button->name = "friendsInviteButton";
    list->insert(button);
    button->x = app.cx;
    // With bottom at 400 the button sits at 448, and the scroll height below comes to 680.
    button->y = bottom + 16 + 32;
    panel->inviteButton = button;
    // Room below the button, so it scrolls well clear of the screen's lower edge.
    panel->scroll->scrollHeight = button->y + 32 + 200;

    panel->close = [&app, weak] {
        // The panel may already be gone; the shared flags and the bar's close button are reset all
        // the same.
        auto p = weak.lock();
        if (p) p->removeSelf();
        app.options.infoGroup.reset();
        // Cleared only while it still points to this panel, so another overlay that has taken the
        // place is not dropped.
        if (app.sg && (!p || app.sg->info == p)) app.sg->info.reset();
        app.options.infoShown = false;
        if (auto* bar = topBar(app)) bar->hideCloseButton();
    };

    app.sg->insert(panel);
    return panel;
}

void getUsersFriendsList(App& app, const std::string& source) {
    app.loader.show(app);
    FbParams p;
    p.id = source.empty() ? "general" : source;
    p.downloadFriendPictures = true;
    p.listener = [&app](const json& answer) {
        // Errors are handled first: the loader goes away and no panel opens.
        if (answer.is_object() && answer.value("isError", false) == true) {
            app.loader.hide(app);
            return;
        }
        if (!answer.is_object() || !answer.contains("data")) return;
        // The loader is hidden before the panel is built, so it goes away even when
        // createFriendsPanel declines because another overlay is open.
        app.loader.hide(app);
        createFriendsPanel(app, answer["data"]);
    };
    fbHelper::getFriendScores(app, std::move(p));
}

namespace main_friends {

void load(App& app) {
    // A function already in the hook is left in place.
    if (!app.hooks.getUsersFriendsList)
        app.hooks.getUsersFriendsList = [&app](const std::string& source) {
            getUsersFriendsList(app, source);
        };
}

}  // namespace main_friends

}  // namespace riddle
