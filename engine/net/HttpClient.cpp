/*
 * Runs GET requests on a worker thread and hands the answers back on the thread that calls Poll.
 * One place at a time owns a Transfer: Get puts it in queued, Run moves it to its own active list
 * and drives it through curl, then moves it to finished, where Poll takes it and runs its
 * callback. The mutex guards the two hand-over lists. While the worker runs, other threads touch
 * its multi handle only through curl_multi_wakeup.
 */
#include "engine/net/HttpClient.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

std::once_flag curlInitOnce;

struct Transfer {
    std::string url;
    HttpLimits limits;
    HttpClient::Callback done;
    HttpResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
};

// Curl calls this on the worker for each piece of body. A sum equal to the limit still passes:
// with maxBytes 262144 and 262000 bytes held, 144 more are taken and 145 are refused.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->limits.maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->response.body.append(data, n);
    return n;
}

}  // namespace

bool IsHttpUrl(const std::string& url) {
    auto starts = [&](const char* p) {
        const size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::thread worker;
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> queued;     // waiting for the worker
    std::vector<std::unique_ptr<Transfer>> finished;  // waiting for Poll
    std::atomic<bool> stop{false};
    std::atomic<size_t> outstanding{0};

    void Run() {
        // Held by pointer because curl keeps the addresses of a Transfer and its error buffer,
        // which must not move as this list grows.
        std::vector<std::unique_ptr<Transfer>> active;
        while (!stop) {
            {
                std::lock_guard lock(mutex);
                while (!queued.empty()) {
                    active.push_back(std::move(queued.front()));
                    queued.pop_front();
                    Start(*active.back());
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const auto& t) { return t->easy == msg->easy_handle; });
                if (it == active.end()) continue;
                // Finish comes first: it needs the live easy handle, and msg may no longer be read
                // once that handle is removed.
                Finish(**it, msg->data.result);
                // The multi handle is the worker's alone: handles leave it here, never on the main thread.
                curl_multi_remove_handle(multi, (*it)->easy);
                curl_easy_cleanup((*it)->easy);
                (*it)->easy = nullptr;
                std::lock_guard lock(mutex);
                finished.push_back(std::move(*it));
                active.erase(it);
            }
            if (stop) break;
            // Sleeps until there is socket activity or a wakeup from Get or the destructor, for
            // 1000 ms at most.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers cut off by stop are dropped without running their callbacks; their handles
        // must go before the destructor cleans up multi.
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
    }

    void Start(Transfer& t) {
        t.easy = curl_easy_init();
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.limits.timeoutSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.limits.connectTimeoutSeconds * 1000.0));
        // Turns an answer away by its announced length; OnBody catches those that announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "stompolis/" STOMPOLIS_VERSION);
        curl_multi_add_handle(multi, e);
    }

    // tooLarge is tested before the curl result because a refusal by OnBody arrives here as a
    // plain write error, which would hide the real reason.
    static void Finish(Transfer& t, CURLcode result) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = status;
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            t.response.error = fmt::format("{}: the answer is larger than {} bytes", t.url, t.limits.maxBytes);
        } else if (result != CURLE_OK) {
            t.response.error =
                fmt::format("{}: {}", t.url, t.errorBuffer[0] != 0 ? t.errorBuffer : curl_easy_strerror(result));
        } else if (status < 200 || status > 299) {
            t.response.error = fmt::format("{}: the server answered {}", t.url, status);
        } else {
            t.response.ok = true;
        }
        if (!t.response.ok) t.response.body.clear();
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    impl_->worker = std::thread([this] { impl_->Run(); });
}

// stop is set before the wakeup so that the woken worker sees it, and the join precedes the
// cleanup because the worker uses multi until it ends.
HttpClient::~HttpClient() {
    impl_->stop = true;
    curl_multi_wakeup(impl_->multi);
    impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
}

void HttpClient::Get(std::string url, const HttpLimits& limits, Callback done) {
    auto t = std::make_unique<Transfer>();
    t->limits = limits;
    t->done = std::move(done);
    ++impl_->outstanding;
    if (!IsHttpUrl(url)) {
        // Refused before any connection: only web addresses are fetched.
        t->response.error = fmt::format("{}: only http and https addresses are fetched", url);
        t->url = std::move(url);
        std::lock_guard lock(impl_->mutex);
        impl_->finished.push_back(std::move(t));
        return;
    }
    t->url = std::move(url);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queued.push_back(std::move(t));
    }
    curl_multi_wakeup(impl_->multi);
}

void HttpClient::Poll() {
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->finished.empty()) return;
        // Callbacks run after the lock is released, so one may call Get, which takes the same
        // mutex. Whatever finishes meanwhile waits for the next Poll.
        done.swap(impl_->finished);
    }
    for (auto& t : done) {
        // Lowered first, so pending() inside a callback no longer counts that request.
        --impl_->outstanding;
        if (t->done) t->done(t->response);
    }
}

size_t HttpClient::pending() const { return impl_->outstanding; }

}  // namespace engine
