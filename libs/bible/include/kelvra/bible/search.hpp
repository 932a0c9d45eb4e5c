#pragma once

// Finding verses by their words: an index of one translation's folded words,
// a ranked search in which a query word matches every word it starts, and
// the typeahead that offers a typed reference before text hits.

#include "kelvra/bible/model.hpp"
#include "kelvra/bible/reference.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::bible {

// Byte range of a matching word in the verse text.
struct Highlight {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const Highlight&, const Highlight&) = default;
};

struct SearchHit {
    std::vector<Highlight> highlights; // in text order
    std::uint32_t matched = 0;         // distinct query words the verse holds
    std::uint32_t score = 0;           // higher is better
    VerseRef verse;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// A typeahead entry: the typed reference, or a verse that matches the text.
struct Suggestion {
    enum class Kind : std::uint8_t { Reference, Verse };
    Kind kind = Kind::Verse;
    std::vector<RefRange> ranges; // Reference
    std::string label;            // Reference
    SearchHit hit;                // Verse

    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

class SearchIndex {
public:
    // Every verse with text gets an id, in file order; each folded word
    // lists the verses that hold it.
    static SearchIndex build(const Translation& translation);

    // At most `limit` hits, best first: more query words matched, then more
    // matched exactly, then the words as a phrase; ties in Bible order.
    std::vector<SearchHit> search(const Translation& translation, std::string_view query, std::size_t limit) const;

    // The typed text as a reference when it is one that resolves, then text
    // hits unless the text holds a digit.
    std::vector<Suggestion> typeahead(const Translation& translation, std::string_view text,
                                      std::size_t limit) const;

    const std::string& translation_id() const { return translation_id_; }
    std::span<const VerseRef> verses() const { return verses_; }
    std::size_t word_count() const { return word_starts_.size(); }

private:
    std::string_view word(std::size_t at) const;
    std::span<const std::uint8_t> postings(std::size_t at) const;

    std::string translation_id_;
    std::vector<VerseRef> verses_;
    // The folded words in byte order, end to end: a translation holds tens
    // of thousands, and one buffer spares a heap block for each.
    std::string words_;
    std::vector<std::size_t> word_starts_;
    // Each word's verse ids, ascending, as the gaps between them in groups
    // of seven bits (most gaps take one byte), end to end.
    std::vector<std::uint8_t> postings_;
    std::vector<std::size_t> posting_starts_;
};

}
