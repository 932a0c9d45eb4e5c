/*
 * Builds the specs that describe each rendered picture: an audience state with fields cleared that
 * should not tell pictures apart, a shared theme, and their hashes combined into one key.
 * for_slides_reusing normalises each state and takes its hash from the previous list when an equal
 * state sits at the same index or one away. Otherwise it serialises the state to wire bytes and
 * hashes them. with_lines and with_canvas copy a spec with changed slide content and rehash it.
 * PictureKeyHash combines a spec key with a pixel size for hash containers.
 */
#include "kelvra/appcore/slides/slide_images.hpp"

#include "kelvra/base/json_write.hpp"
#include "kelvra/base/siphash.hpp"
#include "kelvra/ipc/state_wire.hpp"

namespace kelvra::appcore {
namespace {

// The transparent flag is part of the key, so the same theme and state pictured both ways get two
// keys.
std::uint64_t spec_key(std::uint64_t theme_hash, std::uint64_t audience_hash, bool transparent)
{
    base::SipHasher hasher;
    hasher.u64(theme_hash);
    hasher.u64(audience_hash);
    hasher.u8(transparent);
    return hasher.finish();
}

// The hash of the previous spec at `at` when it is a full picture of the
// same state.
std::optional<std::uint64_t> reusable(std::span<const PictureSpec> previous, std::ptrdiff_t at,
    const show::AudienceState& state)
{
    // Positions out of range, such as one before the first slide or one past the last, simply find
    // nothing.
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(previous.size()))
        return std::nullopt;
    const PictureSpec& spec = previous[static_cast<std::size_t>(at)];
    // A transparent spec is never reused, because its hash would describe a different picture from
    // the full one asked for.
    if (spec.transparent || spec.state != state)
        return std::nullopt;
    return spec.audience_hash;
}

}

// Resetting these fields makes states that differ only in them compare and hash equal, so they
// share one picture.
show::AudienceState normalised(show::AudienceState state)
{
    state.message.reset();
    state.override_.reset();
    state.countdown.reset();
    state.background_suppressed = false;
    if (!state.slide)
        return state;
    auto& slide = *state.slide;
    slide.notes.reset();
    slide.section.reset();
    if (slide.kind.kind != show::SlideKind::Case::Scripture)
        slide.label.reset();
    if (slide.stage_only) {
        // Pictured on dark grey and without copyright.
        slide.stage_only = false;
        state.background = show::BackgroundRef::solid({ 26, 26, 26, 255 });
        state.copyright.reset();
    }
    return state;
}

std::uint64_t hash_audience(const show::AudienceState& state)
{
    // The writer is kept per thread so its buffer is reused. It must be cleared first because it
    // still holds the previous call's bytes.
    thread_local ipc::WireWriter scratch;
    scratch.clear();
    ipc::write_audience_state(scratch, state);
    base::SipHasher hasher;
    hasher.slice(scratch.bytes());
    return hasher.finish();
}

std::uint64_t hash_theme(const model::Theme& theme)
{
    base::SipHasher hasher;
    // A theme that cannot be written as JSON is hashed by its error message instead.
    if (const auto text = json::write_text(theme, json::Layout::Compact))
        hasher.slice(*text);
    else
        hasher.str(text.error().message);
    return hasher.finish();
}

PictureSpec PictureSpec::with_hashes(show::AudienceState state, std::shared_ptr<const model::Theme> theme,
    std::uint64_t theme_hash, std::uint64_t audience_hash, bool transparent)
{
    return { std::move(state), std::move(theme), spec_key(theme_hash, audience_hash, transparent), theme_hash,
        audience_hash, transparent };
}

std::vector<PictureSpec> PictureSpec::for_slides_reusing(std::span<const show::AudienceState> states,
    const model::Theme& theme, std::span<const PictureSpec> previous)
{
    std::shared_ptr<const model::Theme> shared;
    std::uint64_t theme_hash = 0;
    // When the theme equals the one in the previous specs, that theme object and its hash are
    // reused, so it is neither copied nor rehashed. Only the front is checked because every spec
    // built here shares one theme.
    if (!previous.empty() && previous.front().theme && *previous.front().theme == theme) {
        shared = previous.front().theme;
        theme_hash = previous.front().theme_hash;
    } else {
        shared = std::make_shared<const model::Theme>(theme);
        theme_hash = hash_theme(theme);
    }

    std::vector<PictureSpec> specs;
    specs.reserve(states.size());
    for (std::size_t k = 0; k < states.size(); ++k) {
        show::AudienceState state = normalised(states[k]);
        const auto at = static_cast<std::ptrdiff_t>(k);
        // The neighbours too, so that one slide inserted or removed does not
        // make every later slide be hashed again.
        std::optional<std::uint64_t> audience_hash = reusable(previous, at, state);
        if (!audience_hash)
            audience_hash = reusable(previous, at - 1, state);
        if (!audience_hash)
            audience_hash = reusable(previous, at + 1, state);
        if (!audience_hash)
            audience_hash = hash_audience(state);
        // Specs built here are always non-transparent.
        specs.push_back(with_hashes(std::move(state), shared, theme_hash, *audience_hash, false));
    }
    return specs;
}

PictureSpec PictureSpec::with_lines(std::vector<std::string> lines) const
{
    // Without a slide, the lines are ignored and only the hash is recomputed.
    show::AudienceState changed = state;
    if (changed.slide)
        changed.slide->lines = std::move(lines);
    const std::uint64_t hash = hash_audience(changed);
    return with_hashes(std::move(changed), theme, theme_hash, hash, transparent);
}

std::optional<PictureSpec> PictureSpec::with_canvas(const model::CanvasSlide& slide) const
{
    // Only canvas slides can take a canvas design; any other spec gives nullopt.
    if (!state.slide || state.slide->kind.kind != show::SlideKind::Case::Canvas)
        return std::nullopt;
    show::AudienceState changed = state;
    changed.slide->lines = slide.text_lines();
    changed.slide->kind = show::SlideKind::designed(slide);
    const std::uint64_t hash = hash_audience(changed);
    return with_hashes(std::move(changed), theme, theme_hash, hash, transparent);
}

std::size_t PictureKeyHash::operator()(const PictureKey& key) const
{
    base::SipHasher hasher;
    hasher.u64(key.spec);
    hasher.u32(key.width);
    hasher.u32(key.height);
    return hasher.finish();
}

}
