/*
 * Opens the mail, Twitter and SMS composers and posts to Facebook, filling in default texts and
 * reporting the outcome as a toast, an analytics event or both. Composer functions return as soon
 * as the composer is up or has failed to open; the player's choice arrives later in a callback.
 * The Facebook functions chain two steps, a login and then a request or dialog started from the
 * login's callback. These callbacks hold `app` by reference, so it has to outlive them, and they
 * hold `onDone` by copy. `load` offers the Twitter and SMS functions to other modules through
 * `app.hooks`.
 */
#include "social/k_shareclass.h"

#include "engine/native/native_ui.h"
#include "engine/runtime.h"
#include "engine/services/social.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "social/fbHelper.h"

namespace riddle {

namespace k_shareclass {

namespace {

void track(App& app, const std::string& name) {
    trackEvent(app, name, "share");
}
void status(App& app, const char* key) {
    showStatus(app, app.lang.get(key));
}

// The named file must open; without a name there is nothing to check.
bool fileMissing(App& app, const std::optional<std::string>& file, engine::BaseDir dir) {
    // An empty name counts as no name, so it passes the check and is later left out of mails and
    // posts.
    return file && !file->empty() && !checkIfFileExists(app, *file, dir);
}

}  // namespace

std::string defaultShareText(App& app) {
    std::string home = fbHelper::setting(app, "makerHomePage");
    // The fallback keeps the text from ending in a bare dash when the setting is empty.
    if (home.empty()) home = "https://www.kelvaro.example";
    return "Check out this cool app from Kelvaro - " + home;
}

// The result speaks of the file alone: a composer that fails to open also gives nullopt, and the
// caller learns of it from neither the result nor a callback.
std::optional<bool> sendEmail(App& app, std::optional<std::string> message,
                              std::optional<std::string> subject, std::optional<std::string> file,
                              engine::BaseDir directory) {
    if (fileMissing(app, file, directory)) return false;
    engine::MailOptions mail;
    mail.to = {""};
    mail.subject = subject.value_or(kMailSubject);
    mail.isHtml = true;
    mail.body = message.value_or(kMailBody);
    // The attachment is declared as "image" whatever the file's extension.
    if (file && !file->empty()) mail.attachments.push_back({directory, *file, "image"});
    // A missing `nativeUI` short-circuits to false and is reported like a composer that did not
    // open. `mail` is moved from here on and must not be read again.
    const bool opened = app.nativeUI && app.nativeUI->showMailComposer(std::move(mail));
    if (!opened) {
        status(app, "noemail");
        track(app, "noemail");
    } else {
        track(app, "email");
    }
    return std::nullopt;
}

std::optional<bool> postToTwitter(App& app, std::optional<std::string> message,
                                  std::optional<std::string> file, engine::BaseDir directory,
                                  std::function<void()> onDone) {
    // The file is never attached; it only has to be there.
    if (fileMissing(app, file, directory)) return false;
    engine::TweetOptions tweet;
    tweet.message = message.value_or(defaultShareText(app));
    tweet.url = {app.options.twitterUrl};
    const bool opened =
        app.nativeUI &&
        app.nativeUI->showTweetComposer(std::move(tweet), [&app, onDone](const engine::ComposerResult& r) {
            // "cancelled" is the one action treated as a failure; with another action `onDone`
            // runs if it was given.
            if (r.action == "cancelled")
                status(app, "tweeterror");
            else if (onDone)
                onDone();
        });
    if (!opened) status(app, "notwitterfound");
    // Counts the attempt, whether or not a composer opened; `postSMS` tracks its event after a
    // successful opening.
    track(app, "twitter");
    return std::nullopt;
}

bool postSMS(App& app, std::optional<std::string> message, std::function<void()> onDone) {
    engine::SmsOptions sms;
    sms.body = message.value_or(defaultShareText(app));
    // The lambda copies `onDone` because it can run after this function has returned, when the
    // parameter is gone.
    const bool opened = app.nativeUI && app.nativeUI->showSmsComposer(
                                            std::move(sms), [&app, onDone](const engine::ComposerResult& r) {
                                                if (r.action == "cancelled")
                                                    status(app, "smserror");
                                                else if (onDone)
                                                    onDone();
                                            });
    if (!opened) {
        status(app, "nosmsfound");
        // `onDone` is not called on this path, so a caller waiting for it has to look at the
        // result.
        return false;
    }
    track(app, "sms");
    return true;
}

std::shared_ptr<ShareImage> createShareImage(App& app, const std::string& service, double size,
                                             std::optional<engine::Color> tint, const std::string& tag) {
    auto g = std::make_shared<ShareImage>();
    // Built from the argument before the default is applied: an empty `service` gives the name
    // "shareImage_" but the service "email".
    g->name = "shareImage_" + service;
    g->service = service.empty() ? "email" : service;
    g->tag = tag;
    // Zero and negative sizes fall back to 50 before the picture and the plate's corner radius are
    // derived from the size.
    if (size <= 0) size = 50;
    g->img = app.runtime.newImage(g.get(), "k_shareclass/" + g->service + ".png", size, size);
    // Without the picture a rounded plate of the same size takes its place, so `img` is set either
    // way and the tint below can rely on it. At size 50 the corner radius is about 8.3.
    if (!g->img) {
        auto plate = engine::newRoundedRect(g.get(), 0, 0, size, size, size / 6);
        plate->fill =
            g->service == "facebook" ? engine::Color::rgb(59, 89, 152) : engine::Color::rgb(120, 120, 120);
        g->img = plate;
    }
    if (tint) g->img->tint = *tint;
    if (app.isAndroid) g->isVisible = false;
    // The listener reads the icon from the event instead of capturing `g`; a captured shared
    // pointer would make the icon own itself and never be freed. The cast needs the target to be a
    // ShareImage, so the listener belongs on the group, not on `img`.
    g->addTouchListener([&app](const engine::TouchEvent& e) {
        auto& icon = static_cast<ShareImage&>(*e.target);
        if (e.phase == engine::TouchPhase::Began) {
            icon.xScale = icon.yScale = 1.1;
            return true;
        }
        // Phases other than Began restore the scale, including a move or a cancelled touch, but
        // just Ended goes on to share.
        icon.xScale = icon.yScale = 1;
        if (e.phase != engine::TouchPhase::Ended) return true;
        track(app, "share");
        // `func` replaces the built-in sharing along with its per-service event; the "share" event
        // above is tracked regardless. `func` and `extraFunc` are read at tap time, so they may be
        // set after the icon is created.
        if (icon.func) {
            icon.func();
        } else if (icon.service == "facebook") {
            track(app, "facebook_" + icon.tag);
            postToFacebook(app);
        } else {
            // No underscore here, unlike the Facebook name: with the tag "menu" the events are
            // "emailmenu" and "facebook_menu".
            track(app, "email" + icon.tag);
            sendEmail(app);
        }
        // Runs right after the share was started, without waiting for the player to finish or for
        // the post to succeed.
        if (icon.extraFunc) icon.extraFunc();
        return true;
    });
    return g;
}

void postToFacebook(App& app, std::optional<std::string> message, std::optional<std::string> file,
                    engine::BaseDir directory, std::function<void()> onDone) {
    if (fileMissing(app, file, directory)) return;
    track(app, "facebook");
    // Fixed before the login, so the post carries the text as it was at the tap even if the
    // settings change meanwhile.
    const std::string text = message.value_or(defaultShareText(app));
    fbHelper::library(app).login(app.options.fbAppId,
                                 [&app, text, file, directory, onDone](const engine::SocialEvent& e) {
                                     // Other event types are passed over without a toast; a
                                     // session event in a phase other than "login" is the failure
                                     // case.
                                     if (e.type != "session") return;
                                     if (e.phase != "login") {
                                         status(app, "statuserror");
                                         track(app, "facebook_error");
                                         return;
                                     }
                                     track(app, "facebook_loggedin");
                                     track(app, "facebook_loginsuccess");
                                     nlohmann::json params = {{"message", text}};
                                     std::string path = "me/feed";
                                     // A file changes the endpoint as well as the parameters: with
                                     // "a.png" the post goes to "me/photos" with a `source` table,
                                     // without one to "me/feed" with the message alone.
                                     if (file && !file->empty()) {
                                         path = "me/photos";
                                         params["source"] = {{"baseDir", engine::baseDirName(directory)},
                                                             {"filename", *file},
                                                             {"type", "image"}};
                                     }
                                     fbHelper::library(app).request(
                                         path, "POST", params, [&app, onDone](const engine::SocialEvent& r) {
                                             if (r.isError) {
                                                 status(app, "statuserror");
                                                 track(app, "facebook_error");
                                                 return;
                                             }
                                             status(app, "status_posted");
                                             track(app, "facebook_posted");
                                             // Reached after a successful request only; a missing
                                             // file, a failed login or a request error ends
                                             // without `onDone`.
                                             if (onDone) onDone();
                                         });
                                     status(app, "statusposting");
                                 },
                                 {"publish_actions"});
}

void postToFacebookDialog(App& app, std::optional<std::string> description, std::optional<std::string> name,
                          std::optional<std::string> picture, std::optional<std::string> link,
                          std::function<void()> onDone) {
    // Built before the login and copied into its callback, so later changes to `options` do not
    // affect this dialog.
    const nlohmann::json params = {{"name", name.value_or("Kelvaro")},
                                   {"description", description.value_or("Check out this cool app!")},
                                   {"picture", picture.value_or(app.options.fbImageUrl)},
                                   {"link", link.value_or(app.options.fbUrl)}};
    fbHelper::library(app).login(
        app.options.fbAppId,
        [&app, params, onDone](const engine::SocialEvent& e) {
            if (e.type != "session" || e.phase != "login") return;
            fbHelper::library(app).showDialog("feed", params, [&app, onDone](const engine::SocialEvent& d) {
                if (d.type != "dialog") return;
                // Completion alone is not proof of a post, as the dialog can also complete when
                // the player closes it. The response must contain "post_id"; otherwise the outcome
                // is tracked and shown as an error.
                if (d.didComplete && d.response.find("post_id") != std::string::npos) {
                    track(app, "facebookdialog_posted");
                    status(app, "status_posted");
                    if (onDone) onDone();
                } else {
                    track(app, "facebookdialog_error");
                    status(app, "statuserror");
                }
            });
        },
        {"publish_actions"});
}

void load(App& app) {
    fbHelper::library(app);
    auto& h = app.hooks;
    // A hook set earlier wins. Dropping the result loses nothing here: no file is passed, so
    // `postToTwitter` cannot return false.
    if (!h.postToTwitter)
        h.postToTwitter = [&app](const std::string& message, std::function<void()> onDone) {
            postToTwitter(app, message, std::nullopt, engine::BaseDir::Resource, std::move(onDone));
        };
    if (!h.postSMS)
        h.postSMS = [&app](const std::string& message, std::function<void()> onDone) {
            return postSMS(app, message, std::move(onDone));
        };
}

}  // namespace k_shareclass

}  // namespace riddle
