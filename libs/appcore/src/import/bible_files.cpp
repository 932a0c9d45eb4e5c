/*
 * Reads Bible translations from files. The kbib format loads through Translation::load. OSIS and
 * Zefania XML go through read_xml, which opens the file with open_reader and hands the stream to
 * the chosen parser. Every failure comes back as a user-facing message: open failures as
 * open_reader words them, parser failures through bible_error.
 */
#include "kelvra/appcore/import/bible_files.hpp"

#include "kelvra/appcore/import/file_import.hpp"
#include "kelvra/appcore/text/i18n.hpp"

namespace kelvra::appcore {

namespace {

using Reader = std::expected<kelvra::bible::Translation, kelvra::bible::import::ImportError> (*)(std::istream&);

std::expected<kelvra::bible::Translation, std::string> read_xml(const std::filesystem::path& path, Reader reader)
{
    auto in = open_reader(path);
    if (!in)
        return std::unexpected(std::move(in.error()));
    // The parser reads from the stream owned by in, which closes when read_xml returns.
    auto translation = reader(**in);
    if (!translation)
        return std::unexpected(bible_error(translation.error()));
    return std::move(*translation);
}

}

std::expected<kelvra::bible::Translation, std::string> import_kbib(const std::filesystem::path& path)
{
    auto translation = kelvra::bible::Translation::load(path);
    if (!translation)
        return std::unexpected(kelvra::bible::to_string(translation.error()));
    return std::move(*translation);
}

std::expected<kelvra::bible::Translation, std::string> import_osis(const std::filesystem::path& path)
{
    return read_xml(path, &kelvra::bible::import::read_osis);
}

std::expected<kelvra::bible::Translation, std::string> import_zefania(const std::filesystem::path& path)
{
    return read_xml(path, &kelvra::bible::import::read_zefania);
}

std::string bible_error(const kelvra::bible::import::ImportError& error)
{
    // A file that parses but holds no verses gets its own message. Every other error is placed
    // into the generic unreadable text as its error value.
    if (error.kind == kelvra::bible::import::ImportError::Kind::NoVerses)
        return std::string(i18n::t_in(i18n::current_language(), "import.error.no_verses"));
    return i18n::tf("import.error.bible_unreadable", { { "error", kelvra::bible::import::to_string(error) } });
}

}
