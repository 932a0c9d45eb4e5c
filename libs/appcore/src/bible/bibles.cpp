/*
 * Holds every installed Bible translation in one list sorted by name: the library's own kbib
 * files, the bundled built-in ones and remote ones, with separate lists of the built-in and remote
 * ids. Own files are read on parallel threads at load; a built-in one is then added unless an
 * installed translation already has its id or the same text at three probe verses. A built-in's
 * text can stay unread until get first looks it up. Changes drop the search indexes and cached
 * slides they could make stale, and inserts re-warm the in-use indexes when warming is on.
 */
#include "kelvra/appcore/bible/bibles.hpp"

#include "bible/index_handover.hpp"
#include "text/utf8.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/siphash.hpp"
#include "kelvra/base/utf8.hpp"
#include "kelvra/bible/bundled.hpp"
#include "kelvra/songformats/export.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <future>
#include <system_error>

namespace kelvra::appcore::bible {

namespace {

using kelvra::bible::BookId;

// The text split at Unicode white space and joined with single spaces.
std::string collapse_white_space(std::string_view text)
{
    // gap marks white space seen since the last kept character; a gap before the first one is
    // dropped, so "  a \n b " gives "a b".
    std::string out;
    bool gap = false;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        // U8_NEXT moves at past one character, so start to at spans its bytes; an ill-formed
        // sequence gives a negative c and is copied as it stands.
        U8_NEXT(text.data(), at, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            gap = true;
            continue;
        }
        if (gap && !out.empty())
            out.push_back(' ');
        gap = false;
        out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
    }
    return out;
}


// The verse text, or none when the book, chapter or verse is missing or empty.
const std::string* probe_text(const std::vector<kelvra::bible::Book>& books, kelvra::bible::VerseRef at)
{
    const auto book = std::ranges::find(books, at.book, &kelvra::bible::Book::id);
    // Chapters and verses count from 1, so the vector index is one less than the number.
    if (book == books.end() || book->chapters.size() < at.chapter)
        return nullptr;
    const kelvra::bible::Chapter& chapter = book->chapters[at.chapter - 1u];
    if (chapter.size() < at.verse || chapter[at.verse - 1u].empty())
        return nullptr;
    return &chapter[at.verse - 1u];
}

bool contains(const std::vector<std::string>& ids, std::string_view id)
{
    return std::ranges::find(ids, id) != ids.end();
}

void hash_position(base::SipHasher& hasher, const kelvra::bible::Position& position)
{
    hasher.u16(position.chapter);
    // A presence flag goes before the optional verse, so a position without a verse hashes
    // differently from one with a verse.
    hasher.u64(position.verse ? 1 : 0);
    if (position.verse)
        hasher.u16(*position.verse);
}

std::uint64_t one_hash(std::uint64_t lead, std::string_view text, const std::vector<RefRange>& ranges)
{
    base::SipHasher hasher;
    hasher.u64(lead);
    hasher.str(text);
    hasher.u64(ranges.size());
    for (const RefRange& range : ranges) {
        hasher.u64(static_cast<std::uint64_t>(range.book));
        hash_position(hasher, range.start);
        hash_position(hasher, range.end);
    }
    return hasher.finish();
}

void put_big_endian(std::uint64_t value, std::uint8_t* out)
{
    // Writes the most significant byte first: 0x0102 puts 0x01 in out[6] and 0x02 in out[7].
    for (int at = 7; at >= 0; --at) {
        out[at] = static_cast<std::uint8_t>(value & 0xff);
        value >>= 8;
    }
}

}

PassageId passage_hash(std::string_view text, const std::vector<RefRange>& ranges)
{
    PassageId id;
    // Two hashes with different lead values fill the first and last eight bytes; the same text and
    // ranges always give the same id.
    put_big_endian(one_hash(0x6B656C76, text, ranges), id.bytes.data());
    put_big_endian(one_hash(0x72616269, text, ranges), id.bytes.data() + 8);
    return id;
}

PassageId passage_id(std::string_view translation, const std::vector<RefRange>& ranges)
{
    return passage_hash(translation, ranges);
}

model::ItemId passage_item(std::string_view translation, const std::vector<RefRange>& ranges)
{
    // The item id carries the very same bytes as the passage id.
    return model::ItemId { passage_id(translation, ranges).bytes };
}

std::filesystem::path bible_path(const std::filesystem::path& library, std::string_view translation)
{
    // The id is sanitized into a file name, so two different ids can map to one path;
    // without_clash checks for that.
    return library / "bibles" / fmt::format("{}.{}", songformats::song_export::sanitize_filename(translation), "kbib");
}

bool same_text(const std::vector<kelvra::bible::Book>& a, const std::vector<kelvra::bible::Book>& b)
{
    // Only these three verses are compared, with white space collapsed; a translation lacking any
    // of them never counts as the same text.
    constexpr kelvra::bible::VerseRef probes[] = { { BookId::Gen, 1, 1 }, { BookId::Ps, 23, 1 }, { BookId::John, 3, 16 } };
    for (const kelvra::bible::VerseRef& probe : probes) {
        const std::string* in_a = probe_text(a, probe);
        const std::string* in_b = probe_text(b, probe);
        if (!in_a || !in_b || collapse_white_space(*in_a) != collapse_white_space(*in_b))
            return false;
    }
    return true;
}

std::optional<std::string_view> builtin_in_use(const std::vector<Translation>& own,
                                               const std::optional<std::string>& selected, bool bokmal)
{
    // A selected built-in id that no own translation has is the one in use. Otherwise a built-in
    // is in use only when there is no own translation: Bokmål when bokmal is set, else English.
    constexpr std::string_view builtin[] = { bokmal_id, nynorsk_id, english_id };
    if (selected && std::ranges::none_of(own, [&](const Translation& mine) { return mine.id == *selected; })) {
        if (const auto* chosen = std::ranges::find(builtin, *selected); chosen != std::end(builtin))
            return *chosen;
    }
    if (!own.empty())
        return std::nullopt;
    return bokmal ? bokmal_id : english_id;
}

// The layouter starts over the system fonts until share_layouter swaps in a shared one.
Bibles::Bibles()
    : m_layouter(SharedLayouter::over_system_fonts())
    // An index build holds only its own copies; quitting waits for it but briefly.
    , m_threads(std::make_unique<base::ThreadGroup>(std::chrono::seconds(1)))
    , m_thread_start(m_threads->starter("bible-index"))
{
}
Bibles::Bibles(Bibles&&) noexcept = default;
Bibles& Bibles::operator=(Bibles&&) noexcept = default;
Bibles::~Bibles() = default;

std::vector<Translation> Bibles::read_all(const std::filesystem::path& library)
{
    const std::filesystem::path folder = library / "bibles";
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A missing or unreadable folder gives no translations rather than an error.
    if (error)
        return {};
    for (auto entry = entries; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (error)
            break;
        const std::string name = entry->path().filename().string();
        const std::size_t dot = name.rfind('.');
        // Only names with a non-empty stem and the extension kbib count, so a file named ".kbib"
        // is skipped.
        if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "kbib")
            continue;
        paths.push_back(folder / name);
    }
    // Sorting makes reads and the later inserts happen in one order whatever order the folder
    // lists, which matters since an insert can replace what an earlier one added.
    std::ranges::sort(paths);

    std::vector<std::future<std::expected<Translation, kelvra::bible::LoadError>>> reads;
    reads.reserve(paths.size());
    for (const std::filesystem::path& path : paths) {
        try {
            // std::async throws std::system_error when it cannot start a thread; the catch below
            // loads that file on this thread instead.
            reads.push_back(std::async(std::launch::async, [path] { return Translation::load(path); }));
        } catch (const std::system_error&) {
            // No thread to spare: read this file here.
            std::promise<std::expected<Translation, kelvra::bible::LoadError>> here;
            here.set_value(Translation::load(path));
            reads.push_back(here.get_future());
        }
    }
    std::vector<Translation> loaded;
    // reads and paths share indexes, so each result is logged against its own file and the loaded
    // list keeps path order.
    for (std::size_t at = 0; at < reads.size(); ++at) {
        try {
            // get rethrows what a load threw; that file is logged and skipped while the rest still
            // load.
            auto result = reads[at].get();
            if (result)
                loaded.push_back(std::move(*result));
            else
                base::log("[bible] skipping {}: {}", paths[at].string(), kelvra::bible::to_string(result.error()));
        } catch (const std::exception&) {
            base::log("[bible] reading {} panicked", paths[at].string());
        }
    }
    return loaded;
}

Bibles Bibles::load(const std::filesystem::path& library)
{
    Bibles bibles;
    for (Translation& translation : read_all(library))
        bibles.insert(std::move(translation));
    return bibles;
}

Bibles Bibles::load_with_bundled(const std::filesystem::path& library)
{
    // Own files go in first, so a bundled translation with the same id or matching text is then
    // left out.
    Bibles bibles = load(library);
    for (Translation& translation : kelvra::bible::load_all())
        bibles.insert_builtin(std::move(translation));
    return bibles;
}

void Bibles::forget_index(const std::string& translation)
{
    // Both a finished index and a pending build for the translation are dropped.
    m_indexes.erase(translation);
    m_pending.erase(translation);
}

void Bibles::sort_installed()
{
    // A stable sort by lower-cased name, with ties broken by id, keeps equal names in a fixed
    // order.
    std::ranges::stable_sort(m_installed, [](const Translation& a, const Translation& b) {
        const std::string left = lower_case(a.name);
        const std::string right = lower_case(b.name);
        if (left != right)
            return left < right;
        return a.id < b.id;
    });
}

void Bibles::insert(Translation translation)
{
    put(std::move(translation));
    // When warming is on, each insert re-warms the indexes of the translations in use.
    if (m_warm)
        warm_in_use();
}

void Bibles::put(Translation translation, bool is_builtin)
{
    // Any index or cached slides built from an earlier text under this id are dropped first.
    forget_index(translation.id);
    m_slides_cache.reset();

    // clashing collects the built-in ids to drop: the one sharing this id, and for an own
    // translation with text, each built-in whose probe verses match and that has no more books
    // than it.
    std::vector<std::string> clashing;
    for (const std::string& builtin : m_builtin_ids) {
        if (builtin == translation.id) {
            clashing.push_back(builtin);
            continue;
        }
        // No text shares nothing, and leaves the built-in one unread; two
        // built-in translations never share their text, so one read whole
        // leaves the others unread too.
        if (translation.books.empty() || is_builtin)
            continue;
        const Translation* existing = get(builtin);
        if (existing && translation.books.size() >= existing->books.size() && same_text(existing->books, translation.books))
            clashing.push_back(builtin);
    }
    std::erase_if(m_builtin_ids, [&](const std::string& id) { return contains(clashing, id); });
    // The old entry under the same id is replaced, as are the clashing built-ins.
    std::erase_if(m_installed, [&](const Translation& installed) {
        return installed.id == translation.id || contains(clashing, installed.id);
    });
    for (const std::string& id : clashing)
        forget_index(id);
    // A built-in translation's text is never read into what replaced it.
    m_unread.erase(translation.id);
    for (const std::string& id : clashing)
        m_unread.erase(id);

    m_installed.push_back(std::move(translation));
    // The list is re-sorted after every addition.
    sort_installed();
}

void Bibles::insert_builtin(Translation translation)
{
    put_builtin(std::move(translation), std::nullopt);
    if (m_warm)
        warm_in_use();
}

void Bibles::insert_loaded(std::vector<Translation> own, std::vector<Translation> builtin,
                           std::map<std::string, kelvra::bible::Bundled> unread)
{
    for (Translation& translation : own)
        put(std::move(translation));
    for (Translation& translation : builtin) {
        const auto source = unread.find(translation.id);
        put_builtin(std::move(translation),
                    source == unread.end() ? std::nullopt : std::optional<kelvra::bible::Bundled>(source->second));
    }
    if (m_warm)
        warm_in_use();
}

void Bibles::put_builtin(Translation translation, std::optional<kelvra::bible::Bundled> unread)
{
    // Another translation that could hold the same text is told apart by
    // the text, which is then read now.
    const bool compared = std::ranges::any_of(m_installed, [&](const Translation& installed) {
        return !installed.books.empty() && !contains(m_builtin_ids, installed.id);
    });
    if (unread && compared) {
        read_text(translation, *unread);
        unread.reset();
    }
    for (const Translation& installed : m_installed) {
        // The built-in is not added when an installed translation has its id, or has at least as
        // many books and matching probe verses.
        if (installed.id == translation.id)
            return;
        if (installed.books.size() >= translation.books.size() && same_text(installed.books, translation.books))
            return;
    }
    // The id is copied before the move so it can be recorded after put.
    std::string id = translation.id;
    put(std::move(translation), true);
    // Only a built-in whose text is still unread is remembered with its source, for get to read on
    // first lookup.
    if (unread)
        m_unread.insert_or_assign(id, *unread);
    m_builtin_ids.push_back(std::move(id));
}

void Bibles::read_text(Translation& translation) const
{
    const auto unread = m_unread.find(translation.id);
    if (unread == m_unread.end())
        return;
    // The entry is copied and erased before reading, so a failed load is not tried again and the
    // translation keeps the books it had.
    const kelvra::bible::Bundled source = unread->second;
    m_unread.erase(unread);
    read_text(translation, source);
}

void Bibles::read_text(Translation& translation, const kelvra::bible::Bundled& source)
{
    std::expected<Translation, kelvra::bible::LoadError> whole = source.load();
    if (!whole) {
        base::log("[bible] bundled {} does not load: {}", translation.id, kelvra::bible::to_string(whole.error()));
        return;
    }
    translation.books = std::move(whole->books);
}

Translation Bibles::without_clash(Translation translation) const
{
    // Paths built on an empty library compare file names alone.
    const std::filesystem::path own_file = bible_path({}, translation.id);
    const Translation* same_id = get(translation.id);
    // Two ids may make one file name ("a:b" and "a/b"): such a translation
    // would overwrite the other's file, so it clashes like a shared id.
    const Translation* same_file = nullptr;
    for (const Translation& installed : m_installed)
        if (installed.id != translation.id && bible_path({}, installed.id) == own_file && !same_file)
            same_file = &installed;

    if (!same_id && !same_file)
        return translation;
    // With only the id shared, the translation keeps its id when that id is built-in, which it
    // then replaces, or when its name and text equal the held one.
    if (!same_file) {
        if (contains(m_builtin_ids, translation.id))
            return translation;
        if (same_id->name == translation.name && same_id->books == translation.books)
            return translation;
    }
    // Otherwise the first free suffix from 2 is added: "abc" held with other text becomes "abc-2",
    // or "abc-3" when "abc-2" or its file name is taken.
    for (std::uint64_t n = 2;; ++n) {
        std::string id = fmt::format("{}-{}", translation.id, n);
        const std::filesystem::path file = bible_path({}, id);
        const bool taken = std::ranges::any_of(m_installed, [&](const Translation& installed) {
            return installed.id == id || bible_path({}, installed.id) == file;
        });
        if (!taken) {
            translation.id = std::move(id);
            return translation;
        }
    }
}

void Bibles::set_remote(std::vector<Translation> translations, std::set<PassageId> fetched)
{
    // The fetched set is replaced even when the remote list is unchanged.
    m_fetched_passages = std::move(fetched);
    // same compares every field the reader sees, so an unchanged list keeps its indexes and cached
    // slides.
    const bool same = translations.size() == m_remote_ids.size()
        && std::ranges::all_of(translations, [&](const Translation& remote) {
               if (!contains(m_remote_ids, remote.id))
                   return false;
               const Translation* held = get(remote.id);
               return held && held->schema_version == remote.schema_version && held->name == remote.name
                   && held->abbrev == remote.abbrev && held->language == remote.language
                   && held->copyright == remote.copyright && held->books == remote.books;
           });
    if (same)
        return;

    // Every old remote entry goes first; a new one is then added only when no own or built-in
    // translation holds its id, and a skipped one is not recorded as remote.
    const std::vector<std::string> old = std::exchange(m_remote_ids, {});
    std::erase_if(m_installed, [&](const Translation& installed) { return contains(old, installed.id); });
    for (const std::string& id : old)
        forget_index(id);
    m_slides_cache.reset();
    for (Translation& remote : translations) {
        if (get(remote.id))
            continue;
        m_remote_ids.push_back(remote.id);
        m_installed.push_back(std::move(remote));
    }
    sort_installed();
}

bool Bibles::is_remote(std::string_view translation) const
{
    return contains(m_remote_ids, translation);
}

bool Bibles::has_passage(std::string_view translation, const std::vector<RefRange>& ranges) const
{
    // A local translation holds every passage; a remote one only those whose id is in the fetched
    // set.
    if (!is_remote(translation))
        return true;
    return m_fetched_passages.contains(passage_id(translation, ranges));
}

std::optional<std::string> Bibles::remote_copyright(std::string_view translation) const
{
    if (!is_remote(translation))
        return std::nullopt;
    const Translation* remote = get(translation);
    if (!remote || base::trim_white_space(remote->copyright).empty())
        return std::nullopt;
    return remote->copyright;
}

const Translation* Bibles::get(std::string_view translation) const
{
    const auto found = std::ranges::find(m_installed, translation, &Translation::id);
    if (found == m_installed.end())
        return nullptr;
    // A lookup may read a built-in's unread text here, even from a const call.
    read_text(*found);
    return &*found;
}

const Translation* Bibles::active(const std::optional<std::string>& selected) const
{
    // The order is: the selected translation when installed; the first own translation by name;
    // the built-in in the interface language; the first local one. A remote one is returned only
    // when selected.
    if (m_installed.empty())
        return nullptr;
    if (selected)
        if (const Translation* chosen = get(*selected))
            return chosen;
    for (const Translation& translation : m_installed)
        if (!contains(m_builtin_ids, translation.id) && !is_remote(translation.id))
            return get(translation.id);
    // The interface speaks Bokmål or English.
    const std::string_view own_language = i18n::current_language() == i18n::Lang::Nb ? bokmal_id : english_id;
    if (const Translation* builtin = get(own_language))
        return builtin;
    for (const Translation& translation : m_installed)
        if (!is_remote(translation.id))
            return get(translation.id);
    return nullptr;
}

void Bibles::share_layouter(SharedLayouter layouter)
{
    // Later slide fitting through this set uses the given layouter.
    m_layouter = std::move(layouter);
}

}
