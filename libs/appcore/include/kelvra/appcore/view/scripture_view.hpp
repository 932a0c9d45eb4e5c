#pragma once

// The Bible panel and the scripture notices as the window draws them.

#include "kelvra/bible/reference.hpp"
#include "kelvra/bible/version.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

// The scripture reference recognised in the library search text.
struct SearchScripture {
    std::string label;
    std::string translation;
    std::vector<bible::RefRange> ranges;

    friend bool operator==(const SearchScripture&, const SearchScripture&) = default;
};

// The notice shown instead of a focused passage's slides.
struct PendingText {
    std::string text;
    std::uint8_t state = 0; // 0 being fetched, 1 missing

    friend bool operator==(const PendingText&, const PendingText&) = default;
};

struct TranslationRow {
    bool builtin = false;
    std::string id;
    std::string name;
    std::string abbreviation;
    std::optional<std::string> source; // the Bible service it comes from

    friend bool operator==(const TranslationRow&, const TranslationRow&) = default;
};

struct VersionRow {
    bible::Version version;
    std::string name;
    std::string abbreviation;
    std::string language;
    bool added = false;

    friend bool operator==(const VersionRow&, const VersionRow&) = default;
};

struct PickerView {
    bool loading = false;
    bool no_key = false;
    std::optional<std::string> message;
    std::vector<VersionRow> rows;

    friend bool operator==(const PickerView&, const PickerView&) = default;
};

struct YouVersionView {
    std::optional<std::string> status;
    std::optional<PickerView> picker;

    friend bool operator==(const YouVersionView&, const YouVersionView&) = default;
};

struct BibleView {
    bool hits_open = false;
    std::vector<TranslationRow> translations;
    std::optional<std::string> active;
    std::optional<std::string> default_bible;
    std::string query;
    YouVersionView youversion;

    friend bool operator==(const BibleView&, const BibleView&) = default;
};

}
