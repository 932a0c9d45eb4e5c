#include "test_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <csignal>
#include <stdexcept>

namespace kelvra::testing {
namespace {

// Lowercases ASCII letters only; other bytes pass unchanged, so header names can be looked up in
// lower case.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Drops leading spaces and tabs, and trailing spaces, tabs and carriage returns. For example,
    // " text/plain\r" becomes "text/plain". A blank value becomes empty.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Expects the head to end with the last header's CRLF, without the blank line, so the loop stops
// once a line ends at the end of the head.
RecordedRequest parse_head(const std::string& head)
{
    RecordedRequest request;
    std::size_t line_end = head.find("\r\n");
    const std::string first = head.substr(0, line_end);
    const std::size_t space = first.find(' ');
    request.method = first.substr(0, space);
    // The target lies between the first and last space, so "GET /a b HTTP/1.1" gives "/a b".
    request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
    while (line_end != std::string::npos && line_end + 2 < head.size()) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string line = head.substr(start, line_end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[lower(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    return request;
}

void send_all(int connection, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may write only part of the buffer, so the loop retries from the first unsent byte.
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. On any error the rest
        // is dropped.
        const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

}

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at zero so the kernel picks a free one, which getsockname then reads back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(stop_pipe_) != 0)
        throw std::runtime_error("the test server could not start");
    port_ = ntohs(address.sin_port);
    // The thread starts last, once the listener and the stop pipe exist.
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::TestHttpServer(Handler handler, const std::string& certificate, const std::string& key)
    : TestHttpServer(std::move(handler))
{
    // The TLS layer writes with write(2): a client that hangs up must not
    // end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // The certificate file may hold a chain; the key must be PEM.
    tls_ = SSL_CTX_new(TLS_server_method());
    if (tls_ == nullptr || SSL_CTX_use_certificate_chain_file(tls_, certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_, key.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("the test server could not load its certificate");
}

TestHttpServer::~TestHttpServer()
{
    const char stop = 's';
    // One byte makes the stop end of the pipe readable. That ends serve's loop and also a stalled
    // reply waiting in respond.
    [[maybe_unused]] const ssize_t written = ::write(stop_pipe_[1], &stop, 1);
    // Joining first ensures the thread is done before its descriptors are closed.
    thread_.join();
    ::close(listener_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
    SSL_CTX_free(tls_);
}

std::string TestHttpServer::address() const
{
    return (tls_ != nullptr ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::vector<RecordedRequest> TestHttpServer::requests() const
{
    // Returns a copy taken under the lock, because the server thread appends concurrently.
    const std::lock_guard lock(mutex_);
    return requests_;
}

void TestHttpServer::serve()
{
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // Poll waits without a timeout, and a failed poll is simply retried.
        if (::poll(waits, 2, -1) < 0)
            continue;
        // Stop is checked before accept, so it wins when both are ready.
        if (waits[1].revents != 0)
            return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are served one after another, so a stalled reply holds back later clients.
        answer(connection);
        ::close(connection);
    }
}

void TestHttpServer::answer(int connection)
{
    if (tls_ != nullptr)
        answer_tls(connection);
    else
        answer_plain(connection);
}

void TestHttpServer::answer_plain(int connection)
{
    respond([connection](char* buffer, std::size_t size) { return static_cast<long>(::recv(connection, buffer, size, 0)); },
            [connection](const std::string& bytes) { send_all(connection, bytes); }, connection);
}

// A client that refuses the certificate ends the handshake; nothing is
// recorded then.
void TestHttpServer::answer_tls(int connection)
{
    SSL* session = SSL_new(tls_);
    SSL_set_fd(session, connection);
    // If the handshake fails, respond never runs. SSL_shutdown is attempted only after a
    // successful handshake, while serve closes the socket in either case.
    if (SSL_accept(session) == 1) {
        respond([session](char* buffer, std::size_t size) {
                    return static_cast<long>(SSL_read(session, buffer, static_cast<int>(size)));
                },
                [session](const std::string& bytes) { SSL_write(session, bytes.data(), static_cast<int>(bytes.size())); },
                connection);
        SSL_shutdown(session);
    }
    SSL_free(session);
}

void TestHttpServer::respond(const std::function<long(char*, std::size_t)>& receive,
                             const std::function<void(const std::string&)>& send, int connection)
{
    // Reads until the blank line that ends the head. A read that fails or hits end of stream gives
    // up before anything is recorded. Bytes after the head, such as a body, are ignored.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const long n = receive(buffer, sizeof buffer);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const RecordedRequest request = parse_head(head.substr(0, head.find("\r\n\r\n") + 2));
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    // The handler runs outside the lock.
    const CannedAnswer canned = handler_(request);
    // "Connection: close" matches closing each connection after one reply.
    std::string out = "HTTP/1.1 " + std::to_string(canned.status) + " Canned\r\nConnection: close\r\n";
    for (const auto& [name, value] : canned.headers)
        out += name + ": " + value + "\r\n";
    if (canned.stall) {
        // Content-Length promises 10 bytes but no body follows, so the client waits mid-body.
        out += "Content-Length: 10\r\n\r\n";
        send(out);
        // Wait for the client to hang up, or for the server to stop.
        pollfd waits[2] = {{connection, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // The loop reads the raw socket until it returns zero or an error, until poll fails, or
        // until the stop pipe becomes readable.
        while (::poll(waits, 2, -1) >= 0 && waits[1].revents == 0) {
            if (::recv(connection, buffer, sizeof buffer, 0) <= 0)
                return;
        }
        return;
    }
    // Content-Length is the body's size in bytes.
    out += "Content-Length: " + std::to_string(canned.body.size()) + "\r\n\r\n" + canned.body;
    send(out);
}

}
