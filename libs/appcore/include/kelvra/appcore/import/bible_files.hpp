#pragma once

// Reading Bibles for the import: stored translation files, OSIS and Zefania
// documents. A Bible is taken whole or not at all.

#include "kelvra/bible/import.hpp"
#include "kelvra/bible/model.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace kelvra::appcore {

// A stored translation file; a failure gives the load error's own text.
std::expected<kelvra::bible::Translation, std::string> import_kbib(const std::filesystem::path& path);

std::expected<kelvra::bible::Translation, std::string> import_osis(const std::filesystem::path& path);
std::expected<kelvra::bible::Translation, std::string> import_zefania(const std::filesystem::path& path);

// "No Bible verses found", or "Could not read the Bible: {error}".
std::string bible_error(const kelvra::bible::import::ImportError& error);

}
