/*
 * Listens on a loopback port picked by the system and answers HTTP requests from a table of routes
 * that a test fills through Set. One thread accepts connections and hands each to a thread of its
 * own, which reads the request head, looks up the path, waits out the route's delay, sends the
 * answer and closes. The route table is shared under a mutex, while an atomic stop flag lets the
 * destructor end the waiting loops and join the threads.
 */
#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for tests of the game's web clients: each route answers with a
// status and a body, after an optional delay, or with raw bytes that are not HTTP at all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHttpServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        double delaySeconds = 0;  // before anything is sent
        bool raw = false;         // send `body` as it is, no status line or headers
    };

    LocalHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(listen_, 16);
        // Started last, once the socket listens and port_ is set, so the thread finds both ready.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        // The accept thread is joined first: it alone appends to clients_, so the loop below walks
        // a list that no longer grows.
        thread_.join();
        for (auto& t : clients_) t.join();
        ::close(listen_);
    }

    // Replaces an earlier route for the same path; a request already matched keeps its own copy.
    void Set(const std::string& path, Route r) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(r);
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }
    // A port where nothing listens (bound once, then closed).
    static int DeadPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 50 ms timeout brings the loop back to check stop_ even when nobody connects.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            clients_.emplace_back([this, c] { Answer(c); });
        }
    }
    void Answer(int c) {
        std::string request;
        char buf[2048];
        // The head may arrive in several pieces, so it is gathered until the blank line that ends
        // it.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{c, POLLIN, 0};
            if (stop_ || ::poll(&p, 1, 50) < 0) break;
            if ((p.revents & POLLIN) == 0) continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // Counted before the delay, so a test can see a request while its answer is still pending.
        ++requests_;
        const size_t sp1 = request.find(' ');
        const size_t sp2 = request.find(' ', sp1 + 1);
        // For "GET /a HTTP/1.0" the spaces are at 3 and 6, giving two characters from 4: "/a". A
        // query string stays part of the key.
        const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Route r;
        {
            std::lock_guard lock(mutex_);
            auto it = routes_.find(path);
            if (it != routes_.end())
                r = it->second;
            else
                r = Route{404, "not found", "text/plain"};
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(r.delaySeconds);
        // Sleeps in short steps so that a long delay does not hold up the destructor.
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string out = r.body;
        if (!r.raw)
            out = "HTTP/1.0 " + std::to_string(r.status) + " X\r\nContent-Type: " + r.contentType +
                  "\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
        size_t sent = 0;
        while (!stop_ && sent < out.size()) {
            // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE
            // that would end the test process. A send may take only part of the data, hence the
            // loop.
            const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(c);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
    std::vector<std::thread> clients_;
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
};

}  // namespace testsupport
