/*
 * Connects added YouVersion versions, held in settings, to the remote translations that Bibles
 * searches and shows, and runs the fetch cycle for their passages. periodic finds service
 * scripture entries that have no text. It fills each one from verses Bibles already holds, or
 * start_fetch records a pending key and hands back a job for the caller to run. The job's result
 * goes to fetched, which stores the text, clears or sets backoff, and calls refresh_remote to
 * rebuild the remote translations. The functions share scope.state (pending, backoff, fetched,
 * available, picker, clock) and report work for the caller through Outcome: settings or services
 * to save, fetches to run, toasts.
 */
#include "kelvra/appcore/bible/youversion.hpp"

#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/bible/book.hpp"

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace kelvra::appcore::youversion {

namespace {

using Kind = Error::Kind;
using Verses = std::vector<std::pair<VerseRef, std::string>>;

// Returns a pointer into settings.youversion, so any later change to that vector can leave it
// dangling.
const Version* added_version(const LibrarySettings& settings, std::uint32_t id)
{
    const auto found = std::ranges::find(settings.youversion, id, &Version::id);
    return found == settings.youversion.end() ? nullptr : &*found;
}

// The added version a remote translation id names.
const Version* version_for(const LibrarySettings& settings, std::string_view translation)
{
    // An id that version_of cannot read, such as a local translation's id, yields null.
    const std::optional<std::uint32_t> number = kelvra::bible::youversion::version_of(translation);
    return number ? added_version(settings, *number) : nullptr;
}

// Each byte goes through unsigned char first because passing a negative char to std::tolower is
// undefined behaviour.
std::string lower_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string text_of(std::string_view key)
{
    return std::string(i18n::t_in(i18n::current_language(), key));
}

// Ranges are compared position by position, so the same ranges in another order do not match. A
// stored range that from_model cannot read counts as a mismatch.
bool same_ranges(const std::vector<model::ScriptureRange>& stored, const std::vector<RefRange>& ranges)
{
    if (stored.size() != ranges.size())
        return false;
    for (std::size_t at = 0; at < ranges.size(); ++at) {
        const std::optional<RefRange> read = bible::from_model(stored[at]);
        if (!read || *read != ranges[at])
            return false;
    }
    return true;
}

// Verses whose OSIS book code book_from_osis does not recognise are dropped without notice.
Verses stored_verses(const model::StoredScripture& text)
{
    Verses verses;
    for (const model::StoredVerse& verse : text.verses)
        if (const std::optional<kelvra::bible::BookId> book = kelvra::bible::book_from_osis(verse.book))
            verses.push_back({ VerseRef { *book, verse.chapter, verse.verse }, verse.text });
    return verses;
}

// Works through sys_days so month and year rollovers come out right: the 28th of a 30-day month
// plus 7 days gives the 5th of the next month. An invalid date is returned unchanged.
model::Date add_days(model::Date day, int days)
{
    const date::year_month_day ymd { date::year(day.year), date::month(day.month), date::day(day.day) };
    if (!ymd.ok())
        return day;
    const date::year_month_day later { date::sys_days(ymd) + date::days(days) };
    return { static_cast<std::int32_t>(int(later.year())), static_cast<std::uint8_t>(unsigned(later.month())),
             static_cast<std::uint8_t>(unsigned(later.day())) };
}

// With a service date, text expires once today is past the later of that date and the fetch date.
// A service on day 10 with text fetched on day 12 expires on day 13. Without a service date, text
// fetched on day 1 expires on day 9, after day 1 + 7.
bool expired(const model::Service& service, const model::StoredScripture& text, model::Date today)
{
    if (service.date)
        return std::max(*service.date, text.fetched) < today;
    return add_days(text.fetched, 7) < today;
}

// Used after each successful fetch. Bibles gets the new verses, and the caller is asked to
// refocus.
void refreshed(Scope scope, Outcome& outcome)
{
    refresh_remote(scope);
    outcome.refocus = true;
}

}

// The service's uuid is part of the hash, so one passage wanted by two services gets two keys and
// separate pending and backoff entries. Without a service, the hashed text ends at the "@".
FetchKey fetch_key(const std::optional<model::ItemId>& service, std::string_view translation,
                   const std::vector<RefRange>& ranges)
{
    std::string text = fmt::format("{}@", translation);
    if (service)
        text += model::uuid_text(service->bytes);
    return bible::passage_hash(text, ranges);
}

// remove_version builds this same string inline, so the two formats must stay in step.
std::string translation_id(const Version& version)
{
    return fmt::format("youversion-{}", version.id);
}

// fetched records the day of the snapshot, and expired measures the text's age from it.
model::StoredScripture stored(const Version& version, const Verses& verses, model::Date date)
{
    model::StoredScripture text;
    text.name = version.name();
    text.abbrev = version.abbrev();
    text.language = version.language_tag;
    text.copyright = version.attribution();
    for (const auto& [at, body] : verses)
        text.verses.push_back({ std::string(kelvra::bible::osis_code(at.book)), at.chapter, at.verse, body });
    text.fetched = date;
    return text;
}

// Only the part before the first '-' or '_' is compared, lowercased: "NB-no" gives "nb". A tag
// with no separator is compared whole, because find returns npos and substr then takes all of it.
// Tags not listed are returned as given, not lowercased.
std::string language_label(std::string_view tag)
{
    const std::string head = lower_ascii(tag.substr(0, tag.find_first_of("-_")));
    if (head == "nb" || head == "nob")
        return text_of("youversion.lang.nb");
    if (head == "nn" || head == "nno")
        return text_of("youversion.lang.nn");
    if (head == "no" || head == "nor")
        return text_of("youversion.lang.no");
    if (head == "en" || head == "eng")
        return text_of("youversion.lang.en");
    return std::string(tag);
}

// listing picks the picker's own offline wording over the fetch one. HttpStatus and Unexpected
// fall through to the generic text.
std::string message(const Error& error, bool listing)
{
    switch (error.kind) {
    case Kind::NoKey: return text_of("youversion.error.no_key");
    case Kind::Unauthorized: return text_of("youversion.error.unauthorized");
    case Kind::NotLicensed: return text_of("youversion.error.not_licensed");
    case Kind::NotFound: return text_of("youversion.error.not_found");
    case Kind::RateLimited: return text_of("youversion.error.rate_limited");
    case Kind::Offline: return text_of(listing ? "youversion.picker.offline" : "youversion.error.offline");
    case Kind::HttpStatus:
    case Kind::Unexpected: break;
    }
    return text_of("youversion.error.other");
}

// The delay is in seconds. A rate limit uses retry_after, raised to at least 1 if it is 0, or 60
// if none was sent. Offline and 5xx statuses wait 60. Other statuses and every remaining kind wait
// 21600, six hours.
std::uint64_t retry_delay(const Error& error)
{
    switch (error.kind) {
    case Kind::RateLimited: return error.retry_after ? std::max<std::uint64_t>(*error.retry_after, 1) : 60;
    case Kind::Offline: return 60;
    case Kind::HttpStatus: return error.status >= 500 ? 60 : 21600;
    default: return 21600;
    }
}

// The instant is floored to whole seconds and then to a local day in now.zone. With no zone, the
// day is taken straight from the epoch count.
model::Date today(const show::Now& now)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now.instant);
    date::local_days day;
    if (now.zone)
        day = std::chrono::floor<date::days>(date::make_zoned(now.zone, seconds).get_local_time());
    else
        day = date::local_days(std::chrono::floor<date::days>(seconds).time_since_epoch());
    const date::year_month_day ymd { day };
    return { static_cast<std::int32_t>(int(ymd.year())), static_cast<std::uint8_t>(unsigned(ymd.month())),
             static_cast<std::uint8_t>(unsigned(ymd.day())) };
}

// When available, the picker shows Loading and the caller is asked to load versions. The result
// comes back through listed.
Outcome open_picker(Scope scope)
{
    Outcome outcome;
    if (scope.state.available) {
        scope.state.picker = picker::Loading {};
        outcome.load_versions = true;
    } else {
        scope.state.picker = picker::Failed { text_of("youversion.error.no_key") };
    }
    return outcome;
}

void close_picker(Scope scope)
{
    scope.state.picker.reset();
}

// Versions are matched by id. Re-adding an identical version returns an empty outcome: no save, no
// toast, no refresh. A changed version replaces the old entry.
Outcome add_version(Scope scope, const Version& version)
{
    Outcome outcome;
    std::vector<Version>& added = scope.settings.youversion;
    const auto same = std::ranges::find(added, version.id, &Version::id);
    if (same != added.end()) {
        if (*same == version)
            return outcome;
        *same = version;
    } else {
        added.push_back(version);
    }
    outcome.save_settings = true;
    outcome.toast = i18n::tf("youversion.added", { { "name", version.name() } });
    refresh_remote(scope);
    return outcome;
}

// An id that matches nothing is a no-op. Texts already stored in services are kept, and
// refresh_remote still rebuilds a translation from them, so the removed version's passages can
// stay visible.
Outcome remove_version(Scope scope, std::uint32_t id)
{
    Outcome outcome;
    if (std::erase_if(scope.settings.youversion, [&](const Version& v) { return v.id == id; }) == 0)
        return outcome;
    if (scope.settings.default_bible == fmt::format("youversion-{}", id))
        scope.settings.default_bible.reset();
    std::erase_if(scope.state.fetched, [&](const FetchedText& text) { return text.version.id == id; });
    outcome.save_settings = true;
    refresh_remote(scope);
    return outcome;
}

// Declines when there are no ranges, YouVersion is unavailable, the translation names no added
// version, or the same key is already pending. An automatic fetch also waits until its backoff has
// passed, measured against the clock that periodic last set. With no clock, backoff is not
// checked. A user fetch skips backoff but not the pending check. The pending entry maps the key to
// a passage id, which text_state reads as Fetching. Only fetched removes it, so the caller must
// report every job back.
std::optional<YouVersionFetch> start_fetch(Scope scope, const std::optional<model::ItemId>& service,
                                           std::string_view translation, const std::vector<RefRange>& ranges,
                                           bool by_user)
{
    if (ranges.empty() || !scope.state.available)
        return std::nullopt;
    const Version* version = version_for(scope.settings, translation);
    if (!version)
        return std::nullopt;
    const FetchKey key = fetch_key(service, translation, ranges);
    if (scope.state.pending.contains(key))
        return std::nullopt;
    if (!by_user) {
        const auto waiting = scope.state.backoff.find(key);
        if (waiting != scope.state.backoff.end() && scope.state.clock && *scope.state.clock < waiting->second)
            return std::nullopt;
    }
    scope.state.pending.emplace(key, bible::passage_id(translation, ranges));
    return YouVersionFetch { *version, ranges, service, by_user };
}

// NoKey marks YouVersion unavailable even when the picker is closed. With the picker closed, the
// result is otherwise discarded.
Outcome listed(Scope scope, const std::expected<std::vector<Version>, Error>& result)
{
    Outcome outcome;
    if (!result && result.error().kind == Kind::NoKey)
        scope.state.available = false;
    if (!scope.state.picker)
        return outcome;
    if (result) {
        scope.state.picker = picker::Ready { *result };
    } else {
        base::log("[youversion] listing failed: {}", result.error().text());
        scope.state.picker = picker::Failed { message(result.error(), true) };
    }
    return outcome;
}

// The key is rebuilt from the job and must equal the one start_fetch stored, or the pending entry
// stays forever. A job without a service replaces any earlier session text with the same version
// and ranges. A job for a service asks for a save only if an entry was actually filled.
Outcome fetched(Scope scope, const YouVersionFetch& job,
                const std::expected<kelvra::bible::youversion::PassageText, Error>& result, const show::Now& now)
{
    Outcome outcome;
    const std::string translation = translation_id(job.version);
    const FetchKey key = fetch_key(job.service, translation, job.ranges);
    scope.state.pending.erase(key);
    if (result) {
        scope.state.backoff.erase(key);
        if (job.service) {
            if (store_fetched(scope, *job.service, job, *result, now))
                outcome.save_services.push_back(*job.service);
        } else {
            std::erase_if(scope.state.fetched, [&](const FetchedText& text) {
                return text.version.id == job.version.id && text.ranges == job.ranges;
            });
            scope.state.fetched.push_back({ job.version, job.ranges, *result });
        }
        refreshed(scope, outcome);
        return outcome;
    }

    const Error& error = result.error();
    if (error.kind == Kind::NoKey)
        scope.state.available = false;
    // The delay is capped at 2^40 seconds. The comparison keeps now + delay from overflowing
    // Instant.
    const auto delay = std::chrono::seconds(std::min<std::uint64_t>(retry_delay(error), 1ull << 40));
    const show::Instant until = now.instant > show::Instant::max() - delay ? now.instant : now.instant + delay;
    scope.state.backoff.insert_or_assign(key, until);
    base::log("[youversion] fetch for {} failed: {}", translation, error.text());
    // Automatic fetches fail quietly into backoff and the log. Only user requests raise a toast.
    if (job.by_user)
        outcome.toast = i18n::tf("youversion.fetch_failed", { { "reference", scope.bibles.title(translation, job.ranges) },
                                                               { "error", message(error, false) } });
    return outcome;
}

// Fills every entry in the service that has no text yet and has the same translation and the same
// ranges in the same order. Entries that already hold text are left alone. Returns false when the
// service no longer exists or nothing matched.
bool store_fetched(Scope scope, const model::ItemId& service_id, const YouVersionFetch& job, const Verses& verses,
                   const show::Now& now)
{
    const model::StoredScripture text = stored(job.version, verses, today(now));
    const std::string translation = translation_id(job.version);
    model::Service* service = scope.services.get_mut(service_id);
    if (!service)
        return false;
    bool stored_any = false;
    for (model::ServiceEntry& entry : service->entries) {
        auto* scripture = std::get_if<model::ServiceEntry::Scripture>(&entry.value);
        if (!scripture || scripture->text || scripture->translation != translation
            || !same_ranges(scripture->ranges, job.ranges))
            continue;
        scripture->text = text;
        stored_any = true;
    }
    return stored_any;
}

// Builds a stored text from verses Bibles already holds, so an entry can be filled without a
// network fetch. If any range cannot be listed, the whole attempt is given up.
std::optional<model::StoredScripture> stored_text(Scope scope, std::string_view translation,
                                                  const std::vector<RefRange>& ranges, model::Date date)
{
    const Version* version = version_for(scope.settings, translation);
    if (!version || !scope.bibles.is_remote(translation) || !scope.bibles.has_passage(translation, ranges))
        return std::nullopt;
    const kelvra::bible::Translation* held = scope.bibles.get(translation);
    if (!held)
        return std::nullopt;
    Verses verses;
    for (const RefRange& range : ranges) {
        const auto listed_verses = kelvra::bible::range_verses(*held, range);
        if (!listed_verses)
            return std::nullopt;
        for (const auto& [at, body] : *listed_verses)
            verses.push_back({ at, std::string(body) });
    }
    return stored(*version, verses, date);
}

// Rebuilds every remote translation from scratch. It starts with one per added version, then adds
// verses from texts stored in services and then from this session's fetched texts. A later source
// overwrites an earlier one's verse at the same reference. A pointer from translation_named is
// used only before the next push_back, because push_back may reallocate remote. held collects the
// passages that count as present.
void refresh_remote(Scope scope)
{
    std::vector<kelvra::bible::Translation> remote;
    std::set<bible::PassageId> held;
    // A stored text whose version is no longer added still gets a translation, built from the
    // metadata stored with the text.
    const auto translation_named = [&](const std::string& id) -> kelvra::bible::Translation* {
        const auto found = std::ranges::find(remote, id, &kelvra::bible::Translation::id);
        return found == remote.end() ? nullptr : &*found;
    };
    for (const Version& version : scope.settings.youversion)
        remote.push_back(version.translation());

    for (const model::Service& service : scope.services.list()) {
        for (const model::ServiceEntry& entry : service.entries) {
            const auto* scripture = std::get_if<model::ServiceEntry::Scripture>(&entry.value);
            if (!scripture || !scripture->text || !kelvra::bible::youversion::version_of(scripture->translation))
                continue;
            kelvra::bible::Translation* translation = translation_named(scripture->translation);
            if (!translation) {
                const model::StoredScripture& text = *scripture->text;
                remote.push_back(kelvra::bible::Translation::create(scripture->translation, text.name, text.abbrev,
                                                                    text.language));
                remote.back().copyright = text.copyright;
                translation = &remote.back();
            }
            for (auto& [at, body] : stored_verses(*scripture->text))
                translation->set_verse(at, std::move(body));
            held.insert(bible::passage_id(scripture->translation, bible::from_model(scripture->ranges)));
        }
    }
    for (const FetchedText& text : scope.state.fetched) {
        const std::string id = translation_id(text.version);
        kelvra::bible::Translation* translation = translation_named(id);
        if (!translation) {
            remote.push_back(text.version.translation());
            translation = &remote.back();
        }
        for (const auto& [at, body] : text.verses)
            translation->set_verse(at, body);
        held.insert(bible::passage_id(id, text.ranges));
    }
    scope.bibles.set_remote(std::move(remote), std::move(held));
}

std::optional<TextState> text_state(Scope scope, std::string_view translation, const std::vector<RefRange>& ranges)
{
    return text_state(scope.state, scope.bibles, translation, ranges);
}

// Returns nullopt when there is nothing to report: the translation is local, or the passage is
// held. A passage pending under any service's key counts as Fetching.
std::optional<TextState> text_state(const YouVersionState& state, const bible::Bibles& bibles,
                                    std::string_view translation, const std::vector<RefRange>& ranges)
{
    if (!bibles.is_remote(translation) || bibles.has_passage(translation, ranges))
        return std::nullopt;
    const bible::PassageId id = bible::passage_id(translation, ranges);
    const bool in_flight = std::ranges::any_of(state.pending, [&](const auto& entry) { return entry.second == id; });
    return in_flight ? TextState::Fetching : TextState::Missing;
}

// Meant to be called often. It always records the clock that start_fetch checks backoff against.
// Full work runs at most every 15 seconds, or right away when the open service changes.
Outcome periodic(Scope scope, const show::Now& now)
{
    Outcome outcome;
    YouVersionState& state = scope.state;
    state.clock = now.instant;
    const bool service_changed = state.last_service != scope.open_service;
    if (!service_changed && state.next_run && *state.next_run > now.instant)
        return outcome;
    state.next_run = now.instant + std::chrono::seconds(15);
    state.last_service = scope.open_service;

    const model::Date day = today(now);
    for (const model::Service& service : scope.services.list()) {
        // A first read-only pass checks for expired text, so get_mut is taken and a save queued
        // only for services that need the change.
        const bool has_expired = std::ranges::any_of(service.entries, [&](const model::ServiceEntry& entry) {
            const auto* scripture = std::get_if<model::ServiceEntry::Scripture>(&entry.value);
            return scripture && scripture->text && kelvra::bible::youversion::version_of(scripture->translation)
                && expired(service, *scripture->text, day);
        });
        if (!has_expired)
            continue;
        model::Service* changing = scope.services.get_mut(service.id);
        for (model::ServiceEntry& entry : changing->entries) {
            auto* scripture = std::get_if<model::ServiceEntry::Scripture>(&entry.value);
            if (scripture && scripture->text && kelvra::bible::youversion::version_of(scripture->translation)
                && expired(*changing, *scripture->text, day))
                scripture->text.reset();
        }
        outcome.save_services.push_back(service.id);
    }
    // After expired texts are cleared, the rebuild stops counting them as held unless
    // state.fetched still holds the same passage.
    refresh_remote(scope);

    struct Wanted {
        model::ItemId service;
        std::string translation;
        std::vector<RefRange> ranges;
    };
    // Wanted entries are copied out before any is filled, since store_fetched changes the services
    // that list() is walking over.
    std::vector<Wanted> wanted;
    for (const model::Service& service : scope.services.list()) {
        // A service is due when it is undated, dated today or later, or was just opened. This lets
        // old services be refilled on demand.
        const bool due = !service.date || *service.date >= day || (service_changed && scope.open_service == service.id);
        if (!due)
            continue;
        for (const model::ServiceEntry& entry : service.entries) {
            const auto* scripture = std::get_if<model::ServiceEntry::Scripture>(&entry.value);
            if (scripture && !scripture->text && kelvra::bible::youversion::version_of(scripture->translation))
                wanted.push_back({ service.id, scripture->translation, bible::from_model(scripture->ranges) });
        }
    }
    for (const Wanted& entry : wanted) {
        // stored_text succeeds only when version_for finds a version, so the dereference below is
        // never of null.
        if (std::optional<model::StoredScripture> text = stored_text(scope, entry.translation, entry.ranges, day)) {
            const Version* version = version_for(scope.settings, entry.translation);
            const YouVersionFetch job { *version, entry.ranges, entry.service, false };
            if (store_fetched(scope, entry.service, job, stored_verses(*text), now))
                outcome.save_services.push_back(entry.service);
            continue;
        }
        if (std::optional<YouVersionFetch> job = start_fetch(scope, entry.service, entry.translation, entry.ranges, false))
            outcome.fetches.push_back(std::move(*job));
    }
    return outcome;
}

// The status line appears whenever YouVersion is unavailable. The picker view is built only while
// the picker is open.
YouVersionView view(const YouVersionState& state, const LibrarySettings& settings)
{
    YouVersionView made;
    if (!state.available)
        made.status = text_of("youversion.status.no_key");
    if (!state.picker)
        return made;
    PickerView picker;
    if (std::holds_alternative<picker::Loading>(*state.picker)) {
        picker.loading = true;
    } else if (const auto* failed = std::get_if<picker::Failed>(&*state.picker)) {
        picker.message = failed->message;
        picker.no_key = !state.available;
    } else {
        const auto& ready = std::get<picker::Ready>(*state.picker);
        if (ready.versions.empty())
            picker.message = text_of("youversion.picker.none");
        for (const Version& version : ready.versions)
            picker.rows.push_back({ version, version.name(), version.abbrev(), language_label(version.language_tag),
                                    added_version(settings, version.id) != nullptr });
    }
    made.picker = std::move(picker);
    return made;
}

// Only the Fetching state sets the busy flag. A missing text shows either the not-fetched text or
// the no-key text.
PendingText pending_text(const YouVersionState& state, TextState text)
{
    if (text == TextState::Fetching)
        return { text_of("bible.youversion.fetching"), true };
    return { text_of(state.available ? "bible.youversion.not_fetched" : "bible.youversion.no_key"), false };
}

}
