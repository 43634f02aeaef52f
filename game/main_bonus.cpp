/*
 * Turns a bonus action into coins. getBonusHints chooses a branch by the action's name, and each
 * branch reaches pay either directly or through a callback handed to a hook. pay stores the
 * reward, clears the cached list of available actions and informs the caller. Other screens get at
 * these functions through app.hooks, which load fills.
 */
#include "game/main_bonus.h"

#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"
#include "monetisation/k_bonuscoins.h"

namespace riddle {

using nlohmann::json;

namespace {

// Handed to bonusActionValue as the fallback amount.
constexpr int kDefaultAmount = 5;
constexpr double kCreditDelay = 1000;

// The payment of one action: the flag and the coins land together in the store (a kill in
// between cannot leave the one without the other); the sound and toast follow a second later.
void pay(App& app, const std::string& action, int amount, const std::function<void(bool)>& done) {
    auto& o = app.options;
    // The cached list still counts the action being paid, so it is dropped together with its
    // badge. The badge is held weakly and may already be gone with its screen.
    o.bonusActionsAvailable.reset();
    if (auto badge = o.bonusActionsAvailableCircle.lock()) badge->removeSelf();
    o.bonusActionsAvailableCircle.reset();
    trackEvent(app, action, "bonushints_unlocked");
    app.db.transaction([&] {
        // The stored name is built from the action, such as bonus_rate, so renaming an action
        // would lose track of earlier payments.
        app.db.unlock("bonus_" + action);
        app.db.changeCoins(amount, true);
    });
    app.time.performWithDelay(kCreditDelay, [&app, amount] {
        playFX(app, "ka_ching");
        // The hook is looked up when the timer fires. An amount of zero still plays the sound but
        // shows no toast.
        if (amount > 0 && app.hooks.showPurchasePopup) app.hooks.showPurchasePopup("coins", amount);
    });
    if (done) done(true);
}

// Only a boolean true counts: odd answers are failures.
bool succeeded(const json& result) {
    // The type is tested before get, which throws on a mismatch. A success of 1 or of the text
    // "true" therefore counts as a failure.
    if (!result.is_object()) return false;
    auto it = result.find("success");
    return it != result.end() && it->is_boolean() && it->get<bool>();
}

// An empty address returns false without asking the system, which lets openAppOr move on to its
// web page.
bool open(App& app, const std::string& url) {
    return !url.empty() && app.system.openUrl(url);
}

// Another app's address first; this machine's refusal opens the web page instead.
void openAppOr(App& app, const std::string& appUrl, const std::string& webUrl) {
    if (!open(app, appUrl)) open(app, webUrl);
}

}  // namespace

void getBonusHints(App& app, const std::string& action, const std::string& source,
                   std::function<void(bool paid)> done) {
    auto& o = app.options;
    auto& h = app.hooks;
    const int amount = bonusActionValue(app, action, kDefaultAmount);
    // Copies the action, amount and callback because it may run long after getBonusHints has
    // returned; app is held by reference and has to outlive it.
    auto payNow = [&app, action, amount, done] { pay(app, action, amount, done); };
    const std::string linkURL = o.fbUrl + "/" + app.language;

    if (action == "facebook") {
        if (h.postMessage) {
            json post = {{"showUI", false},
                         {"message", replaceMessage(app, app.lang.get("fb_between_share_fbcaption"))},
                         {"id", "bonuscoinsstatus"},
                         {"linkURL", linkURL}};
            h.postMessage(post, [payNow, done](const json& result) {
                if (succeeded(result)) {
                    payNow();
                } else if (done) {
                    done(false);
                }
            });
        }
    } else if (action == "fbinvite") {
        if (h.openFeedDialog) {
            json params = {{"message", replaceMessage(app, app.lang.get("fb_invitemessage"))},
                           {"linkURL", linkURL},
                           {"id", "bonuscoins"}};
            // One dialog pays once, however many successes it reports.
            auto paid = std::make_shared<bool>(false);
            // The flag is shared through a pointer, so copies of this listener see the same value:
            // after a first success, a second one returns early.
            h.openFeedDialog(params, [payNow, paid](const json& result) {
                if (*paid || !succeeded(result)) return;
                *paid = true;
                payNow();
            });
        }
    } else if (action == "vungle") {
        // Set before the video is triggered, so an answer that comes at once finds it. The content
        // of the answer is not examined.
        o.vungleCallbackFunc = [payNow](const json&) { payNow(); };
        if (h.triggerVungle) h.triggerVungle();
    } else if (action == "twitter") {
        if (h.postToTwitter) h.postToTwitter(replaceMessage(app, app.lang.get("share_twitter")), payNow);
    } else if (action == "sms") {
        // Pays on the immediate return value of the hook, with no later completion to wait for.
        if (h.postSMS && h.postSMS(replaceMessage(app, app.lang.get("share_sms_twolinks")), {})) payNow();
    } else if (action == "downloadapp") {
        // The coins are in the store before the link can take the player out of the game. The link
        // actions below keep the same order.
        payNow();
        open(app, o.tryNewAppLink);
    } else if (action == "rate") {
        payNow();
        if (h.rateTheApp)
            h.rateTheApp("hintmenu");
        else
            open(app, o.rateLink);
    } else if (action == "moreapps") {
        payNow();
        open(app, o.moreAppsLink);
    } else if (action == "instagramfollow") {
        payNow();
        openAppOr(app, "instagram://user?username=" + o.instagramUsername, o.instagramFollowLink);
    } else if (action == "twitterfollow") {
        payNow();
        open(app, o.twitterFollowLink);
    } else if (action == "fblike") {
        payNow();
        openAppOr(app, "fb://profile/" + o.fbPageId, o.fbLikeLink);
    } else if (action == "newsletter") {
        payNow();
        open(app, o.newsLetterLink);
    } else {
        // Takes every name not listed above, including url1 to url6. An action without a link of
        // its own opens tryNewAppLink.
        payNow();
        open(app, bonusActionLink(app, action).value_or(o.tryNewAppLink));
    }

    // Records each attempt, even one whose post or video has not answered yet, whereas pay records
    // "bonushints_unlocked" for payments only.
    trackEvent(app, action, "bonushints");
}

void showBuyMenu(App& app, const std::string& reason) {
    if (app.hooks.showCoinsAlert) app.hooks.showCoinsAlert(reason);
}

namespace main_bonus {

void load(App& app) {
    if (!app.hooks.showBuyMenu)
        app.hooks.showBuyMenu = [&app](const std::string& reason) { showBuyMenu(app, reason); };
    if (!app.hooks.getBonusHints)
        app.hooks.getBonusHints = [&app](const std::string& action, const std::string& source,
                                         std::function<void(bool)> done) {
            getBonusHints(app, action, source, std::move(done));
        };
}

}  // namespace main_bonus

}  // namespace riddle
