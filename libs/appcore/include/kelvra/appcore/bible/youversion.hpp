#pragma once

// What the core knows of the YouVersion Bible service: the version picker,
// the versions added to the library (remote translations in the Bible set),
// fetches in flight and backing off, and texts fetched for no service. A
// fetched text is stored in the scripture entries of the service that uses
// it, so the service runs without a network, and dropped the day after the
// service. The requests run on the console's "youversion" threads; their
// results come back here. UI thread only.

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/appcore/core/items.hpp"
#include "kelvra/appcore/view/scripture_view.hpp"
#include "kelvra/bible/version.hpp"
#include "kelvra/bible/youversion.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/show/clock.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::appcore {
struct LibrarySettings;
}

namespace kelvra::appcore::youversion {

using kelvra::bible::RefRange;
using kelvra::bible::Version;
using kelvra::bible::VerseRef;
using Error = kelvra::bible::youversion::Error;
using FetchKey = bible::PassageId;

namespace picker {
struct Loading {
    friend bool operator==(const Loading&, const Loading&) = default;
};
struct Ready {
    std::vector<Version> versions;
    friend bool operator==(const Ready&, const Ready&) = default;
};
struct Failed {
    std::string message;
    friend bool operator==(const Failed&, const Failed&) = default;
};
}
using PickerState = std::variant<picker::Loading, picker::Ready, picker::Failed>;

struct FetchedText {
    Version version;
    std::vector<RefRange> ranges;
    std::vector<std::pair<VerseRef, std::string>> verses;
};

struct YouVersionState {
    std::optional<show::Instant> next_run;
    std::optional<show::Instant> clock;
    std::optional<PickerState> picker;
    std::vector<FetchedText> fetched;
    std::map<FetchKey, bible::PassageId> pending;
    std::map<FetchKey, show::Instant> backoff;
    bool available = false;
    std::optional<model::ItemId> last_service;
};

// One passage fetch, sent to the worker and handed back with its result.
struct YouVersionFetch {
    Version version;
    std::vector<RefRange> ranges;
    std::optional<model::ItemId> service; // whose entries receive the text
    bool by_user = false;                 // no back-off; a failure is a toast

    friend bool operator==(const YouVersionFetch&, const YouVersionFetch&) = default;
};

enum class TextState : std::uint8_t { Fetching, Missing };

// What a change asks of the core beyond the state it changed.
struct Outcome {
    bool save_settings = false;
    bool load_versions = false;
    std::optional<std::string> toast;
    std::vector<model::ItemId> save_services; // queued for saving now
    std::vector<YouVersionFetch> fetches;
    bool refocus = false;
};

// The passage id computed over "{translation}@{service id}" in place of the
// translation id.
FetchKey fetch_key(const std::optional<model::ItemId>& service, std::string_view translation,
                   const std::vector<RefRange>& ranges);

// "youversion-{id}"
std::string translation_id(const Version& version);

model::StoredScripture stored(const Version& version, const std::vector<std::pair<VerseRef, std::string>>& verses,
                              model::Date date);

// The picker's language label: a catalogue text for Norwegian and English,
// else the tag unchanged.
std::string language_label(std::string_view tag);

// The operator's text for a failure; `listing` picks the picker's offline text.
std::string message(const Error& error, bool listing);

// How long the periodic job leaves a failed fetch alone, in seconds.
std::uint64_t retry_delay(const Error& error);

// The local calendar day of the instant.
model::Date today(const show::Now& now);

// The state and the core's parts it reads and changes.
struct Scope {
    YouVersionState& state;
    LibrarySettings& settings;
    bible::Bibles& bibles;
    Items<model::Service>& services;
    std::optional<model::ItemId> open_service;
};

Outcome open_picker(Scope scope);
void close_picker(Scope scope);
Outcome add_version(Scope scope, const Version& version);
Outcome remove_version(Scope scope, std::uint32_t id);
std::optional<YouVersionFetch> start_fetch(Scope scope, const std::optional<model::ItemId>& service,
                                           std::string_view translation, const std::vector<RefRange>& ranges,
                                           bool by_user);
Outcome listed(Scope scope, const std::expected<std::vector<Version>, Error>& result);
Outcome fetched(Scope scope, const YouVersionFetch& job,
                const std::expected<kelvra::bible::youversion::PassageText, Error>& result, const show::Now& now);
std::optional<model::StoredScripture> stored_text(Scope scope, std::string_view translation,
                                                  const std::vector<RefRange>& ranges, model::Date date);
// True when an entry got the text.
bool store_fetched(Scope scope, const model::ItemId& service, const YouVersionFetch& job,
                   const std::vector<std::pair<VerseRef, std::string>>& verses, const show::Now& now);
void refresh_remote(Scope scope);
std::optional<TextState> text_state(Scope scope, std::string_view translation, const std::vector<RefRange>& ranges);
std::optional<TextState> text_state(const YouVersionState& state, const bible::Bibles& bibles,
                                    std::string_view translation, const std::vector<RefRange>& ranges);
// The tick's part: drops expired texts and starts the fetches that are due.
Outcome periodic(Scope scope, const show::Now& now);

// The Bible-service part of the Bible panel, and the notice shown in place
// of a passage whose text is missing.
YouVersionView view(const YouVersionState& state, const LibrarySettings& settings);
PendingText pending_text(const YouVersionState& state, TextState text);

}
