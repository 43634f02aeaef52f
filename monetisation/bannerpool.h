#pragma once

// Banner mediation (`BannerPool`): a banner of its own at a fixed place, drawn without the ad
// library. Every cycle it picks one of several ad networks by weight and asks that network's
// adapter for an ad with a plain web request; the answer is shown as a page in a web popup or
// as a downloaded picture. A network without an ad hands over to the others by priority.
// The start-up does not load it.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/display/display_object.h"
#include "engine/runtime.h"
#include "engine/services/ads.h"

namespace riddle {

class App;
struct BannerPool;

// The run-time event every adapter answers a request with.
constexpr const char* kAdResponseEvent = "bannerPool_adResponse";
// Dispatches the answer: {available, htmlContent}, or {available, imageUrl, adUrl}.
void dispatchAdResponse(App& app, bool available, const std::string& htmlContent = {},
                        const std::string& imageUrl = {}, const std::string& adUrl = {});

// One ad network's adapter.
struct BannerNetwork : std::enable_shared_from_this<BannerNetwork> {
    virtual ~BannerNetwork() = default;
    std::string name;
    double weight = 0;
    double priority = 0;  // `backfillpriority`: lower is asked first
    std::size_t idx = 0;  // 1-based place among the networks
    bool failed = false;
    bool usesPopup = false;

    virtual void init(const nlohmann::json& params) = 0;
    virtual void requestAd() = 0;
    // The URL listener for this network's pages in place of the default; empty: the default.
    virtual engine::WebPopup::UrlListener customWebPopupListener() { return {}; }
};

// Adapters by module name ("bannerpool_admob", "bannerpool_inmobi"); null for another name.
std::shared_ptr<BannerNetwork> makeBannerNetwork(App& app, BannerPool& pool, const std::string& name);

struct BannerPool {
    explicit BannerPool(App& app);
    ~BannerPool();
    BannerPool(const BannerPool&) = delete;
    BannerPool& operator=(const BannerPool&) = delete;

    App& app;
    std::vector<std::shared_ptr<BannerNetwork>> networks;  // in the order added
    std::vector<std::pair<int, int>> ranges;               // weight range of each network
    std::vector<std::shared_ptr<BannerNetwork>> backfill;  // by priority, lowest first
    double adDelay = 30;                                   // seconds between picks
    std::size_t current = 0;                               // 1-based; 0 before the first pick
    std::string imageUrl, adUrl;
    engine::ObjectPtr currentImage;
    std::optional<std::string> heldHtml;  // arrived while hidden
    bool hidden = true;
    bool useWebViewFlag = false;
    bool popupShown = false;
    bool paused = false;
    bool animation = false;
    double animationX = 0, animationY = 0, animationDuration = 0;
    std::shared_ptr<engine::Group> container;
    double x = 0, y = 0;
    engine::TimerId requestTimer = 0;
    bool isIOS = true;
    bool isIpad = false;
    bool dontScaleOnIPAD = false;
    std::string userAgent;
    double webPopUpHeight = 50;
    engine::WebPopup popup;
    std::uint64_t imageRequest = 0;
    std::uint64_t configRequest = 0;
    // Draws from 1 to 100 (tests replace it).
    std::function<int()> draw;

    void initFromUrl(const std::string& url, std::function<void(bool)> onDone);
    // Applies a decoded configuration (the body of `initFromUrl`); false when it is no object.
    bool applyConfiguration(const nlohmann::json& config);
    void init(double x, double y, double adDelay);
    void addNetwork(const nlohmann::json& entry);
    void start();
    void show();
    void hide();
    void pause();
    void resume();
    void useAnimation(double x, double y, double duration);
    void setScale(double xs, double ys);
    void useWebView(bool flag);
    void enableAutomaticScalingOnIPAD(bool flag);
    void setPosition(double x, double y);
    std::string getUserAgentString() const;
    std::string viewportMetaTagForPlatform() const;

    // One pick: clears the failed marks, draws, asks the network whose range holds the draw.
    void pick();
    BannerNetwork* currentNetwork() const;

  private:
    void onResponse(const engine::Event& e);
    void backfillNext();
    void showHtml(const std::string& html);
    void openPopup(const std::string& html);
    void showImage(const std::string& url);
    void placeImage(const std::string& file);
    void startTimer();
    bool defaultUrlListener(const std::string& url);
    engine::ListenerId listener_ = 0;
    bool listening_ = false;
};

// Builds the mediation on the App (`adModules`), replacing an earlier one.
BannerPool& bannerPool(App& app);

// The URL encoding of the networks' requests: line breaks become CR LF, every character but
// letters, digits and space becomes "%XX", spaces become "+".
std::string urlEncode(const std::string& text);
std::string urlDecode(const std::string& text);
// A value made safe inside a double-quoted HTML attribute.
std::string htmlAttribute(const std::string& text);

}  // namespace riddle
