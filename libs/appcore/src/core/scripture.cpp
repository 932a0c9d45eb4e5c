// Bible passages in the core: focusing one under its passage id, its slides
// in the scripture look as the show's cue list, adding one to the open
// service, and the passage's part of the view.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/scripture_look.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"

#include <algorithm>

namespace kelvra::appcore {

// Returns the passage only while its id is the focused item; scripture_focus can still hold an
// earlier passage after focus moves on, so callers go through this check.
const ScriptureFocus* AppCore::focused_scripture() const
{
    if (!focus || !scripture_focus || scripture_focus->id != focus->item)
        return nullptr;
    return &*scripture_focus;
}

void AppCore::focus_scripture(std::string translation, std::vector<kelvra::bible::RefRange> ranges,
                              std::optional<std::size_t> entry, Effects& effects)
{
    if (ranges.empty())
        return;
    std::string title = bibles.title(translation, ranges);
    const model::ItemId id = bible::passage_item(translation, ranges);
    // A fetch is queued only when the passage text is not on hand. The open service is passed only
    // when focusing from a service entry.
    if (!bibles.has_passage(translation, ranges)) {
        const std::optional<model::ItemId> service = entry ? open_service : std::nullopt;
        if (std::optional<youversion::YouVersionFetch> fetch = youversion_fetch(service, translation, ranges, true))
            effects.fetches.push_back(std::move(*fetch));
    }
    // Starts with no slides and no error.
    scripture_focus = ScriptureFocus { id, std::move(translation), std::move(ranges), std::move(title), {}, std::nullopt };
    set_focus(Focus { entry, id });

    // The error was just reset, so the only error this can see is one left by set_focus. No toast
    // is raised while youversion_text_state reports a state for the passage.
    const ScriptureFocus* shown = focused_scripture();
    if (!shown || !shown->error || youversion_text_state(shown->translation, shown->ranges))
        return;
    effects.toast = Toast::from(i18n::tf("toast.scripture_failed", { { "reference", shown->title }, { "error", *shown->error } }));
}

Effects AppCore::add_scripture(std::string translation, std::vector<kelvra::bible::RefRange> ranges, const show::Now& now)
{
    Effects effects;
    if (ranges.empty())
        return effects;
    // Creates a service first when none is open, so the entry has a service to go into.
    if (!open_service_record())
        effects.merge(new_service({}, std::nullopt, now));
    const std::string title = bibles.title(translation, ranges);
    // The stored text is looked up for today's date. When none is found, a fetch is queued, and
    // the entry is still added with its text absent.
    std::optional<model::StoredScripture> text = stored_text(translation, ranges, youversion::today(now));
    if (!text) {
        if (std::optional<youversion::YouVersionFetch> fetch = youversion_fetch(open_service, translation, ranges, true))
            effects.fetches.push_back(std::move(*fetch));
    }
    add_entry(now, model::ServiceEntry { model::ScriptureEntry { std::move(translation), bible::to_model(ranges),
                                                                 std::move(text), {} } });
    effects.toast = Toast::from(i18n::tf("toast.scripture_added", { { "reference", title } }));
    return effects;
}

// Returns false only when no passage is focused; true means a passage is focused, even when no
// theme lets slides be built.
bool AppCore::refocus_scripture()
{
    if (!focused_scripture())
        return false;
    ScriptureFocus& passage = *scripture_focus;
    const model::Theme* look = scripture_look(themes, library_settings);
    // Without a theme no slides can be built: the cue list stays as it was.
    if (!look)
        return true;
    // Slides use the look and the verse_numbers setting. On failure, the slides are cleared and
    // the error kept, and the cue list is still set, with no slides.
    auto slides = bibles.slides(passage.translation, passage.ranges, *look, library_settings.verse_numbers);
    if (slides) {
        passage.slides = std::move(*slides);
        passage.error.reset();
    } else {
        base::log("[bible] cannot show {}: {}", passage.title, slides.error());
        passage.slides.clear();
        passage.error = slides.error();
    }
    show::CueList cues;
    cues.slides = passage.slides;
    cues.copyright = bibles.remote_copyright(passage.translation);
    cues.title = passage.title;
    cues.item = passage.id;
    cues.theme = look->id;
    show.set_cues(std::move(cues));
    return true;
}

// Sets focused_passage in every case. The title and id are set only when no other focused title is
// already there; pending text is set only when youversion_text_state reports a state.
void AppCore::view_passage(ViewState& next)
{
    const ScriptureFocus* passage = focused_scripture();
    next.focused_passage = passage != nullptr;
    if (!passage)
        return;
    if (!next.focused_title) {
        next.focused_title = passage->title;
        next.focused_id = passage->id;
    }
    if (const std::optional<youversion::TextState> state = youversion_text_state(passage->translation, passage->ranges))
        next.pending_text = youversion::pending_text(youversion_state, *state);
}

}
