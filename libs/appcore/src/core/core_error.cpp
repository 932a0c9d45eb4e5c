/*
 * Turns a core error into text, prefixing the message with its kind, except store errors, whose
 * message is returned as is.
 */
#include "kelvra/appcore/core/core_error.hpp"

namespace kelvra::appcore {

std::string to_string(const CoreError& error)
{
    switch (error.kind) {
    case CoreError::Kind::Store: return error.message;
    case CoreError::Kind::Io: return "i/o error: " + error.message;
    case CoreError::Kind::Settings: return "settings: " + error.message;
    case CoreError::Kind::Renderer: return "renderer: " + error.message;
    }
    return error.message;
}

}
