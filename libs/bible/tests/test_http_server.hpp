#pragma once

// A small HTTP server on 127.0.0.1 for the client's tests. It answers one
// connection at a time from a table of canned answers by request target and
// records every request it receives.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace kelvra::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names lower-cased
};

struct CannedAnswer {
    std::uint16_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Send the status line and headers, then nothing until the client
    // gives up and closes the connection.
    bool stall = false;
};

class TestHttpServer {
public:
    using Handler = std::function<CannedAnswer(const RecordedRequest&)>;

    explicit TestHttpServer(Handler handler);
    // Speaks HTTPS with this certificate chain and key, both PEM files.
    TestHttpServer(Handler handler, const std::string& certificate, const std::string& key);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::string address() const; // "http://127.0.0.1:{port}" or "https://…"
    std::vector<RecordedRequest> requests() const;

private:
    void serve();
    void answer(int connection);
    void answer_plain(int connection);
    void answer_tls(int connection);
    void respond(const std::function<long(char*, std::size_t)>& receive,
                 const std::function<void(const std::string&)>& send, int connection);

    Handler handler_;
    ssl_ctx_st* tls_ = nullptr;
    int listener_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

}
