#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"

namespace engine {

// What the push service is told about this device.
struct PushRegistration {
    std::string application;  // the service's code for this app
    std::string pushToken;    // the device token the platform handed out
    std::string language;     // the interface language of the device
    std::string hwid;         // the device's id
    int timezone = 0;         // seconds from UTC, as the app reports it
    int deviceType = 0;       // the service's number for the platform
};

// The body of a registration: {"request": {"application", "push_token", "language", "hwid",
// "timezone", "device_type"}}.
nlohmann::json registrationBody(const PushRegistration& r);

// The push service the app registers its device token with. The answer comes later, on the
// main thread, exactly once; `isError` is a transport failure only (an HTTP error status
// still counts as an answer).
class PushService {
  public:
    static constexpr std::string_view kRegisterPath = "/json/1.3/registerDevice";
    using Done = std::function<void(bool isError)>;

    virtual ~PushService() = default;
    virtual void registerDevice(const PushRegistration& registration, Done done) = 0;
};

// Registration as a JSON POST to "<host>/json/1.3/registerDevice". `host` is the scheme and
// host (and port) of the service, e.g. "https://push.example"; a trailing slash is dropped.
// A host that is not http or https fails like any other unreachable address.
class HttpPushService final : public PushService {
  public:
    HttpPushService(Http& http, std::string host);
    ~HttpPushService() override;
    void registerDevice(const PushRegistration& registration, Done done) override;

    const std::string& registerUrl() const { return url_; }
    // The answer is never read, so a big one is refused rather than held.
    static constexpr std::size_t kMaxAnswerBytes = 64u * 1024u;

  private:
    Http& http_;
    std::string url_;
    std::vector<std::uint64_t> inFlight_;
};

// A push service for tests: it keeps every registration and answers only when told.
class ScriptedPushService final : public PushService {
  public:
    struct Call {
        PushRegistration registration;
        nlohmann::json body;
        Done done;
    };
    void registerDevice(const PushRegistration& registration, Done done) override;
    const std::vector<Call>& calls() const { return calls_; }
    // Answers call `i` (once); false when there is no such call or it was answered.
    bool answer(std::size_t i, bool isError);

  private:
    std::vector<Call> calls_;
};

}  // namespace engine
