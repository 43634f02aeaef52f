#include "game/start_modules.h"

#include "devtools/k_debug.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_language.h"
#include "framework/k_sound.h"
#include "game/content_options.h"
#include "monetisation/k_adsonlyadmob.h"
#include "monetisation/k_alertpromo.h"
#include "monetisation/k_bonuscoins.h"
#include "monetisation/k_infoscreen.h"
#include "monetisation/k_interstitials.h"
#include "monetisation/k_moreapps.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/k_promo.h"
#include "monetisation/k_rate.h"
#include "monetisation/k_vungle.h"
#include "monetisation/revmobhelper.h"
#include "social/content_notifications.h"
#include "social/fbHelper.h"
#include "social/k_push.h"
#include "social/k_schedulednotifications.h"
#include "social/k_shareclass.h"

namespace riddle {

void useGameModules(StartConfig& config) {
    config.tuning = &content_options::load;
    // The ad library, the UTF-8 library, the timer package, the widget and easing packages
    // and the storage package are parts of the engine and need no set-up. Info screen,
    // more-apps button and carousel come before the language picker; rating, promotions,
    // share channels and rewarded video after the general module; push registration (not on
    // Android) before the store; bonus file, developer tools (test builds), social network,
    // full-screen ads, interstitials and reminder notifications after it.
    config.modules = {
        // The ad networks of the platform, and the ad set-up the game runs while ads are on.
        {"ads", &ad_library::load, {}},
        {"k_sound", &k_sound::load, {}},
        {"k_general", &k_general::load, {}},
        {"k_infoscreen", &k_infoscreen::load, {}},
        {"k_moreapps", &k_moreapps::load, {}},
        // Bound as the carousel of the main menu.
        {"k_morecarousel2", &k_morecarousel2::load, {}},
        {"k_language", &k_language::load, {}},
        {"k_rate", &k_rate::load, {}},
        {"k_promo", &k_promo::load, {}},
        {"k_alertpromo", &k_alertpromo::load, {}},
        {"k_shareclass", &k_shareclass::load, {}},
        {"k_vungle", &k_vungle::load, {}},
        {"k_push", &k_push::load, [](const App& a) { return !a.isAndroid; }},
        {"k_db", [](App& a) { a.db.open(); }, {}},
        {"k_bonuscoins", &k_bonuscoins::load, {}},
        {"k_debug", &k_debug::load, [](const App& a) { return !a.options.releaseBuild; }},
        {"fbHelper", &fbHelper::load, {}},
        {"revmobhelper", &revmobhelper::load, {}},
        {"k_interstitials", &k_interstitials::load, {}},
        // The reminder series and its scheduling come last.
        {"content_notifications", &content_notifications::load, {}},
        {"k_schedulednotifications", &k_schedulednotifications::load, {}},
    };
}

}  // namespace riddle
