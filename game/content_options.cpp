/*
 * Writes one fixed set of values into the shared options in a single pass, overwriting whatever
 * those fields held. The order inside matters where one value builds on another: the loops for
 * url1 to url6 extend maps assigned just before them, and the level bonuses copy an amount set a
 * line earlier.
 */
#include "game/content_options.h"

#include "framework/app.h"

namespace riddle {

namespace content_options {

void load(App& app) {
    auto& o = app.options;
    using engine::Color;

    // These are language codes because the game uses the current language as the current category,
    // so a language missing here gets no level list.
    o.categories = {"en", "sv", "da"};
    o.standardCoins = 100;
    o.hintTypes = {"key", "reveal", "bomb"};
    o.hintStartValues = {{"key", 0}, {"reveal", 3}, {"bomb", 2}};
    o.hintBombCost = 79;
    o.hintRevealCost = 69;
    o.bombRemoveAmount = 3;
    o.fbShareRankBonusCoinsAmount = 10;
    o.fbShareLevelCoinsAmount = 3;
    o.fbShareLevelButtonShowAmount = 3;
    o.fbLoginBonus = 30;
    o.fbLoginBonusExtra = 50;
    o.friendsNeededToInvite = 10;
    o.forceCoinBonus = true;

    // Android (and a desktop on a Mac, which takes the Android paths) asks for a rating
    // where iOS offers a tweet.
    o.bonusActions = {"fbinvite", "facebook", "newsletter", app.isAndroid ? "rate" : "twitter",
                      "vungle",   "fblike"};

    o.bonusActionsValues = {
        {"rate", 25},         {"facebook", 25},    {"fbinvite", 75}, {"twitter", 25},
        {"moreapps", 5},      {"newsletter", 5},   {"fblike", 5},    {"sms", 5},
        {"twitterfollow", 5}, {"downloadapp", 10}, {"vungle", 5},
    };
    // Has to follow the assignment above, which replaces the whole map and would drop these keys.
    for (int i = 1; i <= 6; ++i) o.bonusActionsValues["url" + std::to_string(i)] = 25;

    o.bonusActionsColors = {
        {"rate", Color::rgb(10, 225, 100)},           {"facebook", Color::rgb(150, 50, 240)},
        {"fbinvite", Color::rgb(0, 140, 255)},        {"twitter", Color::rgb(80, 220, 220)},
        {"moreapps", Color::rgb(80, 240, 50)},        {"newsletter", Color::rgb(250, 80, 0)},
        {"fblike", Color::rgb(0, 140, 255)},          {"twitterfollow", Color::rgb(0, 190, 225)},
        {"instagramfollow", Color::rgb(160, 80, 20)}, {"sms", Color::rgb(10, 225, 100)},
        {"downloadapp", Color::rgb(250, 80, 0)},      {"vungle", Color::rgb(250, 80, 0)},
    };
    for (int i = 1; i <= 6; ++i) o.bonusActionsColors["url" + std::to_string(i)] = Color::rgb(10, 225, 100);

    // With 1, setupLevels lists each riddle number; with 5 it would list only 5, 10, 15 and so on.
    o.levelBonusSteps = 1;
    o.standardCoinBonusAmount = 3;
    // The amount is copied, so changing standardCoinBonusAmount afterwards does not reach these
    // prizes.
    o.levelBonuses = {Prize{0, 0, o.standardCoinBonusAmount}};
    o.levelBonusStandard = Prize{0, 0, o.standardCoinBonusAmount};
    // Score thresholds in ascending order, with uneven steps; friendRank passes them to
    // rankValuesFor.
    o.rankLevels = {1,   10,  20,  30,  40,  50,  60,  70,  80,  90,  120,
                    140, 160, 180, 200, 220, 240, 280, 325, 400, 1000};
}

}  // namespace content_options

}  // namespace riddle
