#pragma once

// The share channels outside the social-network helper: the platform's mail, Twitter and SMS
// composers, each with default texts, status toasts and analytics events ("share"). Also an
// icon that shares on a tap and two direct posts to the social network, which this app does
// not use.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/color.h"
#include "engine/display/display_object.h"
#include "engine/files/files.h"

namespace riddle {

class App;
struct Button;

namespace k_shareclass {

inline constexpr const char* kMailSubject = "Check it out!";
inline constexpr const char* kMailBody = "Check this out!";
// "Check out this cool app from Kelvaro - " and the maker's home page.
std::string defaultShareText(App& app);

// False when a named file is missing (nothing opens); otherwise nothing.
std::optional<bool> sendEmail(App& app, std::optional<std::string> message = std::nullopt,
                              std::optional<std::string> subject = std::nullopt,
                              std::optional<std::string> file = std::nullopt,
                              engine::BaseDir directory = engine::BaseDir::Resource);
std::optional<bool> postToTwitter(App& app, std::optional<std::string> message = std::nullopt,
                                  std::optional<std::string> file = std::nullopt,
                                  engine::BaseDir directory = engine::BaseDir::Resource,
                                  std::function<void()> onDone = {});
// False when no SMS composer is there, true when it opened.
bool postSMS(App& app, std::optional<std::string> message = std::nullopt, std::function<void()> onDone = {});

// A square share icon ("k_shareclass/<service>.png"): hidden on Android; on release it runs
// `func` when set, else posts ("facebook") or mails, then `extraFunc`.
struct ShareImage : engine::Group {
    std::string service, tag;
    std::function<void()> func, extraFunc;
    engine::ObjectPtr img;
};
std::shared_ptr<ShareImage> createShareImage(App& app, const std::string& service = "email", double size = 50,
                                             std::optional<engine::Color> tint = std::nullopt,
                                             const std::string& tag = "");
void postToFacebook(App& app, std::optional<std::string> message = std::nullopt,
                    std::optional<std::string> file = std::nullopt,
                    engine::BaseDir directory = engine::BaseDir::Resource, std::function<void()> onDone = {});
void postToFacebookDialog(App& app, std::optional<std::string> description = std::nullopt,
                          std::optional<std::string> name = std::nullopt,
                          std::optional<std::string> picture = std::nullopt,
                          std::optional<std::string> link = std::nullopt, std::function<void()> onDone = {});

// Publishes the Twitter and SMS channels for the bonus actions (where still empty) and makes
// sure the social-network library is there.
void load(App& app);

}  // namespace k_shareclass

}  // namespace riddle
