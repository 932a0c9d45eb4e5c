#pragma once

// The console's set of Bible translations: the library's files, the three
// built into the program and the remote versions of the Bible service. It
// picks the translation the Bible panel works in, tells whether a remote
// passage's text is at hand, keeps an import from taking another
// translation's place, and holds the search indexes (built on "bible-index"
// threads once the console has warmed up) and the last passage's slides.
// UI thread only, except `read_all`.

#include "kelvra/appcore/bible/bible_view.hpp"
#include "kelvra/appcore/slides/shared_layouter.hpp"
#include "kelvra/base/thread_group.hpp"
#include "kelvra/bible/bundled.hpp"
#include "kelvra/bible/model.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/bible/search.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/scripture.hpp"
#include "kelvra/model/theme.hpp"
#include "kelvra/show/state.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::appcore::bible {

using kelvra::bible::RefRange;
using kelvra::bible::Translation;

// The built-in translations' ids.
inline constexpr std::string_view bokmal_id = "no1930";
inline constexpr std::string_view nynorsk_id = "smb1921";
inline constexpr std::string_view english_id = "web";

// Names one passage of one translation, the same in every run.
struct PassageId {
    std::array<std::uint8_t, 16> bytes {};

    friend auto operator<=>(const PassageId&, const PassageId&) = default;
};

PassageId passage_id(std::string_view translation, const std::vector<RefRange>& ranges);
// The passage id as the item id a passage is focused and shown under.
model::ItemId passage_item(std::string_view translation, const std::vector<RefRange>& ranges);

// Two SipHash-1-3 digests over the translation id (or any text in its
// place) and the ranges; `passage_id` and the Bible service's fetch keys.
PassageId passage_hash(std::string_view text, const std::vector<RefRange>& ranges);

// "bibles/{id made file-name-safe}.kbib" in the library.
std::filesystem::path bible_path(const std::filesystem::path& library, std::string_view translation);

// Genesis 1:1, Psalms 23:1 and John 3:16 are in both and read the same once
// white space is evened out.
bool same_text(const std::vector<kelvra::bible::Book>& a, const std::vector<kelvra::bible::Book>& b);

// One typeahead hit.
struct BibleHit {
    std::string label;
    std::string text; // the verse of a text hit
    std::vector<kelvra::bible::Highlight> highlights;
    bool is_reference = false;

    friend bool operator==(const BibleHit&, const BibleHit&) = default;
};

// A hit and the passage it opens.
using BibleEntry = std::pair<BibleHit, std::vector<RefRange>>;

struct SlidesKey {
    std::string translation;
    std::vector<RefRange> ranges;
    model::Theme theme;
    bool verse_numbers = false;

    friend bool operator==(const SlidesKey&, const SlidesKey&) = default;
};

using ThreadStart = base::ThreadStart;

class IndexSlot;

// The passage's single verses, one range each; a range that does not
// resolve is passed on unchanged.
std::vector<RefRange> per_verse(const Translation& translation, const std::vector<RefRange>& ranges);

model::ScriptureRange to_model(const RefRange& range);
// Absent when the book code is none of the 73 (case matters).
std::optional<RefRange> from_model(const model::ScriptureRange& range);
std::vector<model::ScriptureRange> to_model(const std::vector<RefRange>& ranges);
std::vector<RefRange> from_model(const std::vector<model::ScriptureRange>& ranges);

// The built-in translation `Bibles::active` picks once the library's own
// translations `own` are in, when the chosen one is `selected` and the
// interface speaks Bokmål or not; none when it picks one of `own`.
std::optional<std::string_view> builtin_in_use(const std::vector<Translation>& own,
                                               const std::optional<std::string>& selected, bool bokmal);

class Bibles {
public:
    // Empty, with a layouter of its own over the system fonts.
    Bibles();
    Bibles(Bibles&&) noexcept;
    Bibles& operator=(Bibles&&) noexcept;
    ~Bibles();

    // The library's translation files, read in parallel, in path order.
    static std::vector<Translation> read_all(const std::filesystem::path& library);
    static Bibles load(const std::filesystem::path& library);
    static Bibles load_with_bundled(const std::filesystem::path& library);

    // Replaces the translation with the same id and built-in ones with the
    // same text.
    void insert(Translation translation);
    // Unless a translation with its id or its text is already there.
    void insert_builtin(Translation translation);
    // The library's translations, then the built-in ones, as the two calls
    // above would take them; the one in use is warmed once all are in. A
    // built-in one whose id is in `unread` comes with its names alone: its
    // text is read from there the first time it is asked for (`get`).
    void insert_loaded(std::vector<Translation> own, std::vector<Translation> builtin,
                       std::map<std::string, kelvra::bible::Bundled> unread = {});
    // The translation, renamed "{id}-{n}" when it would replace another.
    Translation without_clash(Translation translation) const;
    void set_remote(std::vector<Translation> translations, std::set<PassageId> fetched);

    bool has_passage(std::string_view translation, const std::vector<RefRange>& ranges) const;
    std::optional<std::string> remote_copyright(std::string_view translation) const;
    const Translation* get(std::string_view translation) const;
    // The selected translation, else an own one, else the built-in one of
    // the interface language, else any that is not remote.
    const Translation* active(const std::optional<std::string>& selected) const;
    void share_layouter(SharedLayouter layouter);

    // Marks the set warm and starts an index thread for the translation in
    // use (`active(selected)`), now and whenever another one comes into use
    // while warm, unless it is remote or has its index.
    void warm_up(std::optional<std::string> selected);
    // How index threads are started (tests make them fail).
    void set_thread_start(ThreadStart start);

    // At most `limit` hits: the typed reference, then verses by their words.
    std::vector<BibleEntry> typeahead(std::string_view translation, std::string_view query, std::size_t limit);
    std::optional<BibleEntry> parse_reference(std::string_view translation, std::string_view text) const;
    std::string title(std::string_view translation, const std::vector<RefRange>& ranges) const;
    // One verse a slide (a long verse over several) in the look, or the
    // error text; the last result is kept.
    std::expected<std::vector<show::SlideContent>, std::string> slides(std::string_view translation,
        const std::vector<RefRange>& ranges, const model::Theme& theme, bool verse_numbers);

    // The passage's verses that have text, trimmed; absent when the
    // translation is missing, the remote text is not held or a range does
    // not resolve.
    std::optional<bible_view::PassageText> passage_text(std::string_view translation,
                                                        const std::vector<RefRange>& ranges) const;

    // Each translation's names; a built-in one's books may be unread yet.
    const std::vector<Translation>& installed() const { return m_installed; }
    bool text_read(std::string_view translation) const { return !m_unread.contains(std::string(translation)); }
    const std::vector<std::string>& builtin_ids() const { return m_builtin_ids; }
    const std::vector<std::string>& remote_ids() const { return m_remote_ids; }
    bool is_remote(std::string_view translation) const;
    bool warm() const { return m_warm; }
    bool has_index(std::string_view translation) const { return m_indexes.contains(std::string(translation)); }
    bool index_pending(std::string_view translation) const { return m_pending.contains(std::string(translation)); }
    bool slides_cached() const { return m_slides_cache.has_value(); }

private:
    void put(Translation translation, bool is_builtin = false);
    void put_builtin(Translation translation, std::optional<kelvra::bible::Bundled> unread);
    // Reads the text of a built-in translation still unread, once.
    void read_text(Translation& translation) const;
    // Reads a built-in translation's text from where it is packed.
    static void read_text(Translation& translation, const kelvra::bible::Bundled& source);
    void forget_index(const std::string& translation);
    void sort_installed();
    void warm_in_use();
    void build_index_in_background(const Translation& translation);
    const kelvra::bible::SearchIndex& index_for(const Translation& translation);

    // Reading a built-in translation's text on first use changes nothing
    // a reader of the set can tell apart, so `get` may do it.
    mutable std::vector<Translation> m_installed;
    mutable std::map<std::string, kelvra::bible::Bundled> m_unread;
    std::vector<std::string> m_builtin_ids;
    std::vector<std::string> m_remote_ids;
    std::set<PassageId> m_fetched_passages;
    std::map<std::string, kelvra::bible::SearchIndex> m_indexes;
    std::map<std::string, std::shared_ptr<IndexSlot>> m_pending;
    SharedLayouter m_layouter;
    std::optional<std::pair<SlidesKey, std::vector<show::SlideContent>>> m_slides_cache;
    bool m_warm = false;
    std::optional<std::string> m_warm_selected;
    // Index threads end before the set goes; held apart so that moving the set keeps the starter valid.
    std::unique_ptr<base::ThreadGroup> m_threads;
    ThreadStart m_thread_start;
};

}
