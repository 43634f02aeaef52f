#pragma once

// Banner mediation's adapter for the second network: a form POST whose answer names a picture
// and a click link, shown as a small page.

#include <string>

#include "monetisation/bannerpool.h"

namespace riddle {

class BannerPoolInmobi final : public BannerNetwork {
  public:
    BannerPoolInmobi(App& app, BannerPool& pool) : app_(app), pool_(pool) {}
    void init(const nlohmann::json& params) override;
    void requestAd() override;

    // The page built from an answer, or empty when the answer holds no ad.
    std::string pageFrom(const std::string& body) const;

    std::string clientKey;
    bool test = false;
    std::string userAgent, userAgentEncoded;

  private:
    App& app_;
    BannerPool& pool_;
};

}  // namespace riddle
