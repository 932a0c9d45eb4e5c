/*
 * Builds and queries a word index over one translation's verse texts. build gives every non-empty
 * verse a sequential id, folds each word and records, for each distinct word, the ascending ids of
 * verses holding it. The words are sorted by bytes and stored as one string with offsets, and each
 * id list is gap-encoded into one byte buffer. search treats each query word as a prefix, finds
 * the run of matching index words by binary search and scores verses by the query words they hold.
 * It then rereads the best verse texts to add highlights and bonuses.
 */
#include "kelvra/bible/search.hpp"

#include "kelvra/bible/fold.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <ranges>
#include <unordered_map>

namespace kelvra::bible {

namespace {

// At most 32 query words are kept, so each fits one bit of the 32-bit masks used while scoring.
constexpr std::size_t max_query_words = 32;
// Both bonuses stay below the 10000 each matched word adds: 3200 for 32 exact words plus 5000 is
// 8200. They therefore only reorder verses that match the same number of words.
constexpr std::uint32_t phrase_bonus = 5000;
constexpr std::uint32_t in_order_bonus = 1000;

std::uint16_t capped_number(std::size_t position)
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(position, std::numeric_limits<std::uint16_t>::max()));
}

// Query words are folded the same way as indexed words, and duplicates left after folding are
// dropped.
std::vector<std::string> query_words(std::string_view query)
{
    std::vector<std::string> words;
    Words reader(query);
    while (const auto word = reader.next()) {
        std::string folded = fold(*word);
        if (std::ranges::find(words, folded) == words.end())
            words.push_back(std::move(folded));
        if (words.size() == max_query_words)
            break;
    }
    return words;
}

// Returns null for a missing book, an out-of-range chapter or verse, or an empty verse.
const std::string* verse_text(const Translation& translation, VerseRef at)
{
    const Book* book = translation.find(at.book);
    if (book == nullptr || at.chapter == 0 || at.chapter > book->chapters.size())
        return nullptr;
    const Chapter& chapter = book->chapters[at.chapter - 1];
    if (at.verse == 0 || at.verse > chapter.size() || chapter[at.verse - 1].empty())
        return nullptr;
    return &chapter[at.verse - 1];
}

struct Candidate {
    std::uint32_t id = 0;
    std::uint32_t score = 0;
    std::uint32_t found = 0;
};

// Orders by higher score, then lower id, which is the earlier verse in build order.
bool better(const Candidate& a, const Candidate& b)
{
    return a.score != b.score ? a.score > b.score : a.id < b.id;
}

// Whether the marked query words read 0, 1, … k-1 in a row somewhere.
bool has_phrase(const std::vector<int>& marks, int count)
{
    // Tries every start position; marks 4, 0, 1 with count 2 hold the phrase at positions 1 and 2.
    for (std::size_t start = 0; start + static_cast<std::size_t>(count) <= marks.size(); ++start) {
        int next = 0;
        while (next < count && marks[start + static_cast<std::size_t>(next)] == next)
            ++next;
        if (next == count)
            return true;
    }
    return false;
}

// Looks for 0, 1, … count-1 as a subsequence with other words allowed between them, e.g. marks 0,
// -1, 1 with count 2.
bool has_in_order(const std::vector<int>& marks, int count)
{
    int next = 0;
    for (const int mark : marks) {
        if (mark == next && ++next == count)
            return true;
    }
    return false;
}

bool is_ascii(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Folding plain ASCII is lower-casing it, so most words need no folded copy.
bool starts_with_lowered(std::string_view word, std::string_view prefix)
{
    if (prefix.size() > word.size())
        return false;
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        const char c = word[index];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != prefix[index])
            return false;
    }
    return true;
}

// The number of the first query word that the text word starts with once
// folded, or -1.
int first_match(std::string_view word, const std::vector<std::string>& words)
{
    // Non-ASCII words are folded once and compared with each query word as a prefix. The first
    // matching query word wins, so a text word matching several is marked only with the lowest.
    const bool ascii = is_ascii(word);
    const std::string folded = ascii ? std::string() : fold(word);
    for (std::size_t index = 0; index < words.size(); ++index) {
        const bool match = ascii ? starts_with_lowered(word, words[index]) : folded.starts_with(words[index]);
        if (match)
            return static_cast<int>(index);
    }
    return -1;
}

// Rescans the verse text to mark each word with its query word and record the byte span of each
// matched word as a highlight. With two or more query words, a full phrase adds phrase_bonus;
// otherwise all words in order add in_order_bonus.
std::optional<SearchHit> make_hit(const Translation& translation, VerseRef at, const Candidate& candidate,
                                  const std::vector<std::string>& words)
{
    const std::string* text = verse_text(translation, at);
    if (text == nullptr)
        return std::nullopt;
    SearchHit hit;
    hit.verse = at;
    hit.matched = static_cast<std::uint32_t>(std::popcount(candidate.found));
    std::vector<int> marks;
    Words reader(*text);
    while (const auto word = reader.next()) {
        const int mark = first_match(*word, words);
        marks.push_back(mark);
        if (mark >= 0) {
            const auto start = static_cast<std::size_t>(word->data() - text->data());
            hit.highlights.push_back(Highlight { start, start + word->size() });
        }
    }
    hit.score = candidate.score;
    const int count = static_cast<int>(words.size());
    if (count >= 2) {
        if (has_phrase(marks, count))
            hit.score += phrase_bonus;
        else if (has_in_order(marks, count))
            hit.score += in_order_bonus;
    }
    return hit;
}

// Ascending ids as the gaps between them (the first from zero), seven bits
// a byte, low bits first, the high bit marking that more follow.
void put_gaps(const std::vector<std::uint32_t>& ids, std::vector<std::uint8_t>& out)
{
    // For ids 3 and 200 the gaps are 3 and 197; 197 is written as 0xC5 then 0x01, giving the bytes
    // 03 C5 01.
    std::uint32_t last = 0;
    for (const std::uint32_t id : ids) {
        std::uint32_t gap = id - last;
        last = id;
        while (gap >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(gap | 0x80));
            gap >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(gap));
    }
}

// Decodes put_gaps output and calls take with each id in ascending order. For 03 C5 01 it gives 3,
// then 69 plus 1 shifted by 7, which is 197, added to 3 for 200.
template <typename Take>
void read_gaps(std::span<const std::uint8_t> bytes, Take&& take)
{
    std::uint32_t id = 0;
    std::uint32_t gap = 0;
    int shift = 0;
    for (const std::uint8_t byte : bytes) {
        gap |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
        if (byte & 0x80) {
            shift += 7;
            continue;
        }
        id += gap;
        take(id);
        gap = 0;
        shift = 0;
    }
}

// Ranks by higher score, then by book, chapter and verse order.
bool in_bible_order(const SearchHit& a, const SearchHit& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.verse.book != b.verse.book)
        return a.verse.book < b.verse.book;
    if (a.verse.chapter != b.verse.chapter)
        return a.verse.chapter < b.verse.chapter;
    return a.verse.verse < b.verse.verse;
}

}

SearchIndex SearchIndex::build(const Translation& translation)
{
    SearchIndex index;
    index.translation_id_ = translation.id;
    std::unordered_map<std::string, std::vector<std::uint32_t>> lists;
    for (const Book& book : translation.books) {
        for (std::size_t chapter = 0; chapter < book.chapters.size(); ++chapter) {
            const Chapter& verses = book.chapters[chapter];
            for (std::size_t verse = 0; verse < verses.size(); ++verse) {
                if (verses[verse].empty())
                    continue;
                // Ids count the stored verses, so they follow the order of books, chapters and
                // verses in the translation.
                const auto id = static_cast<std::uint32_t>(
                    std::min<std::size_t>(index.verses_.size(), std::numeric_limits<std::uint32_t>::max()));
                index.verses_.push_back(VerseRef { book.id, capped_number(chapter + 1), capped_number(verse + 1) });
                Words reader(verses[verse]);
                while (const auto word = reader.next()) {
                    std::vector<std::uint32_t>& ids = lists[fold(*word)];
                    // A verse id is added once per word even when the word repeats in the verse.
                    // Ids arrive in ascending order, so checking the last one is enough.
                    if (ids.empty() || ids.back() != id)
                        ids.push_back(id);
                }
            }
        }
    }
    index.verses_.shrink_to_fit();

    std::vector<std::pair<const std::string, std::vector<std::uint32_t>>*> sorted;
    sorted.reserve(lists.size());
    std::size_t word_bytes = 0;
    for (auto& entry : lists) {
        sorted.push_back(&entry);
        word_bytes += entry.first.size();
    }
    // Map entries are sorted by word so that words_ is in byte order, which the binary search in
    // search needs.
    std::ranges::sort(sorted, {}, [](const auto* entry) -> const std::string& { return entry->first; });
    index.words_.reserve(word_bytes);
    index.word_starts_.reserve(sorted.size());
    index.posting_starts_.reserve(sorted.size());
    // Entry i's word starts at word_starts_[i] and its postings at posting_starts_[i]. Each ends
    // where the next entry starts, or at the buffer end for the last entry.
    for (const auto* entry : sorted) {
        index.word_starts_.push_back(index.words_.size());
        index.words_ += entry->first;
        index.posting_starts_.push_back(index.postings_.size());
        put_gaps(entry->second, index.postings_);
    }
    index.postings_.shrink_to_fit();
    return index;
}

std::string_view SearchIndex::word(std::size_t at) const
{
    const std::size_t end = at + 1 < word_starts_.size() ? word_starts_[at + 1] : words_.size();
    return std::string_view(words_).substr(word_starts_[at], end - word_starts_[at]);
}

std::span<const std::uint8_t> SearchIndex::postings(std::size_t at) const
{
    const std::size_t end = at + 1 < posting_starts_.size() ? posting_starts_[at + 1] : postings_.size();
    return std::span(postings_).subspan(posting_starts_[at], end - posting_starts_[at]);
}

std::vector<SearchHit> SearchIndex::search(const Translation& translation, std::string_view query,
                                           std::size_t limit) const
{
    const std::vector<std::string> words = query_words(query);
    // An index built for a different translation id returns nothing, since its verse ids would not
    // match that translation.
    if (limit == 0 || words.empty() || translation.id != translation_id_)
        return {};

    std::vector<std::uint32_t> found(verses_.size(), 0);
    std::vector<std::uint32_t> exact(verses_.size(), 0);
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        const std::uint32_t bit = 1u << index;
        // The words that start with the query word are one run in byte order.
        const auto words_from = std::ranges::lower_bound(
            std::views::iota(std::size_t { 0 }, word_starts_.size()), std::string_view(word), {},
            [this](std::size_t at) { return this->word(at); });
        // Every index word with the query word as a prefix counts as found; a word equal to it
        // also counts as exact.
        for (std::size_t at = *words_from; at < word_starts_.size() && this->word(at).starts_with(word); ++at) {
            const bool whole = this->word(at) == word;
            read_gaps(postings(at), [&](std::uint32_t id) {
                found[id] |= bit;
                if (whole)
                    exact[id] |= bit;
            });
        }
    }

    std::vector<Candidate> candidates;
    for (std::uint32_t id = 0; id < found.size(); ++id) {
        if (found[id] != 0) {
            // Each found word adds 10000 and each exact one adds 100. The query love god against a
            // verse holding loved and god scores 20100.
            const auto score
                = static_cast<std::uint32_t>(10000 * std::popcount(found[id]) + 100 * std::popcount(exact[id]));
            candidates.push_back(Candidate { id, score, found[id] });
        }
    }
    // Only the best max(8 × limit, 64) candidates, ranked by better, get the costlier text rescan;
    // limit 10 keeps 80.
    const std::size_t pool = std::max<std::size_t>(8 * limit, 64);
    if (candidates.size() > pool) {
        std::ranges::nth_element(candidates, candidates.begin() + static_cast<std::ptrdiff_t>(pool), better);
        candidates.resize(pool);
    }

    std::vector<SearchHit> hits;
    hits.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        if (auto hit = make_hit(translation, verses_[candidate.id], candidate, words))
            hits.push_back(std::move(*hit));
    }
    // Sorting after the bonuses lets a phrase match move up; the list is then cut to limit.
    std::ranges::sort(hits, in_bible_order);
    if (hits.size() > limit)
        hits.resize(limit);
    return hits;
}

// A reference suggestion comes first when the text parses and every range resolves in this
// translation. If the text also has a digit, only that suggestion is returned; otherwise search
// hits fill the rest of limit.
std::vector<Suggestion> SearchIndex::typeahead(const Translation& translation, std::string_view text,
                                               std::size_t limit) const
{
    if (limit == 0)
        return {};
    std::vector<Suggestion> suggestions;
    if (auto ranges = parse_reference(text)) {
        const bool resolves = std::ranges::all_of(
            *ranges, [&translation](const RefRange& range) { return resolve(range, translation).has_value(); });
        if (resolves) {
            Suggestion reference;
            reference.kind = Suggestion::Kind::Reference;
            // The label uses short book names in the translation's language.
            reference.label = format_references(*ranges, lang_from_tag(translation.language), true);
            reference.ranges = std::move(*ranges);
            suggestions.push_back(std::move(reference));
            if (std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; }))
                return suggestions;
        }
    }
    for (SearchHit& hit : search(translation, text, limit - suggestions.size())) {
        Suggestion verse;
        verse.hit = std::move(hit);
        suggestions.push_back(std::move(verse));
    }
    return suggestions;
}

}
