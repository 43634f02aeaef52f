#pragma once

// Banner mediation's adapter for the banner network: a plain web request for an HTML banner,
// and the popup's URL listener that follows the network's click and open messages.

#include <string>

#include "monetisation/bannerpool.h"

namespace riddle {

class BannerPoolAdmob final : public BannerNetwork {
  public:
    BannerPoolAdmob(App& app, BannerPool& pool) : app_(app), pool_(pool) {}
    void init(const nlohmann::json& params) override;
    void requestAd() override;
    engine::WebPopup::UrlListener customWebPopupListener() override;

    // The request address of the next request (tests read it through the server).
    std::string requestUrl();
    // The network's page made ready for the popup: its own viewport tag disabled, the
    // mediation's viewport tag and a UTF-8 charset tag right after its head tag.
    std::string preparePage(const std::string& html) const;
    // The listener's answer for one address: true when it loads in the popup.
    bool onUrl(const std::string& url);

    std::string publisherId;
    bool test = false;
    std::string appIdentifier = "com.yourcompany.yourapp";
    int requests = 0;

  private:
    App& app_;
    BannerPool& pool_;
    std::string model_, architecture_;
    double firstRequestMs_ = 0;
    std::string lastClick_, lastOpen_;
    int askip_ = 0;
};

}  // namespace riddle
