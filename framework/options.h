#pragma once

// `options`: the one settings and state table that every subsystem reads and writes. Build
// flags, fonts, links and ids come from the settings hub, the tuning from `content_options`;
// run-time fields are written by the modules that own them. Function fields that a later
// module fills are empty until then, and callers test them before calling.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/display/color.h"
#include "engine/display/display_object.h"

namespace engine {
struct AdEvent;
}  // namespace engine

namespace riddle {

// The prize of one level-bonus step.
struct Prize {
    int reveals = 0;
    int bombs = 0;
    int coins = 0;
    friend bool operator==(const Prize&, const Prize&) = default;
};

// One local reminder of the series: `time` seconds after scheduling, the text of key
// `message`, and what it hands back when opened.
struct LocalNotificationEntry {
    double time = 0;
    std::string message;
    nlohmann::json custom = nlohmann::json::object();
    std::optional<int> badge;          // 1 when unset
    std::optional<std::string> sound;  // "sound.mp3" when unset
};

// The rank rule's results for one riddle number, as the top bar shows them.
struct RankValues {
    int totalObjectsNo = 0;
    int currentObjectNo = 1;
    int currentRank = 0;
    int currentLevel = 1;
    int nextObjectNoNeeded = 0;
    int nextLevelNeeded = 0;
    int totalLevels = 0;
    int levelsNeeded = 0;
    double rankBarScale = 0;
};

// The top bar's rank values are the ones of the current category's score.
struct Options : RankValues {
    // Build flags and behaviour settings.
    bool releaseBuild = true;
    bool testDb = false;
    bool isPortraitRotation = false;
    bool doesSuspend = false;
    double neededSuspensionTime = 0;  // seconds
    int showInterstitialOnQuestionNo = 0;
    int currentQuestionShownAmount = 0;
    std::string kelvaroID;

    // Fonts (names the font table resolves).
    std::string appFont, headlineFont, textFont, tileFont, adTxtFont, carouselFont, moreAppsFont,
        moreAppsHeadlineFont;

    // Links.
    std::string appUrl, appUrliOS, appUrlAndroid, smsAppUrliOS, smsAppUrlAndroid, twitterUrl, fbUrl,
        fbImageUrl, moreAppsLink, completedMoreAppsButtonLink, newsLetterLink, fbLikeLink, twitterFollowLink,
        instagramFollowLink, tryNewAppLink, pushUrl, rateLink;
    // Root address of the maker's content server, where the server files lie.
    std::string contentServer;

    // Ids and keys.
    std::string appId, appBundle, analyticsID, fbAppId, fbAppID, fbAppToken, fbAppNameSpace, fbPageId,
        instagramUsername, pushAppId, vungleAppId, newAdmobID, newAdmobBannerID, newAdmobInterstitialID,
        newAdmobInterstitialOnStartID;

    // Game tuning.
    std::vector<std::string> categories;
    int standardCoins = 0;
    std::vector<std::string> hintTypes;
    std::map<std::string, int> hintStartValues;
    int hintBombCost = 0;
    int hintRevealCost = 0;
    int bombRemoveAmount = 0;
    int fbShareRankBonusCoinsAmount = 0;
    int fbShareLevelCoinsAmount = 0;
    int fbShareLevelButtonShowAmount = 0;
    int fbLoginBonus = 0;
    int fbLoginBonusExtra = 0;
    int friendsNeededToInvite = 0;
    bool forceCoinBonus = false;
    std::vector<std::string> bonusActions;
    std::map<std::string, int> bonusActionsValues;
    std::map<std::string, engine::Color> bonusActionsColors;
    int levelBonusSteps = 1;
    int standardCoinBonusAmount = 0;
    std::vector<Prize> levelBonuses;
    Prize levelBonusStandard;
    std::vector<int> rankLevels;  // index 0 to 20

    // Store mirrors.
    std::string dbName;
    int coinsAmount = 0;
    int bombsAmount = 0;
    int revealAmount = 0;

    // Sound gate.
    bool soundStatus = true;

    // Game state of the start-up.
    int letterKeyboardAmount = 0;
    double adHeight = 0;
    double regularIphoneScale = 1;
    std::string currentCategory;
    std::map<std::string, std::vector<int>> levels;
    std::string currentSlideType;
    std::optional<double> suspendedTime;  // whole epoch seconds
    std::optional<double> resumeTime;
    double wasSuspendedTime = 0;
    bool pushItWasSuspended = false;

    // Run-time flags shared between subsystems.
    bool infoShown = false;
    engine::WeakObject infoGroup;
    bool coinsAlertShown = false;
    engine::WeakObject coinsAlert;
    bool promoImageIsShown = false;
    // An alert promotion is open: no image promotion opens over it, nor it over one.
    bool promoAlertIsShown = false;
    bool isSuspensionAds = false;
    bool firstFbMenuHasBeenShown = false;
    bool shouldNotShowAdsOnLoad = false;
    bool revMobFullShown = false;
    // Free bonus actions on offer, when the bonus-actions file says (0 included); none: unknown.
    std::optional<int> bonusActionsAvailable;
    engine::WeakObject bonusActionsAvailableCircle;  // the badge on the question screen
    engine::TimerId interstitialAfterQuestionTimer = 0;
    engine::WeakObject status;  // the status toast on show
    engine::TimerId hintpopper = 0;
    // Cross-promotion: the info screen on show, the latest more-apps button and carousel
    // containers, the older carousel's pending rotation step, and the carousel's own
    // suspend and resume times (epoch seconds).
    bool infoScreenIsShown = false;
    engine::WeakObject maButtonContainer;
    engine::WeakObject carouselContainer;
    engine::TimerId carouselTimer = 0;
    std::optional<double> suspendedTimeCarousel, resumeTimeCarousel;
    double wasSuspendedTimeCarousel = 0;

    // Functions that screens publish.
    std::function<void()> setCoins;      // redraws the top bar's coin counter
    std::function<void()> nextQuestion;  // shows the following riddle
    std::function<void(const nlohmann::json&)> vungleCallbackFunc;

    // Ads: banner and interstitials, the rewarded video, the full-screen network's counted
    // full screens, the interstitial rotation and the downloaded ad configuration.
    bool adsHaveBeenStarted = false;
    bool canShowInterstitialOnResume = true;
    double timeWeshouldWaitBeforeShowInterstitialOnResume = 30000;  // ms
    engine::TimerId shouldWaitBeforeShowInterstitialOnResumeTimer = 0;
    std::function<void()> reShowAd;                          // shows the banner
    std::function<void(const engine::AdEvent&)> adListener;  // the banner network's listener
    bool vungleWasCancelled = false;
    engine::WeakObject vungleCancelButton;
    std::string revMobIdiOS, revMobIdAndroid;
    bool isRevMobFullscreen = false;
    bool isRevMobFullscreenOnFront = false;
    std::optional<int> revMobNagScreenAmount, revMobnagScreenAmountFront;
    int currentRevMobNagScreenPos = 1;
    int currentRevMobNagScreenPosFront = 1;
    bool isRevMobAds = false;
    std::vector<std::string> interActives;
    bool isInterScreen = false;
    std::optional<int> interScreenAmount;
    bool isInterScreenOnFront = false;
    std::optional<int> frontInterScreenAmount;
    int currentInterPos = 1;
    int currentInterPosFront = 1;
    bool chartboostFullShown = false;
    bool chartBoostInitialized = false;
    bool isChartboostFullscreen = false;
    bool isChartboostFullscreenOnFront = false;
    std::string ChartboostIdiOS, ChartboostIdAndroid, ChartboostSignatureiOS, ChartboostSignatureAndroid;
    std::optional<int> ChartboostnagScreenAmount, ChartboostnagScreenAmountFront;
    std::string adsProvider;  // the banner's provider of the downloaded configuration
    bool adsActive = false;
    std::optional<double> adXPos, adYPos;

    // Notifications: the link of the latest notification triggered (none: it had none), the
    // reminder series and the ids of the reminders scheduled.
    std::optional<std::string> theCurrentPushUrl;
    std::vector<LocalNotificationEntry> localNotifications;
    std::vector<std::string> scheduledNotifications;
};

}  // namespace riddle
