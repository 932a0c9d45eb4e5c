/*
 * Tests how audience states become picture specs, whose keys name the rendered image, and the
 * queueing around those pictures. A key ignores what the picture does not show, and states are
 * normalised before hashing. When a slide list is rebuilt, the previous specs lend their audience
 * hashes to equal states, so only new slides are hashed. Keys made per size index a cache of
 * pending and delivered pictures. Around that cache, strip_order, superseded and still_to_request
 * decide what is drawn first, what is dropped and what is asked for.
 */
#include "kelvra/appcore/slides/slide_images.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

show::AudienceState lyric(std::vector<std::string> lines)
{
    show::AudienceState state;
    state.slide = show::SlideContent {};
    state.slide->lines = std::move(lines);
    state.theme = model::ItemId { { 4 } };
    state.copyright = "Public domain";
    return state;
}

model::Theme theme()
{
    model::Theme t;
    t.id = model::ItemId { { 4 } };
    t.name = "Dusk";
    t.safe_area_pct = 5;
    return t;
}

// Builds one spec with no previous specs to reuse, so the key is computed from scratch.
std::uint64_t key_of(const show::AudienceState& state)
{
    const show::AudienceState states[] = { state };
    return PictureSpec::for_slides_reusing(states, theme(), {}).front().key;
}

TEST(PictureSpec, WhatAPictureDoesNotShowDoesNotChangeItsKey)
{
    const auto plain = lyric({ "Holy, holy, holy" });
    auto noted = plain;
    noted.slide->notes = "slow";
    noted.slide->section = model::SectionId { { 1 } };
    noted.slide->label = "Verse 1";
    noted.message = "Car on the lawn";
    noted.countdown = show::Countdown { 5000, "Church" };
    noted.background_suppressed = true;
    noted.override_ = show::Override::Black;
    // Notes, section, a lyric's label, message, countdown, background suppression and override do
    // not reach the picture, so the keys match.
    EXPECT_EQ(key_of(plain), key_of(noted));

    auto verse = plain;
    verse.slide->kind = show::SlideKind::scripture();
    // Turning the slide into scripture changes what is drawn, and so it changes the key.
    EXPECT_NE(key_of(plain), key_of(verse));
    auto referenced = verse;
    referenced.slide->label = "John 3:16";
    EXPECT_NE(key_of(verse), key_of(referenced)) << "a scripture slide shows its reference";
}

TEST(PictureSpec, StageOnlySlidesArePicturedOnDarkGreyWithoutCopyright)
{
    auto state = lyric({ "Band only" });
    state.slide->stage_only = true;
    const auto shown = normalised(state);
    EXPECT_EQ(shown.background, show::BackgroundRef::solid({ 26, 26, 26, 255 }));
    EXPECT_EQ(shown.copyright, std::nullopt);
    EXPECT_FALSE(shown.slide->stage_only);
    EXPECT_EQ(shown.slide->lines, state.slide->lines);
}

TEST(PictureSpec, InsertingASlideAtTheFrontReusesTheNeighboursHashes)
{
    std::vector<show::AudienceState> states;
    for (int i = 0; i < 5; ++i)
        states.push_back(lyric({ "line " + std::to_string(i) }));
    auto previous = PictureSpec::for_slides_reusing(states, theme(), {});
    // Marked hashes show which ones were taken over rather than computed.
    for (std::size_t i = 0; i < previous.size(); ++i) {
        // Replaces each previous hash with 1000 plus its index and marks the spec as not
        // transparent, so a reused hash can be told apart from a computed one.
        previous[i] = PictureSpec::with_hashes(previous[i].state, previous[i].theme, previous[i].theme_hash,
            1000 + i, false);
    }
    states.insert(states.begin(), lyric({ "new first" }));
    const auto specs = PictureSpec::for_slides_reusing(states, theme(), previous);
    ASSERT_EQ(specs.size(), 6u);
    // The inserted slide has no equal predecessor, so its hash is computed from its normalised
    // state.
    EXPECT_EQ(specs[0].audience_hash, hash_audience(normalised(states[0])));
    for (std::size_t i = 1; i < specs.size(); ++i)
        EXPECT_EQ(specs[i].audience_hash, 1000 + i - 1) << i;
    EXPECT_EQ(specs[1].theme.get(), previous[0].theme.get()) << "an equal theme is shared";
}

TEST(PictureSpec, TransparentSpecsAreNeverASourceOfHashes)
{
    const std::vector states = { lyric({ "a" }) };
    auto fresh = PictureSpec::for_slides_reusing(states, theme(), {});
    // A previous spec flagged transparent offers hash 7 for the very same state, but it is ignored
    // and the fresh hash is kept.
    const std::vector previous = { PictureSpec::with_hashes(fresh[0].state, fresh[0].theme, fresh[0].theme_hash, 7,
        true) };
    const auto specs = PictureSpec::for_slides_reusing(states, theme(), previous);
    EXPECT_EQ(specs[0].audience_hash, fresh[0].audience_hash);
}

TEST(PictureSpec, ThemeHashesFollowTheSerialisedTheme)
{
    const model::Theme a = theme();
    const model::Theme b = theme();
    EXPECT_EQ(hash_theme(a), hash_theme(b));
    model::Theme renamed = theme();
    renamed.name = "Dawn";
    EXPECT_NE(hash_theme(a), hash_theme(renamed));
}

TEST(PictureSpec, TypedLinesAndCanvasPreviews)
{
    const std::vector states = { lyric({ "a" }) };
    const auto spec = PictureSpec::for_slides_reusing(states, theme(), {}).front();
    const auto typed = spec.with_lines({ "b" });
    // Typed lines give a new key that depends only on the lines. The same lines twice give one
    // key, and the spec's own lines give back its key.
    EXPECT_NE(typed.key, spec.key);
    EXPECT_EQ(typed.key, spec.with_lines({ "b" }).key);
    EXPECT_EQ(spec.with_lines({ "a" }).key, spec.key);
    EXPECT_EQ(spec.with_canvas(model::CanvasSlide {}), std::nullopt);

    auto designed = lyric({});
    designed.slide->kind = show::SlideKind::designed(model::CanvasSlide {});
    const std::vector canvas_states = { designed };
    const auto canvas = PictureSpec::for_slides_reusing(canvas_states, theme(), {}).front();
    model::CanvasSlide other;
    other.id = model::CanvasId { { 3 } };
    // On a designed slide the new canvas replaces the old one in the state, and the key changes
    // with it.
    const auto changed = canvas.with_canvas(other);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->key, canvas.key);
    EXPECT_EQ(changed->state.slide->kind.canvas, other);
}

TEST(PictureKey, TheSameSpecAtTwoSizesIsTwoPictures)
{
    const PictureKey small { 9, 320, 180 };
    const PictureKey large { 9, 640, 360 };
    EXPECT_NE(small, large);
    // The same first field at two sizes gives two keys with two different hashes, so each size is
    // cached on its own.
    EXPECT_NE(PictureKeyHash {}(small), PictureKeyHash {}(large));
}

TEST(StripOrder, VisibleFirstThenWideningRings)
{
    // Visible indices come first in their given order, with repeats and those at or past count
    // dropped. Then rings widen around them, or around current, nearer and lower first: current 3
    // of 6 gives 3, 2, 4, 1, 5, 0. With neither, or with current past the end, the order is plain.
    const struct {
        std::size_t count;
        std::vector<std::size_t> visible;
        std::optional<std::size_t> current;
        std::vector<std::size_t> order;
    } cases[] = {
        { 6, {}, std::nullopt, { 0, 1, 2, 3, 4, 5 } },
        { 6, {}, 3, { 3, 2, 4, 1, 5, 0 } },
        { 6, { 2, 3, 3, 9 }, std::nullopt, { 2, 3, 1, 4, 0, 5 } },
        { 0, { 1 }, 0, {} },
        { 3, {}, 7, { 0, 1, 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip_order(c.count, c.visible, c.current), c.order) << c.count;
}

TEST(Superseded, DropsTheOldestAndReportsOnlyUnwantedKeys)
{
    const PictureKey a { 1, 10, 10 }, b { 2, 10, 10 }, c { 3, 10, 10 }, d { 4, 10, 10 };
    std::deque<PictureKey> short_queue = { a, b };
    // A queue no longer than the limit is left alone and drops nothing.
    EXPECT_TRUE(superseded(short_queue, {}, 3).empty());
    EXPECT_EQ(short_queue.size(), 2u);

    std::deque<PictureKey> queue = { a, b, c, a, d, b };
    // Keeping the newest three leaves a, d, b. Of the older a, b, c, the keys a and b are still
    // queued and c is wanted, so no key is reported.
    const auto dropped = superseded(queue, { c }, 3);
    EXPECT_EQ(dropped, (std::vector<PictureKey> {})) << "a queued again, c wanted, b queued again";
    EXPECT_EQ(queue, (std::deque<PictureKey> { a, d, b }));
    // Keeping one leaves b; the dropped a and d are reported because neither is queued or wanted.
    const auto more = superseded(queue, {}, 1);
    EXPECT_EQ(more, (std::vector<PictureKey> { a, d }));
}

TEST(PictureCache, RemovingReturnsThePictureAndLowersTheTotal)
{
    PictureCache<std::string> cache;
    const PictureKey pending { 1, 1, 1 }, filled { 2, 1, 1 };
    cache.request(pending);
    cache.request(filled);
    cache.deliver(filled, "picture", 400);
    EXPECT_EQ(cache.bytes(), 400u);
    // A pending slot holds no picture, so removing it returns nothing and leaves the 400-byte
    // total.
    EXPECT_EQ(cache.remove(pending), std::nullopt);
    EXPECT_EQ(cache.bytes(), 400u);
    EXPECT_EQ(cache.remove(filled), "picture");
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.remove(filled), std::nullopt);
}

TEST(PictureCache, OnlyKeysWithoutASlotAreRequestedOnce)
{
    PictureCache<int> cache;
    const PictureKey a { 1, 1, 1 }, b { 2, 1, 1 }, c { 3, 1, 1 }, d { 4, 1, 1 };
    cache.request(b);
    const PictureKey wanted[] = { a, b, c, a, d, c };
    // b already has a slot, repeated keys are asked for once, and the key given second, here d, is
    // left out. With no such key, d is asked for too.
    EXPECT_EQ(still_to_request(wanted, d, cache), (std::vector<PictureKey> { a, c }));
    EXPECT_EQ(still_to_request(wanted, std::nullopt, cache), (std::vector<PictureKey> { a, c, d }));
}

}
}

namespace kelvra::appcore {
namespace {

std::vector<PictureSpec> samples_of(const model::Theme& theme, model::Date date)
{
    return theme_samples(theme, { "Amazing grace", "How sweet the sound" }, "Public domain",
        "For God so loved the world", "John 3:16", date);
}

TEST(ThemeSamples, ALyricAScriptureAndATemplateSlideWithStableKeys)
{
    const model::Theme dusk = theme();
    const model::Date sunday { 2026, 12, 20 };
    const auto samples = samples_of(dusk, sunday);
    ASSERT_EQ(samples.size(), 3u);
    const auto again = samples_of(dusk, sunday);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(samples[n].key, again[n].key) << n;
        EXPECT_EQ(samples[n].state.theme, dusk.id) << n;
        EXPECT_FALSE(samples[n].transparent) << n;
    }
    EXPECT_EQ(samples[0].state.copyright, "Public domain");
    EXPECT_EQ(samples[0].state.slide->lines, (std::vector<std::string> { "Amazing grace", "How sweet the sound" }));
    EXPECT_EQ(samples[1].state.slide->kind, show::SlideKind::scripture());
    EXPECT_EQ(samples[1].state.slide->label, "John 3:16");
    EXPECT_EQ(samples[1].state.copyright, std::nullopt);

    const show::SlideKind& kind = samples[2].state.slide->kind;
    ASSERT_EQ(kind.kind, show::SlideKind::Case::Canvas);
    model::CanvasId first;
    // The template's canvas id is zero except for a last byte of 1, and its elements follow with
    // 2, 3 and so on. The ids, and the keys with them, therefore do not change between calls.
    first.bytes[15] = 1;
    EXPECT_EQ(kind.canvas.id, first);
    for (std::size_t index = 0; index < kind.canvas.elements.size(); ++index)
        EXPECT_EQ(kind.canvas.elements[index].id.bytes[15], index + 2) << index;
    EXPECT_EQ(samples[2].state.slide->lines, kind.canvas.text_lines());

    // A week later gives a different template key, because the date is drawn.
    EXPECT_NE(samples_of(dusk, { 2026, 12, 27 })[2].key, samples[2].key) << "the template shows the date";
}

}
}
