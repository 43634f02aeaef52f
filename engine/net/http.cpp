#include "engine/net/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>

#include "engine/system/dispatcher.h"

namespace engine {
namespace {

constexpr std::size_t kMaxHeaderLines = 256;

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasPrefixNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

bool hasControlChars(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// libcurl is loaded on the worker thread when a client starts, not with the program: it and
// its TLS, LDAP and Kerberos libraries would otherwise all load before main, and a window's
// first frame would wait for them. Only its headers are used at build time.
struct Curl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

struct CurlLoad {
    const Curl* api = nullptr;  // nullptr when the library cannot be used
    std::string error;
};

// Each file is loaded (and initialised) once per process and stays loaded: curl's global
// state and its TLS library's outlive any one client. The table is never destroyed, so the
// library's state stays reachable to the end (the leak check).
CurlLoad loadCurl(const std::string& file) {
    struct Loaded {
        Curl api;
        bool ok = false;
        std::string error;
    };
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, Loaded>;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded->find(file);
    if (found == loaded->end()) {
        Loaded& l = (*loaded)[file];
        void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            l.error = "no web library (" + std::string(why ? why : file) + "); working offline";
        } else {
            Curl& api = l.api;
            std::string missing;
            auto fn = [&](auto& slot, const char* name) {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(lib, name));
                if (!slot && missing.empty()) missing = name;
            };
            fn(api.global_init, "curl_global_init");
            fn(api.easy_init, "curl_easy_init");
            fn(api.easy_setopt, "curl_easy_setopt");
            fn(api.easy_getinfo, "curl_easy_getinfo");
            fn(api.easy_cleanup, "curl_easy_cleanup");
            fn(api.easy_strerror, "curl_easy_strerror");
            fn(api.slist_append, "curl_slist_append");
            fn(api.slist_free_all, "curl_slist_free_all");
            fn(api.multi_init, "curl_multi_init");
            fn(api.multi_add_handle, "curl_multi_add_handle");
            fn(api.multi_remove_handle, "curl_multi_remove_handle");
            fn(api.multi_perform, "curl_multi_perform");
            fn(api.multi_info_read, "curl_multi_info_read");
            fn(api.multi_poll, "curl_multi_poll");
            fn(api.multi_wakeup, "curl_multi_wakeup");
            fn(api.multi_cleanup, "curl_multi_cleanup");
            if (!missing.empty())
                l.error = "the web library " + file + " is too old (no " + missing + "); working offline";
            else if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                l.error = "the web library " + file + " did not start; working offline";
            else
                l.ok = true;
            if (!l.ok) ::dlclose(lib);
        }
        found = loaded->find(file);
    }
    return CurlLoad{found->second.ok ? &found->second.api : nullptr, found->second.error};
}

}  // namespace

std::optional<std::string> Http::Response::header(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) found = v;
    return found;
}

struct Transfer {
    const Curl* curl = nullptr;
    std::uint64_t id = 0;
    Http::Request req;
    Http::Callback onDone;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string body;
    Http::Headers headers;
    std::size_t received = 0;
    bool overflow = false;
    bool writeFailed = false;
    int fd = -1;  // download target's temporary file
    std::string tempPath;

    ~Transfer() {
        if (fd >= 0) ::close(fd);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
        if (headerList) curl->slist_free_all(headerList);
        if (easy) curl->easy_cleanup(easy);
    }
};

struct Http::Impl : std::enable_shared_from_this<Http::Impl> {
    Impl(Dispatcher& d, std::string file, bool loadNow)
        : dispatcher(d), library(std::move(file)), mayLoad(loadNow) {}

    Dispatcher& dispatcher;
    const std::string library;
    std::thread worker;

    mutable std::mutex mutex;
    std::condition_variable idleCv;
    std::condition_variable loadCv;
    bool mayLoad = true;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::vector<std::uint64_t> cancels;
    bool stop = false;
    // Set by the worker once the library is loaded (multi) or known unusable (offline); until
    // then requests wait in `incoming`.
    CURLM* multi = nullptr;
    const Curl* curl = nullptr;
    std::string offline;
    std::size_t inFlight = 0;
    std::uint64_t nextId = 1;
    std::set<std::uint64_t> live;  // answered neither yet nor cancelled (main-thread view)

    // Worker-only.
    std::map<std::uint64_t, std::unique_ptr<Transfer>> active;

    void run();
    void serve();
    // Wakes the worker's wait for the network; one still loading the library looks at the
    // queue when it is done.
    void wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (multi) curl->multi_wakeup(multi);
    }
    void start(std::unique_ptr<Transfer> t);
    // Takes a transfer out without waiting for it: a name lookup still running on curl's
    // resolver thread is left to finish on its own (it frees itself), so neither a cancel
    // nor quitting waits for a name server that does not answer.
    void abandon(Transfer& t) {
        curl->easy_setopt(t.easy, CURLOPT_QUICK_EXIT, 1L);
        curl->multi_remove_handle(multi, t.easy);
    }
    void finish(Transfer* t, CURLcode result);
    void deliver(std::unique_ptr<Transfer> owned, Http::Response response);
    void settled() {
        std::lock_guard<std::mutex> lock(mutex);
        if (inFlight > 0) --inFlight;
        idleCv.notify_all();
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
};

// Posts the answer. The closure holds the callback itself and only a weak link to the
// client, so an answer that arrives after the client is gone, or after cancel(), is dropped.
static void postAnswer(Dispatcher& dispatcher, std::weak_ptr<Http::Impl> weak, std::uint64_t id,
                       Http::Callback onDone, Http::Response response) {
    dispatcher.post([weak = std::move(weak), id, onDone = std::move(onDone), response = std::move(response)] {
        auto impl = weak.lock();
        if (!impl) return;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            if (impl->live.erase(id) == 0) return;
        }
        if (onDone) onDone(response);
    });
}

std::size_t Http::Impl::onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->received + n > t->req.maxBytes) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->received += n;
    if (t->fd >= 0) {
        const char* p = data;
        std::size_t left = n;
        while (left > 0) {
            ssize_t w = ::write(t->fd, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                t->writeFailed = true;
                return 0;
            }
            p += w;
            left -= static_cast<std::size_t>(w);
        }
    } else {
        t->body.append(data, n);
    }
    return n;
}

std::size_t Http::Impl::onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->headers.clear();  // a new answer (after a redirect or a 100 Continue)
        return n;
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos && t->headers.size() < kMaxHeaderLines)
        t->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return n;
}

void Http::Impl::deliver(std::unique_ptr<Transfer> owned, Http::Response response) {
    postAnswer(dispatcher, weak_from_this(), owned->id, std::move(owned->onDone), std::move(response));
    owned.reset();
    settled();
}

static Http::Response errorResponse(std::uint64_t id, const std::string& url, std::string message) {
    Http::Response r;
    r.id = id;
    r.isError = true;
    r.errorMessage = std::move(message);
    r.url = url;
    return r;
}

void Http::Impl::start(std::unique_ptr<Transfer> t) {
    const Http::Request& req = t->req;
    auto fail = [&](std::string message) {
        Http::Response r = errorResponse(t->id, req.url, std::move(message));
        deliver(std::move(t), std::move(r));
    };

    t->curl = curl;
    t->easy = curl->easy_init();
    if (!t->easy) return fail("cannot create a transfer");
    CURL* e = t->easy;

    for (const auto& [name, value] : req.headers) {
        if (name.empty() || hasControlChars(name) || hasControlChars(value) ||
            name.find(':') != std::string::npos)
            return fail("invalid request header \"" + name + "\"");
        curl_slist* next = curl->slist_append(t->headerList, (name + ": " + value).c_str());
        if (!next) return fail("out of memory");
        t->headerList = next;
    }

    if (!req.downloadPath.empty()) {
        t->tempPath = req.downloadPath + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(t->id);
        t->fd = ::open(t->tempPath.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        struct stat st {};
        if (t->fd >= 0 && (::fstat(t->fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(t->fd);
            t->fd = -1;
            errno = EINVAL;
        }
        if (t->fd < 0) {
            t->tempPath.clear();
            return fail("cannot write " + req.downloadPath + ": " + std::strerror(errno));
        }
    }

    curl->easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, req.maxRedirects > 0 ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(req.maxRedirects, 0)));
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(req.connectTimeoutMs, 1L));
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(req.timeoutMs, 1L));
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The size cap is checked on the decoded body as it arrives (an announced length would
    // be the compressed one), so a small compressed answer cannot unpack into a huge one.
    curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl->easy_setopt(e, CURLOPT_USERAGENT, "riddle/1.0");
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl->easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (t->headerList) curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    if (req.method == "GET") {
        curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
        curl->easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (req.method == "POST" || req.method == "PUT" || req.method == "DELETE" ||
               req.method == "PATCH") {
        if (req.method != "DELETE" || !req.body.empty()) {
            curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            curl->easy_setopt(e, CURLOPT_POSTFIELDS, req.body.data());
        }
        if (req.method != "POST") curl->easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    } else {
        return fail("unsupported method \"" + req.method + "\"");
    }

    if (curl->multi_add_handle(multi, e) != CURLM_OK) return fail("cannot start the transfer");
    std::uint64_t id = t->id;
    active.emplace(id, std::move(t));
}

void Http::Impl::finish(Transfer* t, CURLcode result) {
    curl->multi_remove_handle(multi, t->easy);
    std::unique_ptr<Transfer> owned = std::move(active.at(t->id));
    active.erase(t->id);

    Http::Response r;
    r.id = t->id;
    long status = 0;
    curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    char* effective = nullptr;
    curl->easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
    r.url = effective ? effective : t->req.url;

    if (t->overflow || result == CURLE_FILESIZE_EXCEEDED) {
        r.isError = true;
        r.errorMessage = "response larger than " + std::to_string(t->req.maxBytes) + " bytes";
    } else if (t->writeFailed) {
        r.isError = true;
        r.errorMessage = "cannot write " + t->req.downloadPath + ": " + std::strerror(errno);
    } else if (result != CURLE_OK) {
        r.isError = true;
        r.errorMessage = t->errbuf[0] ? std::string(t->errbuf) : std::string(curl->easy_strerror(result));
        if (result == CURLE_OPERATION_TIMEDOUT) r.errorMessage = "timeout: " + r.errorMessage;
    } else {
        r.headers = std::move(t->headers);
        if (t->fd >= 0) {
            bool ok = status >= 200 && status < 300;
            if (!ok) r.errorMessage = "HTTP status " + std::to_string(status) + "; file not replaced";
            if (ok && ::fsync(t->fd) != 0) ok = false;
            if (::close(t->fd) != 0) ok = false;
            t->fd = -1;
            if (ok && ::rename(t->tempPath.c_str(), t->req.downloadPath.c_str()) != 0) {
                ok = false;
                r.errorMessage = "cannot replace " + t->req.downloadPath + ": " + std::strerror(errno);
            }
            if (ok) {
                t->tempPath.clear();
                r.filePath = t->req.downloadPath;
            } else {
                r.isError = true;
                if (r.errorMessage.empty()) r.errorMessage = "cannot write " + t->req.downloadPath;
            }
        } else {
            r.body = std::move(t->body);
        }
    }
    deliver(std::move(owned), std::move(r));
}

void Http::Impl::run() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        loadCv.wait(lock, [this] { return mayLoad || stop; });
        if (stop) return;
    }
    const CurlLoad load = loadCurl(library);
    CURLM* m = load.api ? load.api->multi_init() : nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        curl = load.api;
        multi = m;
        if (!multi) offline = load.api ? "cannot start the web client; working offline" : load.error;
    }
    if (multi) return serve();
    std::fprintf(stderr, "http: %s\n", offline.c_str());
    // Without the library every request, queued or to come (request() answers those itself),
    // gets the error.
    std::deque<std::unique_ptr<Transfer>> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.swap(incoming);
    }
    for (auto& t : waiting) {
        Http::Response r = errorResponse(t->id, t->req.url, offline);
        deliver(std::move(t), std::move(r));
    }
}

void Http::Impl::serve() {
    while (true) {
        std::deque<std::unique_ptr<Transfer>> starting;
        std::vector<std::uint64_t> cancelling;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop) break;
            starting.swap(incoming);
            cancelling.swap(cancels);
        }
        for (std::uint64_t id : cancelling) {
            auto it = active.find(id);
            if (it == active.end()) continue;  // already answered, or never started
            abandon(*it->second);
            active.erase(it);
            settled();
        }
        for (auto& t : starting) start(std::move(t));

        int running = 0;
        curl->multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            CURLcode result = msg->data.result;
            if (t) finish(t, result);
        }
        curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) abandon(*t);
    active.clear();
}

Http::Http(Dispatcher& dispatcher, std::string library, bool loadNow)
    : impl_(std::make_shared<Impl>(dispatcher, std::move(library), loadNow)) {
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

Http::~Http() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stop = true;
        impl_->live.clear();
    }
    impl_->loadCv.notify_all();
    impl_->wake();
    if (impl_->worker.joinable()) impl_->worker.join();
    impl_->incoming.clear();
    if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
    impl_->multi = nullptr;
}

void Http::load() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->mayLoad = true;
    }
    impl_->loadCv.notify_all();
}

std::uint64_t Http::request(Request request, Callback onDone) {
    std::uint64_t id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
        impl_->live.insert(id);
    }
    const std::string& url = request.url;
    std::string problem;
    if (!hasPrefixNoCase(url, "http://") && !hasPrefixNoCase(url, "https://"))
        problem = "unsupported address \"" + url.substr(0, 200) + "\": only http and https";
    else if (hasControlChars(url) || url.find(' ') != std::string::npos)
        problem = "malformed address";
    if (!problem.empty()) {
        postAnswer(impl_->dispatcher, impl_, id, std::move(onDone),
                   errorResponse(id, url, std::move(problem)));
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->req = std::move(request);
    t->onDone = std::move(onDone);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (!impl_->offline.empty()) problem = impl_->offline;
        if (problem.empty()) {
            impl_->incoming.push_back(std::move(t));
            ++impl_->inFlight;
        }
    }
    if (!problem.empty()) {
        postAnswer(impl_->dispatcher, impl_, id, std::move(t->onDone),
                   errorResponse(id, t->req.url, std::move(problem)));
        return id;
    }
    impl_->wake();
    return id;
}

std::uint64_t Http::get(std::string url, Callback onDone) {
    Request r;
    r.url = std::move(url);
    return request(std::move(r), std::move(onDone));
}

std::uint64_t Http::post(std::string url, std::string body, Headers headers, Callback onDone) {
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return request(std::move(r), std::move(onDone));
}

std::uint64_t Http::download(std::string url, std::string path, Callback onDone) {
    Request r;
    r.url = std::move(url);
    r.downloadPath = std::move(path);
    return request(std::move(r), std::move(onDone));
}

void Http::cancel(std::uint64_t id) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->live.erase(id) == 0) return;
        // Not started yet: drop it here.
        auto& in = impl_->incoming;
        auto it = std::find_if(in.begin(), in.end(), [id](const auto& t) { return t->id == id; });
        if (it != in.end()) {
            in.erase(it);
            if (impl_->inFlight > 0) --impl_->inFlight;
            impl_->idleCv.notify_all();
            return;
        }
        impl_->cancels.push_back(id);
    }
    impl_->wake();
}

std::size_t Http::inFlight() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->inFlight;
}

bool Http::waitIdle(int ms) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->idleCv.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return impl_->inFlight == 0; });
}

}  // namespace engine
