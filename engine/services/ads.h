#pragma once

// The ad networks. This machine reaches no real ad network, so every network here is a
// house-ad stand-in: banners, interstitials, videos and full screens are drawn by the engine
// as display objects on the stage, and the networks report the events an app listens for.
// Per network there are switches for "no fill" and errors and a latency, so tests (and a
// person at the desktop, through the control channel) decide what a network answers.
//
// Networks:
//   the ad library (AdLibrary): providers by name, one of them current. "vungle" is the video
//     network (its "interstitial" is a rewarded video); every other provider name ("admob"
//     first of all) is a banner network with banners and interstitials;
//   the full-screen network (FullScreenAdClient): full screens, a popup and banners;
//   the interstitial network (InterstitialAdClient): interstitials, told to a delegate.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class Runtime;
class ControlRegistry;

// What a network tells its listener.
//   banner networks: type "banner" or "interstitial", phase "loaded", "failed", "shown",
//     "closed" or "clicked" ("failed" comes with isError);
//   the video network: type "adStart" (isError: no video ready yet), "adView" (playing),
//     "adEnd" (over; data.completed says whether it ran to its end), "adFailed" (isError);
//   the full-screen network: type "adReceived", "adNotReceived", "adDisplayed", "adClicked",
//     "adClosed".
struct AdEvent {
    AdEvent() = default;
    AdEvent(std::string provider_, std::string type_, std::string phase_ = {}, bool isError_ = false,
            std::string response_ = {})
        : provider(std::move(provider_)),
          type(std::move(type_)),
          phase(std::move(phase_)),
          isError(isError_),
          response(std::move(response_)) {}
    std::string provider;
    std::string type;
    std::string phase;
    bool isError = false;
    std::string response;  // why, with an error
    nlohmann::json data = nlohmann::json::object();
    nlohmann::json toJson() const;
};
using AdListener = std::function<void(const AdEvent&)>;

// Where and what to show. A banner's y is its top edge; a banner that would leave the screen
// at the bottom is moved up until it fits. `interval` (seconds, 0 = never) refreshes a banner.
struct AdRequest {
    double x = 0, y = 0;
    std::string unit;
    double interval = 0;
};

class AdLibrary {
  public:
    virtual ~AdLibrary() = default;
    // Initialises a provider with its id and listener and makes it the current one. Again for
    // a provider already initialised: new id and listener, nothing else lost.
    virtual void init(const std::string& provider, const std::string& appId, AdListener listener) = 0;
    // False (and nothing changed) for a provider that was never initialised.
    virtual bool setCurrentProvider(const std::string& provider) = 0;
    virtual std::string currentProvider() const = 0;
    // Whether this library offers showing and hiding at all.
    virtual bool canShow() const = 0;
    virtual bool canHide() const = 0;
    // "banner" or "interstitial" of the current provider. An interstitial that is not loaded
    // is fetched first and shown when it arrives (or reported "failed").
    virtual void show(const std::string& adType, const AdRequest& request = {}) = 0;
    // Hides the banner, whichever provider showed it.
    virtual void hide() = 0;
    virtual void load(const std::string& adType, const AdRequest& request = {}) = 0;
    virtual bool isLoaded(const std::string& adType) const = 0;
    // The current provider has an ad ready (the video network: its video is downloaded).
    virtual bool isAdAvailable() const = 0;
};

// One full screen asked for: it loads hidden and is shown when told.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual bool received() const = 0;
    virtual bool shown() const = 0;
    // Shows it once received; false otherwise.
    virtual bool show() = 0;
    virtual void hide() = 0;
};

class FullScreenBanner {
  public:
    virtual ~FullScreenBanner() = default;
    virtual bool received() const = 0;
    virtual void release() = 0;
    virtual void setPosition(double x, double y) = 0;  // its centre
    virtual void setDimension(double width, double height) = 0;
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;
};

class FullScreenAdClient {
  public:
    virtual ~FullScreenAdClient() = default;
    // App ids by platform name ("iPhone OS", "Android"). Ignored when the client has already
    // started since the app last came to the foreground.
    virtual void start(const std::map<std::string, std::string>& appIds) = 0;
    virtual bool started() const = 0;
    virtual void setTestMode(bool on) = 0;
    virtual std::shared_ptr<FullScreenAd> createFullscreen(AdListener listener) = 0;
    virtual std::shared_ptr<FullScreenBanner> createBanner(double x, double y, double width, double height,
                                                           AdListener listener) = 0;
    // A small popup ad, shown as soon as it arrives.
    virtual void showPopup(AdListener listener = {}) = 0;
    // Runs whenever one of its full screens closes (close button or a tap on the ad).
    virtual void setCloseHook(std::function<void()> hook) = 0;
};

// The interstitial network's delegate; every callback gets the location ("Default").
struct InterstitialDelegate {
    std::function<bool(const std::string&)> shouldRequestInterstitial;
    std::function<bool(const std::string&)> shouldDisplayInterstitial;
    std::function<void(const std::string&)> didCacheInterstitial;
    std::function<void(const std::string&)> didFailToLoadInterstitial;
    std::function<void(const std::string&)> didShowInterstitial;
    std::function<void(const std::string&)> didDismissInterstitial;
    std::function<void(const std::string&)> didCloseInterstitial;
    std::function<void(const std::string&)> didClickInterstitial;
};

class InterstitialAdClient {
  public:
    virtual ~InterstitialAdClient() = default;
    virtual void create(const std::string& appId, const std::string& signature, InterstitialDelegate delegate,
                        const std::string& appBundle) = 0;
    virtual bool created() const = 0;
    // Begins a session: the network asks the delegate whether to fetch an interstitial.
    virtual void startSession() = 0;
    virtual void showInterstitial(const std::string& location = "Default") = 0;
};

// How one network of the stand-in answers.
struct AdNetworkSwitches {
    bool fill = true;        // false: it has no ad to give
    bool error = false;      // every request fails with an error
    double latencyMs = 300;  // from a request to its answer
};

// The house-ad stand-in of all networks. Its pictures lie in one layer on the stage, raised
// to the front whenever it shows something; a network panel (alert) kept on top stays above.
class HouseAds {
  public:
    // Network names of the switches: any provider name of the library ("admob", "vungle", ...),
    // "fullscreen" and "interstitials".
    static constexpr std::string_view kFullScreen = "fullscreen";
    static constexpr std::string_view kInterstitials = "interstitials";

    explicit HouseAds(Runtime& runtime);
    ~HouseAds();
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    AdLibrary& library();
    FullScreenAdClient& fullScreen();
    InterstitialAdClient& interstitials();

    AdNetworkSwitches& network(const std::string& name);
    // The video network: a video is downloaded this long after the provider's first init
    // (until then a show answers "adStart" with an error); a video plays this long (0: until
    // it is closed).
    double videoDownloadMs = 1500;
    double videoLengthMs = 5000;

    // What is on screen.
    struct BannerInfo {
        std::string provider, unit;
        double x = 0, y = 0, width = 320, height = 50;
    };
    std::optional<BannerInfo> banner() const;
    // The front full-screen ad: kind "interstitial", "video", "fullscreen", "popup" or
    // "networkInterstitial", and the network that showed it.
    struct FrontInfo {
        std::string kind, network, unit;
    };
    std::optional<FrontInfo> front() const;
    // Closes or clicks the front ad (a click with none in front clicks the banner); false when
    // there is nothing to close or click.
    bool closeFront();
    bool click();
    // Every call made to a network, oldest first, as "network call [unit]" (the last 500).
    const std::vector<std::string>& calls() const;
    int count(std::string_view callPrefix) const;
    nlohmann::json describe() const;
    // The layer the pictures are drawn in (null before anything was shown).
    ObjectPtr layer() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
    std::unique_ptr<AdLibrary> library_;
    std::unique_ptr<FullScreenAdClient> fullScreen_;
    std::unique_ptr<InterstitialAdClient> interstitials_;
};

// Commands of the control channel for the stand-in, one JSON answer each:
//   ads                            what is on screen, the current provider and the switches
//   ads-close                      closes the front ad (interstitial, video, full screen, popup)
//   ads-click                      clicks the front ad, else the banner
//   ads-fill NETWORK on|off        whether NETWORK has ads to give
//   ads-error NETWORK on|off       whether NETWORK fails every request
//   ads-latency NETWORK MS         how long NETWORK takes to answer
//   ads-video MS_DOWNLOAD MS_LENGTH  the video network's download time and video length
const std::vector<std::string>& adControlCommands();
std::optional<nlohmann::json> runAdControl(HouseAds& ads, std::string_view name, std::string_view args);
// Adds the commands above; they answer {"error"} once `ads` is gone.
void addAdCommands(ControlRegistry& registry, std::weak_ptr<HouseAds> ads);

// A web page shown in a box over the app (used by banner mediation): it shows the local file
// or address it was given; every address it is asked to go to is offered to its listener
// first, which says whether to load it in the box.
class WebPopup {
  public:
    using UrlListener = std::function<bool(const std::string& url)>;
    explicit WebPopup(Runtime& runtime);
    ~WebPopup();
    WebPopup(const WebPopup&) = delete;
    WebPopup& operator=(const WebPopup&) = delete;

    // The box's top-left corner and size; `url` is loaded at once.
    void show(double x, double y, double width, double height, const std::string& url, UrlListener listener);
    void close();
    bool isOpen() const;
    // A link followed inside the page: the listener decides; true when it loaded in the box.
    bool navigate(const std::string& url);
    const std::string& url() const { return url_; }
    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
    };
    const Box& box() const { return box_; }
    int shows() const { return shows_; }

  private:
    Runtime& runtime_;
    std::shared_ptr<Group> view_;
    UrlListener listener_;
    std::string url_;
    Box box_;
    int shows_ = 0;
};

}  // namespace engine
