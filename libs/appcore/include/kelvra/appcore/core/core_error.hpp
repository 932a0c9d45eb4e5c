#pragma once

#include <string>

namespace kelvra::appcore {

// The application core's error. Its text form is what the operator or the log
// is shown: the store's own text, "i/o error: {}", "settings: {}" or
// "renderer: {}".
struct CoreError {
    enum class Kind { Store, Io, Settings, Renderer };
    Kind kind = Kind::Io;
    std::string message;

    static CoreError store(std::string text) { return { Kind::Store, std::move(text) }; }
    static CoreError io(std::string text) { return { Kind::Io, std::move(text) }; }
    static CoreError settings(std::string text) { return { Kind::Settings, std::move(text) }; }
    static CoreError renderer(std::string text) { return { Kind::Renderer, std::move(text) }; }

    friend bool operator==(const CoreError&, const CoreError&) = default;
};

std::string to_string(const CoreError& error);

}
