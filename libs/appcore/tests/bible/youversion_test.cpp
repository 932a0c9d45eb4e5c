/*
 * Drives the YouVersion flow through free functions that share one Scope, which bundles the state,
 * library settings, Bible set, service list and open service id. The tests cover the version
 * picker, adding and removing versions, fetch jobs with back-off, the storing of fetched text into
 * services and the Bible set, and the expiry of stored text. start_fetch or periodic hands out
 * jobs; each test then feeds a job's result to fetched, whose Outcome says what to save, toast or
 * refocus. The UI language is fixed to English so message strings compare exactly.
 */
#include "kelvra/appcore/bible/youversion.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::youversion {
namespace {

using kelvra::bible::BookId;
using kelvra::bible::Position;
using Kind = Error::Kind;
using namespace std::chrono_literals;

// 16 December 2026, noon, UTC.
const show::Instant noon { std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + 12h };

// The zone is null; TodayFollowsTheZone expects today() to read the date in UTC in that case.
show::Now at(show::Instant instant)
{
    return show::Now { instant, nullptr };
}

// The abbreviation is "B" plus the id, so version(3) has the abbreviation "B3" and the translation
// id "youversion-3". Every version has the Bokmål tag that LanguageLabels expects in its first
// row.
Version version(std::uint32_t id, std::string title = "Bibel")
{
    Version made;
    made.id = id;
    made.abbreviation = "B" + std::to_string(id);
    made.title = std::move(title);
    made.language_tag = "nb-NO";
    return made;
}

std::vector<RefRange> john_3_16()
{
    return { RefRange { BookId::John, Position { 3, 16 }, Position { 3, 16 } } };
}

// Without text the entry is one that periodic wants to fill by a fetch; with text it is one that
// periodic may expire.
model::ServiceEntry scripture(std::string translation, std::optional<model::StoredScripture> text = std::nullopt)
{
    model::ServiceEntry::Scripture entry;
    entry.translation = std::move(translation);
    entry.ranges = bible::to_model(john_3_16());
    entry.text = std::move(text);
    return { entry };
}

// Each call generates a new id, so save_services can tell the services apart.
model::Service service(std::optional<model::Date> date, std::vector<model::ServiceEntry> entries)
{
    model::Service made;
    made.id = model::ItemId::generate();
    made.name = "Sunday";
    made.date = date;
    made.entries = std::move(entries);
    return made;
}

// Uses at() and std::get, so a wrong index or a non-scripture entry throws instead of reading past
// the list.
const model::ServiceEntry::Scripture& entry_of(const Items<model::Service>& services, std::size_t service,
                                               std::size_t entry = 0)
{
    return std::get<model::ServiceEntry::Scripture>(services.list().at(service).entries.at(entry).value);
}

// Holds every object Scope refers to. scope() builds a new Scope per call over the same members,
// so changes made through one call are seen by the next.
struct YouVersionTest : ::testing::Test {
    i18n::Lang language = i18n::current_language();
    YouVersionState state;
    LibrarySettings settings;
    bible::Bibles bibles;
    Items<model::Service> services;
    std::optional<model::ItemId> open;

    YouVersionTest()
    {
        // The language in force before the test is saved in the member initialiser and restored in
        // the destructor, so later tests do not inherit English.
        i18n::set_current_language(i18n::Lang::En);
        // Starts as though a key is present; tests set this to false to model a missing key.
        state.available = true;
    }
    ~YouVersionTest() override { i18n::set_current_language(language); }

    Scope scope() { return Scope { state, settings, bibles, services, open }; }
};

TEST_F(YouVersionTest, PickerStates)
{
    state.available = false;
    EXPECT_FALSE(open_picker(scope()).load_versions);
    YouVersionView shown = view(state, settings);
    EXPECT_EQ(shown.picker->message, "Kelvra has no YouVersion key.");
    EXPECT_TRUE(shown.picker->no_key);
    EXPECT_TRUE(shown.status);

    state.available = true;
    EXPECT_TRUE(open_picker(scope()).load_versions);
    EXPECT_TRUE(view(state, settings).picker->loading);
    // listed fills the rows only while the picker is open.
    listed(scope(), std::vector<Version> { version(1), version(2) });
    EXPECT_EQ(view(state, settings).picker->rows.size(), 2u);
    // Opening again clears the list and asks again.
    EXPECT_TRUE(open_picker(scope()).load_versions);
    EXPECT_TRUE(view(state, settings).picker->rows.empty());

    // An empty list and an offline error each turn into a message in place of rows.
    listed(scope(), std::vector<Version> {});
    EXPECT_EQ(view(state, settings).picker->message, "The key gives access to no Norwegian or English translations.");
    listed(scope(), std::unexpected(Error::offline("down")));
    EXPECT_EQ(view(state, settings).picker->message, "No network. Try again when this computer is online.");

    // After close_picker a late listing is dropped and no picker is shown, but a NoKey error still
    // turns the whole feature off.
    close_picker(scope());
    listed(scope(), std::vector<Version> { version(1) });
    EXPECT_FALSE(view(state, settings).picker);
    listed(scope(), std::unexpected(Error::of(Kind::NoKey)));
    EXPECT_FALSE(state.available);
    EXPECT_FALSE(state.picker);
}

TEST_F(YouVersionTest, LanguageLabels)
{
    EXPECT_EQ(language_label("nb-NO"), "Norwegian (Bokmål)");
    EXPECT_EQ(language_label("NNO"), "Norwegian (Nynorsk)");
    EXPECT_EQ(language_label("no_NO"), "Norwegian");
    EXPECT_EQ(language_label("eng"), "English");
    EXPECT_EQ(language_label("de"), "de");

    // Version 2 is already in the settings. The first listing comes before the picker opens and is
    // ignored. The second fills the rows, and added is set by matching ids against the settings.
    settings.youversion = { version(2) };
    listed(scope(), std::vector<Version> { version(1) });
    open_picker(scope());
    listed(scope(), std::vector<Version> { version(1), version(2) });
    const PickerView picker = *view(state, settings).picker;
    EXPECT_EQ(picker.rows[0].language, "Norwegian (Bokmål)");
    EXPECT_FALSE(picker.rows[0].added);
    EXPECT_TRUE(picker.rows[1].added);
}

TEST_F(YouVersionTest, AddingAndRemovingVersions)
{
    // Adding registers a remote translation under "youversion-" plus the id, asks for the settings
    // to be saved and toasts the title.
    const Outcome added = add_version(scope(), version(1));
    EXPECT_TRUE(added.save_settings);
    EXPECT_EQ(added.toast, "Added Bibel");
    EXPECT_TRUE(bibles.is_remote("youversion-1"));

    // Adding the same, unchanged version again changes nothing, so there is neither a save nor a
    // toast.
    const Outcome again = add_version(scope(), version(1));
    EXPECT_FALSE(again.save_settings);
    EXPECT_FALSE(again.toast);

    add_version(scope(), version(2));
    // A known id with a new title replaces the entry in place, so the count stays at two.
    add_version(scope(), version(1, "Renamed"));
    ASSERT_EQ(settings.youversion.size(), 2u);
    EXPECT_EQ(settings.youversion[0].title, "Renamed");

    // Removing unknown id 9 saves nothing; removing version 1 also clears a default_bible that
    // pointed to it and drops it from the set.
    settings.default_bible = "youversion-1";
    EXPECT_FALSE(remove_version(scope(), 9).save_settings);
    EXPECT_TRUE(remove_version(scope(), 1).save_settings);
    EXPECT_FALSE(settings.default_bible);
    EXPECT_FALSE(bibles.get("youversion-1"));
    EXPECT_TRUE(bibles.get("youversion-2"));
}

TEST_F(YouVersionTest, FetchKeys)
{
    settings.youversion = { version(1) };
    const model::ItemId first = model::ItemId::generate();
    const model::ItemId second = model::ItemId::generate();
    // The two service ids and the nullopt case make three distinct pending keys; the second
    // nullopt request for the same passage is refused, leaving three pending.
    EXPECT_TRUE(start_fetch(scope(), first, "youversion-1", john_3_16(), true));
    EXPECT_TRUE(start_fetch(scope(), second, "youversion-1", john_3_16(), true));
    EXPECT_TRUE(start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), true));
    EXPECT_FALSE(start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), true));
    EXPECT_EQ(state.pending.size(), 3u);

    // Refused are empty ranges, a version missing from the settings, a local translation, and any
    // request once the feature is unavailable.
    EXPECT_FALSE(start_fetch(scope(), std::nullopt, "youversion-1", {}, true));
    EXPECT_FALSE(start_fetch(scope(), std::nullopt, "youversion-7", john_3_16(), true));
    EXPECT_FALSE(start_fetch(scope(), std::nullopt, "web", john_3_16(), true));
    state.available = false;
    EXPECT_FALSE(start_fetch(scope(), model::ItemId::generate(), "youversion-1", john_3_16(), true));
}

TEST_F(YouVersionTest, BackOff)
{
    settings.youversion = { version(1) };
    // refresh_remote puts the versions from the settings into the Bible set, so the fetches below
    // have a remote translation to target.
    refresh_remote(scope());
    // Expected back-off per error: a rate limit waits its given seconds, with 0 raised to 1 and an
    // absent value becoming 60; offline and 503 wait 60; a 404, NotLicensed and unexpected errors
    // wait 21600 seconds, six hours.
    const struct {
        Error error;
        std::chrono::seconds delay;
    } cases[] = {
        { Error::rate_limited(0), 1s },
        { Error::rate_limited(30), 30s },
        { Error::rate_limited(std::nullopt), 60s },
        { Error::offline("down"), 60s },
        { Error::http_status(503), 60s },
        { Error::http_status(404), 21600s },
        { Error::of(Kind::NotLicensed), 21600s },
        { Error::unexpected("bad"), 21600s },
    };
    for (const auto& [error, delay] : cases) {
        // Fresh state per case, so a back-off from an earlier case cannot block this one.
        state = YouVersionState {};
        state.available = true;
        const auto job = start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), false);
        ASSERT_TRUE(job);
        const Outcome failed = fetched(scope(), *job, std::unexpected(error), at(noon));
        // A background job fails quietly but still leaves pending.
        EXPECT_FALSE(failed.toast);
        EXPECT_TRUE(state.pending.empty());
        // One second before the delay ends a background request is refused; at exactly the delay
        // it is accepted. pending is cleared first so the operator's job does not count as a
        // duplicate.
        state.clock = noon + delay - 1s;
        EXPECT_FALSE(start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), false)) << error.text();
        // The operator's own ask ignores the back-off.
        const auto asked = start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), true);
        ASSERT_TRUE(asked);
        state.pending.clear();
        state.clock = noon + delay;
        EXPECT_TRUE(start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), false)) << error.text();
    }
}

TEST_F(YouVersionTest, AFailureTheOperatorAskedForIsAToast)
{
    settings.youversion = { version(1) };
    refresh_remote(scope());
    const auto job = start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), true);
    const Outcome failed = fetched(scope(), *job, std::unexpected(Error::of(Kind::NoKey)), at(noon));
    // A job the operator asked for toasts the reference and abbreviation. NoKey also clears
    // available, so even operator requests are refused afterwards.
    EXPECT_EQ(failed.toast, "Could not fetch Joh 3,16 (B1): Kelvra has no YouVersion key.");
    EXPECT_FALSE(state.available);
    EXPECT_FALSE(start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), true));
}

TEST_F(YouVersionTest, FetchedTextsGoToTheServiceAndTheBibleSet)
{
    settings.youversion = { version(1) };
    // Three entries for the same passage across two services, the first dated and holding two of
    // them; periodic is expected to start two jobs.
    services.push(service(model::Date { 2026, 12, 20 }, { scripture("youversion-1"), scripture("youversion-1") }));
    services.push(service(std::nullopt, { scripture("youversion-1") }));
    const model::ItemId first = services.list()[0].id;

    Outcome run = periodic(scope(), at(noon));
    ASSERT_EQ(run.fetches.size(), 2u);
    EXPECT_EQ(text_state(scope(), "youversion-1", john_3_16()), TextState::Fetching);
    // Within the 15 seconds nothing more is due.
    EXPECT_TRUE(periodic(scope(), at(noon + 10s)).fetches.empty());

    // One result fills both entries of the first service, so only that service is saved. The
    // fetched date is the day of the noon instant, and the text also goes into the Bible set,
    // after which text_state reports nothing pending.
    const Outcome done = fetched(scope(), run.fetches[0], kelvra::bible::youversion::PassageText {
        { kelvra::bible::VerseRef { BookId::John, 3, 16 }, "For God so loved the world" } }, at(noon));
    EXPECT_EQ(done.save_services, std::vector { first });
    EXPECT_TRUE(done.refocus);
    EXPECT_TRUE(entry_of(services, 0, 0).text);
    EXPECT_TRUE(entry_of(services, 0, 1).text);
    EXPECT_EQ(entry_of(services, 0, 0).text->fetched, (model::Date { 2026, 12, 16 }));
    EXPECT_EQ(entry_of(services, 0, 0).text->verses[0].book, "John");
    EXPECT_TRUE(bibles.has_passage("youversion-1", john_3_16()));
    EXPECT_EQ(bibles.passage_text("youversion-1", john_3_16())->lines.at(0).text, "For God so loved the world");
    EXPECT_FALSE(text_state(scope(), "youversion-1", john_3_16()));

    // The other service takes the text the set holds now, without a fetch.
    state.pending.clear();
    // Clearing pending removes the second job, so at the 15-second mark periodic copies the text
    // from the set instead of fetching.
    run = periodic(scope(), at(noon + 15s));
    EXPECT_TRUE(run.fetches.empty());
    EXPECT_TRUE(entry_of(services, 1).text);
}

TEST_F(YouVersionTest, TextsForNoServiceStayInMemory)
{
    settings.youversion = { version(1) };
    // Before any fetch text_state is Missing, and pending_text turns that state into the offline
    // hint.
    add_version(scope(), version(1));
    refresh_remote(scope());
    EXPECT_EQ(text_state(scope(), "youversion-1", john_3_16()), TextState::Missing);
    EXPECT_EQ(pending_text(state, TextState::Missing).text,
              "The text has not been fetched from YouVersion yet. It will be as soon as this computer is online.");
    const auto job = start_fetch(scope(), std::nullopt, "youversion-1", john_3_16(), true);
    fetched(scope(), *job, kelvra::bible::youversion::PassageText {
        { kelvra::bible::VerseRef { BookId::John, 3, 16 }, "Text" } }, at(noon));
    EXPECT_EQ(state.fetched.size(), 1u);
    EXPECT_TRUE(bibles.has_passage("youversion-1", john_3_16()));
    const auto text = stored_text(scope(), "youversion-1", john_3_16(), model::Date { 2026, 12, 16 });
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "Bibel");
    EXPECT_EQ(text->copyright, "Bibel (B1)");
    // Removing the version also drops its fetched texts.
    remove_version(scope(), 1);
    EXPECT_TRUE(state.fetched.empty());
}

TEST_F(YouVersionTest, TextsExpire)
{
    const auto text_from = [](model::Date fetched) {
        model::StoredScripture text;
        text.name = "Bibel";
        text.verses = { { "John", 3, 16, "Text" } };
        text.fetched = fetched;
        return text;
    };
    const model::Date today_ { 2026, 12, 16 };
    const model::Date yesterday { 2026, 12, 15 };
    // Each case gives the service date, the fetch date and whether the remote entry's text should
    // survive periodic; for an undated service, text fetched eight days before the noon day is
    // dropped and seven days before is kept.
    const struct {
        std::optional<model::Date> service;
        model::Date fetched;
        bool kept;
    } cases[] = {
        { yesterday, yesterday, false },
        { yesterday, today_, true },
        { today_, model::Date { 2026, 11, 1 }, true },
        { std::nullopt, model::Date { 2026, 12, 8 }, false },
        { std::nullopt, model::Date { 2026, 12, 9 }, true },
    };
    for (const auto& [date, fetched_on, kept] : cases) {
        services = {};
        // The second entry uses the local "web" translation, which expiry leaves alone.
        services.push(service(date, { scripture("youversion-1", text_from(fetched_on)), scripture("web", text_from(fetched_on)) }));
        state = YouVersionState {};
        const Outcome run = periodic(scope(), at(noon));
        EXPECT_EQ(entry_of(services, 0, 0).text.has_value(), kept) << fetched_on.day;
        EXPECT_TRUE(entry_of(services, 0, 1).text); // not a remote translation
        // A dropped text marks its service to save; a kept one saves nothing.
        EXPECT_EQ(run.save_services.size(), kept ? 0u : 1u);
    }
}

TEST_F(YouVersionTest, StoredTextsRebuildRemoteTranslationsOfRemovedVersions)
{
    // The version is not in the settings, so refresh_remote rebuilds its translation from the
    // stored name, abbreviation and language; the verse with the unknown book "Nope" is skipped.
    model::StoredScripture text;
    text.name = "Gammel";
    text.abbrev = "G";
    text.language = "nb";
    text.verses = { { "John", 3, 16, "Tekst" }, { "Nope", 1, 1, "skipped" } };
    text.fetched = { 2026, 12, 16 };
    services.push(service(std::nullopt, { scripture("youversion-5", text) }));
    refresh_remote(scope());
    ASSERT_TRUE(bibles.get("youversion-5"));
    EXPECT_EQ(bibles.get("youversion-5")->name, "Gammel");
    EXPECT_TRUE(bibles.has_passage("youversion-5", john_3_16()));
    // No added version: nothing is fetched and no text is offered.
    EXPECT_FALSE(stored_text(scope(), "youversion-5", john_3_16(), text.fetched));
}

TEST(YouVersionStore, StoredRecord)
{
    Version v = version(3);
    v.copyright = "© Bibelselskapet";
    const auto text = stored(v, { { kelvra::bible::VerseRef { BookId::Ps, 23, 1 }, "Herren er min hyrde" } },
                             model::Date { 2026, 1, 2 });
    EXPECT_EQ(text.abbrev, "B3");
    EXPECT_EQ(text.language, "nb-NO");
    EXPECT_EQ(text.copyright, "© Bibelselskapet");
    EXPECT_EQ(text.verses, (std::vector<model::StoredVerse> { { "Ps", 23, 1, "Herren er min hyrde" } }));
}

TEST(YouVersionStore, TodayFollowsTheZone)
{
    // Half an hour before midnight UTC with a null zone still gives the same day, so a null zone
    // is read as UTC.
    const show::Instant late { std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + 23h + 30min };
    EXPECT_EQ(today(show::Now { late, nullptr }), (model::Date { 2026, 12, 16 }));
}

}
}
