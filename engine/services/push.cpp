#include "engine/services/push.h"

#include <algorithm>
#include <utility>

namespace engine {

nlohmann::json registrationBody(const PushRegistration& r) {
    return {{"request",
             {{"application", r.application},
              {"push_token", r.pushToken},
              {"language", r.language},
              {"hwid", r.hwid},
              {"timezone", r.timezone},
              {"device_type", r.deviceType}}}};
}

HttpPushService::HttpPushService(Http& http, std::string host) : http_(http) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    url_ = host + std::string(kRegisterPath);
}

HttpPushService::~HttpPushService() {
    // Nothing may answer into a service (and its caller) that is gone.
    for (auto id : inFlight_) http_.cancel(id);
}

void HttpPushService::registerDevice(const PushRegistration& registration, Done done) {
    Http::Request req;
    req.method = "POST";
    req.url = url_;
    req.headers = {{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}};
    // Invalid UTF-8 from the platform must not make the body unsendable.
    req.body = registrationBody(registration).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    req.maxBytes = kMaxAnswerBytes;
    req.connectTimeoutMs = 10000;
    req.timeoutMs = 20000;
    req.maxRedirects = 0;
    // The request id exists only after request() returns, so the handler reads it through this
    // shared slot to remove itself from inFlight_. The destructor cancels what is left there.
    auto slot = std::make_shared<std::uint64_t>(0);
    const auto id =
        http_.request(std::move(req), [this, slot, done = std::move(done)](const Http::Response& r) {
            inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), *slot), inFlight_.end());
            if (done) done(r.isError);
        });
    *slot = id;
    inFlight_.push_back(id);
}

void ScriptedPushService::registerDevice(const PushRegistration& registration, Done done) {
    calls_.push_back({registration, registrationBody(registration), std::move(done)});
}

bool ScriptedPushService::answer(std::size_t i, bool isError) {
    // An emptied `done` marks a call as answered.
    if (i >= calls_.size() || !calls_[i].done) return false;
    // Moved out before it runs, because the callback may register again and make calls_
    // reallocate.
    auto done = std::move(calls_[i].done);
    calls_[i].done = nullptr;
    done(isError);
    return true;
}

}  // namespace engine
