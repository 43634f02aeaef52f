/*
 * Plays the part of several ad networks inside the app: requests are answered with home-made ads,
 * and switches for fill, error and latency decide each network's answer. A request enters through
 * one of three clients, waits out the network's latency on a timer, then draws into one shared
 * layer and reports through a listener or delegate. The clients keep their state in one Impl,
 * which also holds the single full-screen ad that the networks compete for and a log of calls.
 * Timers and touch handlers hold Impl weakly and compare a generation or id, so late ones do
 * nothing. The control commands near the end flip the switches and press the ads, while WebPopup
 * is a separate box that draws no web page.
 */
#include "engine/services/ads.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "engine/loop/control.h"
#include "engine/runtime.h"

namespace engine {

// Provider, type and isError are written every time; phase, response and data appear only when
// they hold something. For data, empty() is also true for null and for an object or array without
// elements.
nlohmann::json AdEvent::toJson() const {
    nlohmann::json j{{"provider", provider}, {"type", type}, {"isError", isError}};
    if (!phase.empty()) j["phase"] = phase;
    if (!response.empty()) j["response"] = response;
    if (!data.empty()) j["data"] = data;
    return j;
}

namespace {

constexpr double kScreenW = Runtime::kContentWidth;
constexpr double kScreenH = Runtime::kContentHeight;
// Bounds the call log, so a long session does not grow it without end; count() therefore sees only
// the newest 500 lines.
constexpr std::size_t kKeptCalls = 500;
// This provider takes its own path: HouseLibrary sends its interstitials to playVideo and ignores
// its other ad types.
const char* const kVideoProvider = "vungle";

// The house ads promote the maker's own games, in turn.
struct HouseGame {
    const char* name;
    const char* tagline;
    const char* icon;  // resource picture
    Color colour;
};
// houseGame takes the length from the array itself, so a new row joins the turn without another
// change. The list must keep at least one row, since the length is used as a divisor.
const HouseGame kHouseGames[] = {
    {"Wordwhirl", "Spin the letters into words", "k_ads/house/k72.png", Color::rgb(235, 95, 40)},
    {"Tilequest", "Slide the tiles, find the words", "k_ads/house/k73.png", Color::rgb(40, 120, 200)},
    {"Numberknot", "Untie the sums, one knot at a time", "k_ads/house/k74.png", Color::rgb(40, 150, 90)},
};
// Maps a counter that starts at 1 onto the list and wraps at both ends. With three games, 1 gives
// index 0 and 4 gives index 0 again; 0 gives (-1 % 3 + 3) % 3 = 2, because % keeps the sign in C++
// and the added n makes it positive.
const HouseGame& houseGame(int creative) {
    constexpr int n = static_cast<int>(std::size(kHouseGames));
    return kHouseGames[((creative - 1) % n + n) % n];
}

// Here the reference often points into a provider's record, and a listener that calls init again
// assigns to that very std::function. Running the copy keeps the executing closure alive until it
// returns.
void call(const AdListener& listener, const AdEvent& e) {
    if (!listener) return;
    const AdListener copy = listener;  // the listener may replace itself
    copy(e);
}

// A touch area that acts on the end of a touch and swallows every phase.
void onRelease(const ObjectPtr& obj, std::function<void()> action) {
    obj->isHitTestable = true;
    obj->addTouchListener([action = std::move(action)](const TouchEvent& e) {
        // Acts only on Ended, so one tap gives one action. The copy keeps the closure alive when
        // the action removes the view that owns this listener, as closing a front ad does.
        if (e.phase == TouchPhase::Ended && action) {
            const auto copy = action;
            copy();
        }
        // Returning true for Began and Moved as well keeps the touch from passing on to the game
        // beneath.
        return true;
    });
}

}  // namespace

// State and behaviour shared by the three clients. It is held by a shared_ptr so that timers and
// touch handlers can keep weak references; weak_from_this works only while such an owner exists.
struct HouseAds::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(Runtime& runtime) : rt(runtime) {}

    Runtime& rt;
    // Gives access to the video timings, which are public settings on HouseAds. The HouseAds
    // destructor sets it to null, so check it before use.
    HouseAds* owner = nullptr;
    std::shared_ptr<Group> layer;
    // A std::map because references to its entries stay valid while other networks are added;
    // methods hold such references across listener calls.
    std::map<std::string, AdNetworkSwitches> switches;
    std::vector<std::string> calls;
    ListenerId systemListener = 0;

    // The ad library.
    struct Provider {
        std::string appId;
        AdListener listener;
        // Runtime time of the first init for this provider; a repeated init leaves it alone, so
        // the simulated video download does not start over.
        double firstInit = 0;
        bool interstitialReady = false;
        // Unit of the loaded interstitial, used when the later show request names no unit.
        std::string readyUnit;
        // Goes up with each load request. An answer whose number is no longer the newest is
        // dropped.
        std::uint64_t loadGen = 0;
    };
    std::map<std::string, Provider> providers;
    // Provider that show, load and the queries of the library apply to; empty until the first
    // init.
    std::string current;
    std::shared_ptr<Group> bannerView;
    std::optional<BannerInfo> bannerInfo;
    // Goes up with each banner request and each hide, which cancels pending answers and refresh
    // timers without having to track them.
    std::uint64_t bannerGen = 0;

    // The one full-screen ad in front, whatever network showed it.
    struct Front {
        std::uint64_t id = 0;
        FrontInfo info;
        std::shared_ptr<Group> view;
        // Run after the ad has left the screen, and exactly one of the two runs per close or
        // click. takeFront alone runs neither.
        std::function<void()> onClose, onClick;
    };
    std::optional<Front> front;
    // Starts at 1, so that 0 can mean "not on screen" in HouseFullScreenAd.
    std::uint64_t nextFrontId = 1;

    // The full-screen network.
    bool fsStarted = false;
    bool fsTestMode = false;
    std::map<std::string, std::string> fsIds;
    // Runs after a full-screen ad of this network is closed or clicked, behind the listener's
    // events; popups do not run it.
    std::function<void()> fsCloseHook;

    // The interstitial network.
    bool icCreated = false;
    bool icCached = false;
    // Set from the request until its answer, so that one load at most is on its way.
    bool icLoading = false;
    InterstitialDelegate icDelegate;

    void log(std::string line) {
        calls.push_back(std::move(line));
        // At the 501st line one line is erased from the front, so the oldest goes first.
        if (calls.size() > kKeptCalls)
            calls.erase(calls.begin(), calls.begin() + (calls.size() - kKeptCalls));
    }
    // Creates an entry with default switches on first use, so merely asking for a network makes it
    // appear in describe().
    AdNetworkSwitches& sw(const std::string& name) { return switches[name]; }

    // Runs fn later only if Impl still exists. The locked pointer lives until fn returns, which is
    // why callbacks passed here may capture a plain this. A negative delay counts as 0.
    void after(double ms, std::function<void()> fn) {
        std::weak_ptr<Impl> weak = weak_from_this();
        rt.performWithDelay(std::max(0.0, ms), [weak, fn = std::move(fn)] {
            if (auto self = weak.lock()) fn();
        });
    }

    Group& ensureLayer() {
        // The layer is made on first use and made anew if it was removed from the stage in the
        // meantime.
        if (!layer || !layer->exists()) {
            layer = newGroup(&rt.stage());
            layer->name = "houseAds";
        }
        // Raised on each use, so an ad is not hidden by objects the game has put on the stage
        // since.
        layer->toFront();
        rt.markDirty();
        return *layer;
    }

    std::shared_ptr<Text> label(Group* parent, const std::string& text, double x, double y, double size,
                                Color color = kWhite) {
        // The runtime may hand back no text object, so callers that go on to position the label
        // test the result.
        auto t = rt.newText(parent, text, x, y, "system", size);
        if (t) t->color = color;
        return t;
    }

    // --- banner --------------------------------------------------------------------------

    void drawBanner(const std::string& provider, const AdRequest& req, int creative) {
        // The old banner goes first, since this also serves refreshes and repeated requests;
        // otherwise banners would pile up in the layer.
        if (bannerView) bannerView->removeSelf();
        BannerInfo info;
        info.provider = provider;
        info.unit = req.unit;
        // The request gives the top left corner. Clamping against the screen less the banner's
        // size keeps the whole banner visible: x = -20 becomes 0, and an x too far right becomes
        // kScreenW - info.width.
        info.x = std::clamp(req.x, 0.0, kScreenW - info.width);
        info.y = std::clamp(req.y, 0.0, kScreenH - info.height);
        auto& l = ensureLayer();
        // Banners lie under any full-screen ad in front.
        bannerView = newGroup();
        l.insert(0, bannerView);
        bannerView->name = "houseBanner";
        const HouseGame& game = houseGame(creative);
        // Shapes are placed by their centre, so half the size is added to the corner.
        auto bg = newRect(bannerView.get(), info.x + info.width / 2, info.y + info.height / 2, info.width,
                          info.height);
        bg->fill = game.colour;
        const double cy = info.y + info.height / 2;
        const double iconSize = info.height - 10;
        if (auto icon = rt.newImage(bannerView.get(), game.icon, iconSize, iconSize)) {
            icon->x = info.x + 5 + iconSize / 2;
            icon->y = cy;
        }
        const double textLeft = info.x + 10 + iconSize;
        if (auto name = label(bannerView.get(), game.name, 0, 0, 18)) {
            // Positions now refer to the left edge, so names and taglines of different lengths
            // start in one column.
            name->setReferencePoint(RefPoint::CenterLeft);
            name->x = textLeft;
            name->y = cy - 9;
        }
        if (auto line = label(bannerView.get(), game.tagline, 0, 0, 11)) {
            line->setReferencePoint(RefPoint::CenterLeft);
            line->x = textLeft;
            line->y = cy + 10;
            // The button is 64 wide and centred 38 from the right edge, so it begins 70 from that
            // edge. Ending the text at 80 leaves a gap of 10.
            const double room = info.width - 80 - (textLeft - info.x);
            // Too long a tagline is shrunk evenly: with a room of 150 and a width of 200 both
            // scales become 0.75. Shorter ones keep their size.
            if (line->contentWidth() > room) line->xScale = line->yScale = room / line->contentWidth();
        }
        const double cta = info.x + info.width - 38;
        auto button = newRoundedRect(bannerView.get(), cta, cy, 64, 28, 8);
        button->fill = kWhite;
        label(bannerView.get(), "FREE", cta, cy, 15, game.colour);
        std::weak_ptr<Impl> weak = weak_from_this();
        // A banner click only reports; unlike a front ad, the banner stays up. The provider is
        // captured by value because the current one may change while the banner is showing.
        onRelease(bg, [weak, provider] {
            if (auto self = weak.lock()) {
                self->log(provider + " banner click");
                self->emitLib(provider, {provider, "banner", "clicked"});
            }
        });
        // Set only once the banner is drawn, because its presence is what banner(), click() and
        // isLoaded take as "a banner is showing".
        bannerInfo = info;
    }

    void showBanner(const std::string& provider, const AdRequest& req) {
        log(provider + " banner request " + req.unit);
        // Outdates any earlier request and its refresh timer. A banner already up stays until the
        // new answer replaces it.
        const std::uint64_t gen = ++bannerGen;
        after(sw(provider).latencyMs, [this, provider, req, gen] { answerBanner(provider, req, gen, 1); });
    }

    // Serves the first answer and each refresh alike, so the switches are read afresh every time.
    // A failure schedules nothing further: refreshing ends there, and a banner drawn earlier
    // remains.
    void answerBanner(const std::string& provider, const AdRequest& req, std::uint64_t gen, int creative) {
        if (gen != bannerGen) return;  // hidden or asked again since
        const auto& s = sw(provider);
        if (s.error || !s.fill) {
            emitLib(provider, {provider, "banner", "failed", true, s.error ? "error" : "no fill"});
            return;
        }
        drawBanner(provider, req, creative);
        emitLib(provider, {provider, "banner", "loaded"});
        // The interval is in seconds, so 30 waits 30000 ms; zero or less means the banner does not
        // change. Each refresh passes creative + 1 and so shows the next house game, under the
        // same generation.
        if (req.interval > 0)
            after(req.interval * 1000, [this, provider, req, gen, creative] {
                if (gen == bannerGen && bannerInfo) answerBanner(provider, req, gen, creative + 1);
            });
    }

    void hideBanner() {
        log("banner hide");
        // Without this step a request still waiting for its latency would bring the banner back
        // after the hide.
        ++bannerGen;
        if (bannerView) bannerView->removeSelf();
        bannerView.reset();
        bannerInfo.reset();
    }

    // Events for a provider that was not initialised are dropped. The lookup uses find, so that no
    // empty record is created on the way.
    void emitLib(const std::string& provider, AdEvent e) {
        auto it = providers.find(provider);
        if (it == providers.end()) return;
        call(it->second.listener, e);
    }

    // --- front ads -----------------------------------------------------------------------

    // A full-screen picture with a close button; taps elsewhere on the ad click it.
    std::uint64_t openFront(FrontInfo info, const std::string& title, const std::string& caption,
                            std::function<void()> onClose, std::function<void()> onClick, double panelW = 280,
                            double panelH = 400) {
        // This overwrites front without running the old ad's callbacks, so callers must check that
        // front is empty first. The returned id lets them recognise their ad later.
        auto& l = ensureLayer();
        Front f;
        f.id = nextFrontId++;
        f.info = std::move(info);
        f.view = newGroup(&l);
        f.view->name = "houseAd_" + f.info.kind;
        auto dim = newRect(f.view.get(), kScreenW / 2, kScreenH / 2, kScreenW, kScreenH);
        dim->fill = Color::rgb(0, 0, 0);
        dim->alpha = f.info.kind == "video" ? 1 : 0.7;
        // The backdrop covers the whole screen and swallows touches, so a tap beside the panel
        // neither reaches the game nor counts as a click.
        dim->isHitTestable = true;
        dim->addTouchListener([](const TouchEvent&) { return true; });
        auto panel = newRoundedRect(f.view.get(), kScreenW / 2, kScreenH / 2, panelW, panelH, 12);
        panel->name = "houseAdPanel";
        panel->fill = f.info.kind == "video" ? Color::rgb(20, 20, 20) : Color::rgb(250, 200, 40);
        const Color ink = f.info.kind == "video" ? kWhite : kBlack;
        // An empty title selects the house game layout, and then the caption is not used. The ad's
        // id picks the game: id 1 shows the first, id 5 the second, as (5 - 1) % 3 = 1.
        if (title.empty()) {
            // An interstitial of the maker's own: one of its games with its icon, name and a call to act.
            const HouseGame& game = houseGame(static_cast<int>(f.id));
            panel->fill = game.colour;
            const double top = kScreenH / 2 - panelH / 2;
            if (auto icon = rt.newImage(f.view.get(), game.icon, 140, 140)) {
                icon->x = kScreenW / 2;
                icon->y = top + 120;
            }
            label(f.view.get(), game.name, kScreenW / 2, top + 230, 34);
            label(f.view.get(), game.tagline, kScreenW / 2, top + 268, 15);
            auto button = newRoundedRect(f.view.get(), kScreenW / 2, top + panelH - 60, 200, 52, 14);
            button->fill = kWhite;
            label(f.view.get(), "PLAY FREE", kScreenW / 2, top + panelH - 60, 22, game.colour);
        } else {
            label(f.view.get(), title, kScreenW / 2, kScreenH / 2 - 30, 26, ink);
            label(f.view.get(), caption, kScreenW / 2, kScreenH / 2 + 10, 14, ink);
        }
        // The close button's centre sits 18 inside the panel's top right corner. For the default
        // 280 by 400 panel that is 122 right of and 182 above the screen's centre.
        const double bx = kScreenW / 2 + panelW / 2 - 18, by = kScreenH / 2 - panelH / 2 + 18;
        auto close = newCircle(f.view.get(), bx, by, 14);
        close->name = "houseAdClose";
        close->fill = Color::rgb(60, 60, 60);
        label(f.view.get(), "X", bx, by, 16);
        // The handlers compare this id, so a touch that ends on an ad already taken down cannot
        // click or close its successor.
        const std::uint64_t id = f.id;
        std::weak_ptr<Impl> weak = weak_from_this();
        onRelease(panel, [weak, id] {
            if (auto self = weak.lock(); self && self->front && self->front->id == id) self->clickFront();
        });
        // Added after the panel and therefore in front of it, so a tap on the cross closes the ad
        // instead of clicking it.
        onRelease(close, [weak, id] {
            if (auto self = weak.lock(); self && self->front && self->front->id == id) self->closeFront();
        });
        f.onClose = std::move(onClose);
        f.onClick = std::move(onClick);
        // Stored last, when the view and both callbacks are complete.
        front = std::move(f);
        return id;
    }

    // Takes the front ad off the screen; its own reaction runs afterwards.
    std::optional<Front> takeFront() {
        if (!front) return std::nullopt;
        auto f = std::move(front);
        // Moving from an optional leaves it engaged, so it must be reset by hand. Front has to be
        // empty before any callback runs, because a callback may want to open the next ad.
        front.reset();
        if (f->view) f->view->removeSelf();
        return f;
    }
    // Returns false when no ad is in front. The log line is written before the callback, so calls
    // made by the callback follow it in the log.
    bool closeFront() {
        auto f = takeFront();
        if (!f) return false;
        log(f->info.network + " " + f->info.kind + " close");
        if (f->onClose) f->onClose();
        return true;
    }
    // A click takes the ad down too, and runs onClick in place of onClose; callbacks that owe
    // their listener a closed event must send it from onClick themselves.
    bool clickFront() {
        auto f = takeFront();
        if (!f) return false;
        log(f->info.network + " " + f->info.kind + " click");
        if (f->onClick) f->onClick();
        return true;
    }

    // --- interstitials and video of the library ------------------------------------------

    void loadInterstitial(const std::string& provider, const AdRequest& req, std::function<void()> then) {
        auto& p = providers[provider];
        const std::uint64_t gen = ++p.loadGen;
        after(sw(provider).latencyMs, [this, provider, req, gen, then = std::move(then)] {
            auto it = providers.find(provider);
            // The record is looked up again here, because the answer comes from a timer long after
            // the request returned.
            if (it == providers.end() || it->second.loadGen != gen) return;
            const auto& s = sw(provider);
            if (s.error || !s.fill) {
                emitLib(provider, {provider, "interstitial", "failed", true, s.error ? "error" : "no fill"});
                return;
            }
            it->second.interstitialReady = true;
            it->second.readyUnit = req.unit;
            // The ready flag and unit are set before this event, so a listener that asks isLoaded
            // gets true.
            emitLib(provider, {provider, "interstitial", "loaded"});
            if (then) then();
        });
    }

    void displayInterstitial(const std::string& provider, const std::string& unit) {
        auto& p = providers[provider];
        // Refusing here leaves interstitialReady as it was, so a loaded ad is not used up and can
        // be shown later.
        if (front) {
            emitLib(provider, {provider, "interstitial", "failed", true, "another ad is on screen"});
            return;
        }
        p.interstitialReady = false;
        std::weak_ptr<Impl> weak = weak_from_this();
        // Weak, because the front ad is itself stored in Impl; a strong pointer here would make
        // Impl own itself and never be freed.
        auto closed = [weak, provider] {
            if (auto self = weak.lock()) self->emitLib(provider, {provider, "interstitial", "closed"});
        };
        // Since a click ends the ad, the listener gets clicked and then closed.
        auto clicked = [weak, provider] {
            if (auto self = weak.lock()) {
                self->emitLib(provider, {provider, "interstitial", "clicked"});
                self->emitLib(provider, {provider, "interstitial", "closed"});
            }
        };
        openFront({"interstitial", provider, unit}, "", "", closed, clicked);
        log(provider + " interstitial displayed " + unit);
        // Sent after openFront, so the listener already finds the ad in front.
        emitLib(provider, {provider, "interstitial", "shown"});
    }

    void showInterstitial(const std::string& provider, const AdRequest& req) {
        log(provider + " interstitial request " + req.unit);
        auto& p = providers[provider];
        // A loaded ad is shown at once, without latency; otherwise a load starts that displays the
        // ad when it succeeds.
        if (p.interstitialReady) {
            displayInterstitial(provider, req.unit.empty() ? p.readyUnit : req.unit);
            return;
        }
        loadInterstitial(provider, req,
                         [this, provider, unit = req.unit] { displayInterstitial(provider, unit); });
    }

    // With a first init at 2000 and a download time of 5000, videos are ready from 7000 on. The
    // setting is read at each call, so changing it also affects a download under way.
    bool videoDownloaded(const Provider& p) const {
        return owner && rt.now() >= p.firstInit + owner->videoDownloadMs;
    }

    void playVideo() {
        const std::string provider = kVideoProvider;
        log(provider + " video show");
        after(sw(provider).latencyMs, [this, provider] {
            auto it = providers.find(provider);
            if (it == providers.end()) return;
            const auto& s = sw(provider);
            // The conditions are tested when the latency has passed, not at the request, so an ad
            // opened in between counts.
            if (front) {
                emitLib(provider, {provider, "adFailed", "", true, "another ad is on screen"});
                return;
            }
            if (s.error) {
                emitLib(provider, {provider, "adFailed", "", true, "error"});
                return;
            }
            if (!s.fill || !videoDownloaded(it->second)) {
                // A missing video is reported as adStart with isError set, while the two cases
                // above use adFailed.
                emitLib(provider, {provider, "adStart", "", true, "no video downloaded yet"});
                return;
            }
            std::weak_ptr<Impl> weak = weak_from_this();
            auto ended = [weak, provider](bool completed) {
                if (auto self = weak.lock()) {
                    AdEvent e{provider, "adEnd"};
                    e.data["completed"] = completed;
                    self->emitLib(provider, e);
                }
            };
            const auto id = openFront(
                {"video", provider, ""}, "Video ad", "A house video is playing", [ended] { ended(false); },
                [ended] { ended(false); }, kScreenW, kScreenH);
            emitLib(provider, {provider, "adStart"});
            emitLib(provider, {provider, "adView"});
            // With a length of zero or less no timer is set, and the video stays until it is
            // closed or clicked.
            if (owner && owner->videoLengthMs > 0)
                after(owner->videoLengthMs, [this, id, ended] {
                    // If the player closed or clicked the video early, adEnd with completed false
                    // has gone out already; the id test prevents a second one.
                    if (!front || front->id != id) return;
                    // takeFront rather than closeFront, because onClose would report completed
                    // false for a video that ran to its end.
                    takeFront();
                    log(std::string(kVideoProvider) + " video end");
                    ended(true);
                });
        });
    }

    // --- the full-screen network ---------------------------------------------------------

    std::string fsName() const { return std::string(HouseAds::kFullScreen); }

    // --- the interstitial network --------------------------------------------------------

    std::string icName() const { return std::string(HouseAds::kInterstitials); }

    // The copy matters because a delegate function may call create, which replaces the whole
    // delegate while it runs. The location passed is the fixed "Default", whatever name the show
    // request carried.
    void icCall(const std::function<void(const std::string&)>& fn) {
        if (!fn) return;
        const auto copy = fn;
        copy("Default");
    }

    void icLoad(bool display) {
        // A call made while a load is pending is dropped, its display flag included; the flag of
        // the first call decides.
        if (icLoading) return;
        icLoading = true;
        after(sw(icName()).latencyMs, [this, display] {
            // Cleared before the delegate is told, so the delegate may start another load from
            // inside its callback.
            icLoading = false;
            const auto& s = sw(icName());
            if (s.error || !s.fill) {
                log(icName() + " load failed");
                icCall(icDelegate.didFailToLoadInterstitial);
                return;
            }
            icCached = true;
            icCall(icDelegate.didCacheInterstitial);
            if (display) icDisplay();
        });
    }

    void icDisplay() {
        // An unset function counts as consent. A refusal returns before icCached is cleared, so
        // the ad remains available for a later show.
        if (icDelegate.shouldDisplayInterstitial && !icDelegate.shouldDisplayInterstitial("Default")) return;
        if (front) {
            icCall(icDelegate.didFailToLoadInterstitial);
            return;
        }
        // The cached ad is used up here, once nothing can stop it from being shown.
        icCached = false;
        std::weak_ptr<Impl> weak = weak_from_this();
        openFront(
            {"networkInterstitial", icName(), ""}, "House ad", "Interstitial network",
            [weak] {
                if (auto self = weak.lock()) {
                    self->icCall(self->icDelegate.didCloseInterstitial);
                    self->icCall(self->icDelegate.didDismissInterstitial);
                }
            },
            [weak] {
                if (auto self = weak.lock()) {
                    self->icCall(self->icDelegate.didClickInterstitial);
                    self->icCall(self->icDelegate.didDismissInterstitial);
                }
            });
        icCall(icDelegate.didShowInterstitial);
    }

    nlohmann::json describe() const {
        nlohmann::json j;
        j["current"] = current;
        j["providers"] = nlohmann::json::array();
        for (const auto& [name, p] : providers) j["providers"].push_back(name);
        // Banner and front are written as null when absent, so both keys can be relied on by a
        // reader of the answer.
        if (bannerInfo)
            j["banner"] = {{"provider", bannerInfo->provider},
                           {"unit", bannerInfo->unit},
                           {"x", bannerInfo->x},
                           {"y", bannerInfo->y},
                           {"width", bannerInfo->width},
                           {"height", bannerInfo->height}};
        else
            j["banner"] = nullptr;
        if (front)
            j["front"] = {
                {"kind", front->info.kind}, {"network", front->info.network}, {"unit", front->info.unit}};
        else
            j["front"] = nullptr;
        j["networks"] = nlohmann::json::object();
        for (const auto& [name, s] : switches)
            j["networks"][name] = {{"fill", s.fill}, {"error", s.error}, {"latencyMs", s.latencyMs}};
        if (owner) j["video"] = {{"downloadMs", owner->videoDownloadMs}, {"lengthMs", owner->videoLengthMs}};
        j["fullScreenStarted"] = fsStarted;
        j["interstitialNetwork"] = icCreated;
        return j;
    }
};

// --- the ad library --------------------------------------------------------------------------

namespace {

// Applies the library's calls to the current provider. It keeps only a reference to Impl, so it
// must not be used after Impl is gone.
class HouseLibrary final : public AdLibrary {
  public:
    explicit HouseLibrary(HouseAds::Impl& impl) : s(impl) {}

    void init(const std::string& provider, const std::string& appId, AdListener listener) override {
        s.log(provider + " init " + appId);
        // A repeated init finds the old record and replaces only app id and listener; the first
        // init time and a loaded interstitial survive. Either way the provider becomes the current
        // one.
        auto [it, fresh] = s.providers.try_emplace(provider);
        if (fresh) it->second.firstInit = s.rt.now();
        it->second.appId = appId;
        it->second.listener = std::move(listener);
        s.current = provider;
    }
    bool setCurrentProvider(const std::string& provider) override {
        // An unknown provider is refused and the current one stays, so current names an
        // initialised provider or is empty.
        if (!s.providers.count(provider)) return false;
        s.current = provider;
        return true;
    }
    std::string currentProvider() const override { return s.current; }
    bool canShow() const override { return true; }
    bool canHide() const override { return true; }

    void show(const std::string& adType, const AdRequest& request) override {
        if (s.current.empty()) {
            s.log("show without a provider");
            return;
        }
        if (s.current == kVideoProvider) {
            if (adType == "interstitial") s.playVideo();
            return;
        }
        if (adType == "banner")
            s.showBanner(s.current, request);
        else if (adType == "interstitial")
            s.showInterstitial(s.current, request);
    }
    void hide() override { s.hideBanner(); }

    void load(const std::string& adType, const AdRequest& request) override {
        if (s.current.empty() || s.current == kVideoProvider || adType != "interstitial") return;
        s.log(s.current + " interstitial load " + request.unit);
        // A loaded interstitial is kept, and the repeated request gets no second loaded event.
        if (s.providers[s.current].interstitialReady) return;
        s.loadInterstitial(s.current, request, {});
    }
    bool isLoaded(const std::string& adType) const override {
        auto it = s.providers.find(s.current);
        if (it == s.providers.end()) return false;
        if (adType == "interstitial") return it->second.interstitialReady;
        // Only one banner exists for all providers, so it counts as loaded only for the provider
        // that drew it.
        if (adType == "banner") return s.bannerInfo && s.bannerInfo->provider == s.current;
        return false;
    }
    bool isAdAvailable() const override {
        auto it = s.providers.find(s.current);
        if (it == s.providers.end()) return false;
        if (s.current == kVideoProvider) {
            // Looked up with find, because sw() would add an entry and a query should not change
            // what describe() lists. A network without an entry counts as having ads.
            auto sw = s.switches.find(s.current);
            const bool fill = sw == s.switches.end() || (sw->second.fill && !sw->second.error);
            return fill && s.videoDownloaded(it->second);
        }
        return it->second.interstitialReady;
    }

  private:
    HouseAds::Impl& s;
};

// --- the full-screen network -----------------------------------------------------------------

class HouseFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<HouseFullScreenAd> {
  public:
    // One full-screen ad held by the caller. It starts as not received, turns received through
    // answer, and can then be shown, even repeatedly, since received_ is not cleared again.
    HouseFullScreenAd(std::weak_ptr<HouseAds::Impl> impl, AdListener listener)
        : impl_(std::move(impl)), listener_(std::move(listener)) {}
    bool received() const override { return received_; }
    bool shown() const override { return frontId_ != 0; }
    bool show() override {
        auto s = impl_.lock();
        // Fails without any event when the ad has not arrived, is already up, or another ad of any
        // network is in front.
        if (!s || !received_ || frontId_ || s->front) return false;
        const std::string net = s->fsName();
        std::weak_ptr<HouseFullScreenAd> weak = weak_from_this();
        auto done = [weak](const char* type) {
            // The front ad does not keep this object alive. If the caller has dropped it, closing
            // sends no events and skips the close hook; otherwise self holds it until done
            // returns.
            auto self = weak.lock();
            if (!self) return;
            auto impl = self->impl_.lock();
            // Cleared before the listener runs, so the listener can call show() again from
            // adClosed.
            self->frontId_ = 0;
            if (std::string(type) == "adClicked")
                call(self->listener_, {impl ? impl->fsName() : "", "adClicked"});
            call(self->listener_, {impl ? impl->fsName() : "", "adClosed"});
            if (impl && impl->fsCloseHook) {
                // Copied first, since the hook may install another hook while it runs.
                const auto hook = impl->fsCloseHook;
                hook();
            }
        };
        frontId_ = s->openFront(
            {"fullscreen", net, ""}, "House ad", "Full screen", [done] { done("adClosed"); },
            [done] { done("adClicked"); });
        s->log(net + " fullscreen shown");
        call(listener_, {net, "adDisplayed"});
        return true;
    }
    void hide() override {
        auto s = impl_.lock();
        // The id test spares an ad that another network has put in front. Taking it down this way
        // sends no adClosed and does not run the close hook.
        if (s && frontId_ && s->front && s->front->id == frontId_) s->takeFront();
        frontId_ = 0;
    }
    void answer(bool ok, const std::string& why) {
        auto s = impl_.lock();
        const std::string net = s ? s->fsName() : "";
        if (!ok) {
            // "no fill" is an ordinary answer and leaves isError false; "not started" and "error"
            // set it. The reason goes into response in each case.
            call(listener_, {net, "adNotReceived", "", !why.empty() && why != "no fill", why});
            return;
        }
        received_ = true;
        call(listener_, {net, "adReceived"});
    }

  private:
    std::weak_ptr<HouseAds::Impl> impl_;
    AdListener listener_;
    bool received_ = false;
    std::uint64_t frontId_ = 0;
};

// A banner held by the caller, drawn only between its arrival and its release. Position and size
// may be changed before arrival: they are stored and take effect with the first drawing. Release
// is final, as nothing resets released_.
class HouseFullScreenBanner final : public FullScreenBanner {
  public:
    HouseFullScreenBanner(std::weak_ptr<HouseAds::Impl> impl, double x, double y, double w, double h)
        : impl_(std::move(impl)), x_(x), y_(y), w_(w), h_(h) {}
    // Dropping the last reference takes the banner off the screen, even if release was not called.
    ~HouseFullScreenBanner() override { release(); }
    bool received() const override { return received_; }
    void release() override {
        released_ = true;
        if (view_) view_->removeSelf();
        view_.reset();
    }
    void setPosition(double x, double y) override {
        x_ = x;
        y_ = y;
        redraw();
    }
    void setDimension(double w, double h) override {
        w_ = w;
        h_ = h;
        redraw();
    }
    double x() const override { return x_; }
    double y() const override { return y_; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    bool released() const { return released_; }
    void arrive() {
        received_ = true;
        redraw();
    }

  private:
    void redraw() {
        auto s = impl_.lock();
        // Setters call this at any time, so it must do nothing before arrival, after release or
        // once Impl is gone.
        if (!s || !received_ || released_) return;
        if (view_) view_->removeSelf();
        view_ = newGroup();
        s->ensureLayer().insert(0, view_);
        view_->name = "houseFullScreenBanner";
        // x_ and y_ go to newRect unchanged and so mean the centre, unlike the corner in
        // AdRequest: x 160 with width 320 covers 0 to 320.
        auto bg = newRect(view_.get(), x_, y_, w_, h_);
        bg->fill = Color::rgb(200, 60, 60);
        s->label(view_.get(), "House banner - full-screen network", x_, y_, 13);
    }
    std::weak_ptr<HouseAds::Impl> impl_;
    std::shared_ptr<Group> view_;
    double x_, y_, w_, h_;
    bool received_ = false, released_ = false;
};

class HouseFullScreenClient final : public FullScreenAdClient {
  public:
    explicit HouseFullScreenClient(HouseAds::Impl& impl) : s(impl) {}
    void start(const std::map<std::string, std::string>& appIds) override {
        // Only the first start counts until the app resumes, which clears fsStarted; later ones
        // are logged but do not change the ids.
        if (s.fsStarted) {
            s.log(s.fsName() + " start ignored");
            return;
        }
        std::string ids;
        // Builds a list in key order, so the ids {b: 2, a: 1} are logged as "a=1,b=2".
        for (const auto& [platform, id] : appIds) ids += (ids.empty() ? "" : ",") + platform + "=" + id;
        s.log(s.fsName() + " start " + ids);
        s.fsStarted = true;
        s.fsIds = appIds;
    }
    bool started() const override { return s.fsStarted; }
    void setTestMode(bool on) override {
        s.fsTestMode = on;
        s.log(s.fsName() + " testmode " + (on ? "on" : "off"));
    }
    std::shared_ptr<FullScreenAd> createFullscreen(AdListener listener) override {
        s.log(s.fsName() + " fullscreen create");
        auto ad = std::make_shared<HouseFullScreenAd>(s.weak_from_this(), std::move(listener));
        // The timer does not keep the ad alive; a caller that drops it before the answer hears
        // nothing.
        std::weak_ptr<HouseFullScreenAd> weak = ad;
        s.after(s.sw(s.fsName()).latencyMs, [this, weak] {
            auto a = weak.lock();
            if (!a) return;
            const auto& sw = s.sw(s.fsName());
            // Start, error and fill are checked at answer time, so a start that comes after the
            // create but within the latency is still in time.
            if (!s.fsStarted)
                a->answer(false, "not started");
            else if (sw.error)
                a->answer(false, "error");
            else if (!sw.fill)
                a->answer(false, "no fill");
            else
                a->answer(true, "");
        });
        return ad;
    }
    std::shared_ptr<FullScreenBanner> createBanner(double x, double y, double w, double h,
                                                   AdListener listener) override {
        s.log(s.fsName() + " banner create");
        auto b = std::make_shared<HouseFullScreenBanner>(s.weak_from_this(), x, y, w, h);
        std::weak_ptr<HouseFullScreenBanner> weak = b;
        s.after(s.sw(s.fsName()).latencyMs, [this, weak, listener] {
            auto banner = weak.lock();
            // A banner released during the latency gets no event at all, neither received nor
            // failed.
            if (!banner || banner->released()) return;
            const auto& sw = s.sw(s.fsName());
            if (!s.fsStarted || sw.error || !sw.fill) {
                call(listener, {s.fsName(), "adNotReceived", "", sw.error, sw.error ? "error" : "no fill"});
                return;
            }
            banner->arrive();
            call(listener, {s.fsName(), "adReceived"});
        });
        return b;
    }
    // A popup has no object for the caller to hold, so it goes on screen by itself as soon as it
    // is received. An ad already in front makes it fail as "no fill".
    void showPopup(AdListener listener) override {
        s.log(s.fsName() + " popup create");
        s.after(s.sw(s.fsName()).latencyMs, [this, listener] {
            const auto& sw = s.sw(s.fsName());
            if (!s.fsStarted || sw.error || !sw.fill || s.front) {
                call(listener, {s.fsName(), "adNotReceived", "", sw.error, sw.error ? "error" : "no fill"});
                return;
            }
            const std::string net = s.fsName();
            call(listener, {net, "adReceived"});
            s.openFront(
                {"popup", net, ""}, "Try this app!", "Tap to have a look",
                [listener, net] {
                    call(listener, {net, "adClosed"});
                },
                [listener, net] {
                    call(listener, {net, "adClicked"});
                    call(listener, {net, "adClosed"});
                },
                260, 170);
            call(listener, {net, "adDisplayed"});
        });
    }
    void setCloseHook(std::function<void()> hook) override { s.fsCloseHook = std::move(hook); }

  private:
    HouseAds::Impl& s;
};

// --- the interstitial network ----------------------------------------------------------------

class HouseInterstitialClient final : public InterstitialAdClient {
  public:
    explicit HouseInterstitialClient(HouseAds::Impl& impl) : s(impl) {}
    void create(const std::string& appId, const std::string& signature, InterstitialDelegate delegate,
                const std::string& appBundle) override {
        // The log notes only that a signature was given, not the signature itself.
        s.log(s.icName() + " create " + appId + " " + appBundle + (signature.empty() ? "" : " signed"));
        s.icCreated = true;
        s.icDelegate = std::move(delegate);
    }
    bool created() const override { return s.icCreated; }
    void startSession() override {
        s.log(s.icName() + " start");
        if (!s.icCreated) return;
        // Copied before the call, as the delegate could be replaced from inside its own function.
        // An unset function means the request goes ahead.
        const auto ask = s.icDelegate.shouldRequestInterstitial;
        if (ask && !ask("Default")) return;
        // Preloads without displaying; an ad that is still cached is kept rather than loaded
        // again.
        if (!s.icCached) s.icLoad(false);
    }
    void showInterstitial(const std::string& location) override {
        s.log(s.icName() + " show " + location);
        if (!s.icCreated) return;
        // A cached ad is displayed without waiting; otherwise it is displayed after a successful
        // load.
        if (s.icCached)
            s.icDisplay();
        else
            s.icLoad(true);
    }

  private:
    HouseAds::Impl& s;
};

}  // namespace

// --- HouseAds --------------------------------------------------------------------------------

HouseAds::HouseAds(Runtime& runtime) : impl_(std::make_shared<Impl>(runtime)) {
    // Must be set before the video functions are used, as they read their timings through it.
    impl_->owner = this;
    library_ = std::make_unique<HouseLibrary>(*impl_);
    fullScreen_ = std::make_unique<HouseFullScreenClient>(*impl_);
    interstitials_ = std::make_unique<HouseInterstitialClient>(*impl_);
    // The full-screen network starts again in each foreground period.
    std::weak_ptr<Impl> weak = impl_;
    impl_->systemListener = runtime.addEventListener("system", [weak](const Event& e) {
        // Until start is called again after a resume, this network answers its requests as not
        // received.
        if (auto s = weak.lock(); s && e.type == "applicationResume") s->fsStarted = false;
        return false;
    });
}

HouseAds::~HouseAds() {
    // A running timer callback holds a shared reference, so Impl can outlive this object. Clearing
    // owner keeps videoDownloaded and playVideo from reading a destroyed HouseAds.
    impl_->owner = nullptr;
    impl_->rt.removeEventListener(impl_->systemListener);
    // Dropped without running callbacks, so shutting down sends no closed or adEnd events. The
    // views leave the screen together with the layer.
    impl_->front.reset();
    impl_->bannerView.reset();
    if (impl_->layer) impl_->layer->removeSelf();
}

AdLibrary& HouseAds::library() {
    return *library_;
}
FullScreenAdClient& HouseAds::fullScreen() {
    return *fullScreen_;
}
InterstitialAdClient& HouseAds::interstitials() {
    return *interstitials_;
}
// The reference stays valid as other networks are added, so a caller may keep it for the lifetime
// of this object. An unknown name gets a new entry.
AdNetworkSwitches& HouseAds::network(const std::string& name) {
    return impl_->sw(name);
}
std::optional<HouseAds::BannerInfo> HouseAds::banner() const {
    return impl_->bannerInfo;
}
std::optional<HouseAds::FrontInfo> HouseAds::front() const {
    if (!impl_->front) return std::nullopt;
    return impl_->front->info;
}
bool HouseAds::closeFront() {
    return impl_->closeFront();
}
// Acts as a tap would: on the front ad if there is one, else on the banner, which lies beneath it.
// Returns false when neither is showing.
bool HouseAds::click() {
    if (impl_->front) return impl_->clickFront();
    if (!impl_->bannerInfo) return false;
    const std::string provider = impl_->bannerInfo->provider;
    impl_->log(provider + " banner click");
    impl_->emitLib(provider, {provider, "banner", "clicked"});
    return true;
}
const std::vector<std::string>& HouseAds::calls() const {
    return impl_->calls;
}
int HouseAds::count(std::string_view prefix) const {
    // rfind with position 0 tests only the start of a line: the prefix "banner" matches "banner
    // hide" but not a line that begins with a provider's name. An empty prefix counts every kept
    // line.
    return static_cast<int>(std::count_if(impl_->calls.begin(), impl_->calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}
nlohmann::json HouseAds::describe() const {
    return impl_->describe();
}
ObjectPtr HouseAds::layer() const {
    // Null until the first ad is drawn, because the layer is created on demand.
    return impl_->layer;
}

// --- control commands ------------------------------------------------------------------------

namespace {

// Splits at blanks, tabs and line ends, and runs of them yield no empty words: "  a \t b" gives
// "a" and "b". Empty input gives an empty list.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// The whole string must be a number from 0 to 3600000: "250" passes, while "250ms" fails because
// parsing stops before the end. Writing !(v >= 0) instead of v < 0 also rejects NaN, for which
// every comparison is false.
std::optional<double> milliseconds(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !(v >= 0) || v > 3.6e6) return std::nullopt;
    return v;
}

std::optional<bool> onOff(const std::string& s) {
    if (s == "on" || s == "true" || s == "1") return true;
    if (s == "off" || s == "false" || s == "0") return false;
    return std::nullopt;
}

nlohmann::json failure(const std::string& text) {
    return {{"error", text}};
}

}  // namespace

// Each name here needs a branch in runAdControl and a line in the usage table of addAdCommands; a
// missing usage line makes usage.at throw during registration.
const std::vector<std::string>& adControlCommands() {
    static const std::vector<std::string> names = {"ads",       "ads-close",   "ads-click", "ads-fill",
                                                   "ads-error", "ads-latency", "ads-video"};
    return names;
}

// An empty result means the name is not one of these commands. A known command that fails returns
// an object with an error text instead.
std::optional<nlohmann::json> runAdControl(HouseAds& ads, std::string_view name, std::string_view args) {
    const auto w = words(args);
    if (name == "ads") return ads.describe();
    if (name == "ads-close") {
        if (!ads.closeFront()) return failure("no ad is in front");
        return nlohmann::json{{"ok", true}};
    }
    if (name == "ads-click") {
        if (!ads.click()) return failure("no ad to click");
        return nlohmann::json{{"ok", true}};
    }
    if (name == "ads-fill" || name == "ads-error") {
        // Arguments are checked before network() is called, so a malformed command does not create
        // an entry for its network.
        if (w.size() != 2 || !onOff(w[1])) return failure(std::string(name) + " needs NETWORK on|off");
        // The change applies to answers still pending too, since fill and error are read when the
        // latency ends. Latency itself is read when a request is made.
        auto& s = ads.network(w[0]);
        (name == "ads-fill" ? s.fill : s.error) = *onOff(w[1]);
        return nlohmann::json{{"ok", true}, {"network", w[0]}, {"fill", s.fill}, {"error", s.error}};
    }
    if (name == "ads-latency") {
        if (w.size() != 2 || !milliseconds(w[1]))
            return failure("ads-latency needs NETWORK MS (0 to 3600000)");
        ads.network(w[0]).latencyMs = *milliseconds(w[1]);
        return nlohmann::json{{"ok", true}, {"network", w[0]}, {"latencyMs", ads.network(w[0]).latencyMs}};
    }
    if (name == "ads-video") {
        if (w.size() != 2 || !milliseconds(w[0]) || !milliseconds(w[1]))
            return failure("ads-video needs MS_DOWNLOAD MS_LENGTH (0 to 3600000)");
        ads.videoDownloadMs = *milliseconds(w[0]);
        ads.videoLengthMs = *milliseconds(w[1]);
        return nlohmann::json{
            {"ok", true}, {"downloadMs", ads.videoDownloadMs}, {"lengthMs", ads.videoLengthMs}};
    }
    return std::nullopt;
}

void addAdCommands(ControlRegistry& registry, std::weak_ptr<HouseAds> ads) {
    static const std::map<std::string, std::string> usage = {
        {"ads", "ads: the ads on screen, the current provider and the networks' switches"},
        {"ads-close", "ads-close: closes the ad in front"},
        {"ads-click", "ads-click: clicks the ad in front, else the banner"},
        {"ads-fill", "ads-fill NETWORK on|off: whether NETWORK has ads to give"},
        {"ads-error", "ads-error NETWORK on|off: whether NETWORK fails every request"},
        {"ads-latency", "ads-latency NETWORK MS: how long NETWORK takes to answer"},
        {"ads-video", "ads-video MS_DOWNLOAD MS_LENGTH: the video's download time and length"},
    };
    for (const auto& name : adControlCommands()) {
        registry.add(
            name,
            [ads, name](const ControlRegistry::Args& args) -> nlohmann::json {
                // The registry holds the ads weakly, so registered commands do not keep HouseAds
                // alive and answer with a failure once it is gone.
                auto a = ads.lock();
                if (!a) return failure("the ad networks are not running");
                std::string rest;
                // Joined with single blanks and split again by words(), so {"x", "off"} arrives as
                // "x off".
                for (const auto& arg : args) rest += (rest.empty() ? "" : " ") + arg;
                auto answer = runAdControl(*a, name, rest);
                return answer ? *answer : failure("unknown command");
            },
            usage.at(name));
    }
}

// --- web popup -------------------------------------------------------------------------------

WebPopup::WebPopup(Runtime& runtime) : runtime_(runtime) {}
WebPopup::~WebPopup() {
    close();
}

void WebPopup::show(double x, double y, double width, double height, const std::string& url,
                    UrlListener listener) {
    // One popup at a time: the old view and its listener go before the new ones are stored.
    close();
    box_ = {x, y, width, height};
    url_ = url;
    listener_ = std::move(listener);
    ++shows_;
    view_ = newGroup(&runtime_.stage());
    view_->name = "webPopup";
    auto bg = newRect(view_.get(), x + width / 2, y + height / 2, width, height);
    bg->fill = kWhite;
    bg->isHitTestable = true;
    // Swallows touches so that the game behind the box does not react to them.
    bg->addTouchListener([](const TouchEvent&) { return true; });
    std::string shown = url;
    // Shows the part after the last slash, cut to 40 characters: "a/b/page.html" appears as
    // "page.html". A URL without a slash is shown from its start, and one ending in a slash gives
    // an empty text.
    if (auto slash = shown.find_last_of('/'); slash != std::string::npos) shown = shown.substr(slash + 1);
    if (auto t =
            runtime_.newText(view_.get(), shown.substr(0, 40), x + width / 2, y + height / 2, "system", 12))
        t->color = kBlack;
    runtime_.markDirty();
}

// Also called by show and the destructor, so it must cope with no open popup. Box and URL keep
// their last values.
void WebPopup::close() {
    if (view_) view_->removeSelf();
    view_.reset();
    listener_ = nullptr;
}

bool WebPopup::isOpen() const {
    // The view can be removed from the stage without close being called, so holding the pointer is
    // not enough.
    return view_ && view_->exists();
}

// Asks the listener whether url may load; without a listener the answer is yes. Only url_ changes,
// and the text in the box stays as show drew it.
bool WebPopup::navigate(const std::string& url) {
    if (!isOpen()) return false;
    // Copied because the listener may close the popup, which sets listener_ to null while it runs.
    const UrlListener copy = listener_;
    const bool load = copy ? copy(url) : true;
    // Checked again after the listener: if it closed the popup, url_ stays as it was and the
    // result is false even when the listener agreed.
    if (load && isOpen()) url_ = url;
    return load && isOpen();
}

}  // namespace engine
