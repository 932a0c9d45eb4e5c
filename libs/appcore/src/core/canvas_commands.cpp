// The arms that make designed slide sets (empty or from a template), open
// one on the canvas, choose its slide and selection, and pass edits and
// undo on to the canvas session.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/settings/setup.hpp"
#include "kelvra/appcore/slides/templates.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/overloaded.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Gathers the title of every stored presentation and hands them with base to numbered_title, so
// the new set's title is worked out against the titles already in use.
std::string new_title(const Items<model::Presentation>& presentations, std::string_view base)
{
    std::vector<std::string> titles;
    for (const model::Presentation& presentation : presentations.list())
        titles.push_back(presentation.title);
    return numbered_title(base, titles);
}

}

// Sets handled to true up front; only the catch-all arm at the end puts it back to false, which
// tells handle to pass the command on to the next group. Only the two create arms fill the
// returned effects, with the save of the new set.
Effects AppCore::handle_canvas(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    // Stores the new set, writes it at once and opens it on the canvas.
    const auto create = [&](model::Presentation presentation) {
        // The id is read before the presentation is moved into the store.
        const model::ItemId id = presentation.id;
        presentations.push(std::move(presentation));
        // The new set is saved at once rather than marked for autosave, and effects.saves is
        // assigned, which is enough because each call creates at most one set.
        effects.saves = save_now(SaveKey { SaveKey::Kind::Presentation, id }, now);
        // The focus carries no service entry, because the new set was not chosen from a row of the
        // running order.
        set_focus(Focus { std::nullopt, id });
        open_canvas(id);
    };
    std::visit(
        base::overloaded {
            [&](command::NewPresentation&) {
                const std::string base(i18n::t_in(i18n::current_language(), "canvas.untitled"));
                create(model::Presentation::create(new_title(presentations, base)));
            },
            [&](command::NewFromTemplate& from) {
                // Asks for the default theme and looks it up among the loaded themes; if it is not
                // there, the set falls back to one blank slide instead of the template slide.
                const model::ItemId theme_id = theme_or_default(std::nullopt);
                const auto theme = std::ranges::find(themes, theme_id, &model::Theme::id);
                // The template slide is given the date of the coming Sunday, counted from the
                // local date of now.
                const model::Date day = templates::coming_sunday(program::local_date(now));
                model::Presentation presentation
                    = model::Presentation::create(new_title(presentations, templates::text(from.what, "name")));
                // Either way the new set holds exactly one slide.
                presentation.slides = { theme != themes.end() ? templates::slide(from.what, *theme, day)
                                                              : model::CanvasSlide::blank() };
                create(std::move(presentation));
            },
            [&](command::OpenCanvas& open) {
                // Ids that are not a stored presentation are ignored, so no canvas opens on a
                // missing set.
                if (!presentations.contains(open.item))
                    return;
                // The focus is replaced only when it is on another item, so an existing focus on
                // this set keeps its service entry.
                if (!focus || focus->item != open.item)
                    set_focus(Focus { std::nullopt, open.item });
                open_canvas(open.item);
            },
            [&](command::CanvasSlide& choose) {
                if (!canvas_session)
                    return;
                const model::Presentation* presentation = presentations.get(canvas_session->presentation);
                // A slide index past the end, or the slide already shown, changes nothing and does
                // not seal the history; with 4 slides, choosing 4 is ignored.
                if (!presentation || choose.slide >= presentation->slides.size() || choose.slide == canvas_session->slide)
                    return;
                canvas_session->slide = choose.slide;
                // The selection belonged to the previous slide, so it is cleared, and the history
                // is sealed at the switch.
                canvas_session->selection.clear();
                canvas_session->history.seal();
            },
            [&](command::CanvasSelect& select) {
                if (!canvas_session)
                    return;
                // The history is sealed only when the selection actually differs; choosing the
                // same selection again leaves it as it is.
                if (select.selection != canvas_session->selection)
                    canvas_session->history.seal();
                canvas_session->selection = std::move(select.selection);
            },
            [&](command::CanvasEdit& edit) { canvas_edit(edit.edit, now); },
            [&](command::CanvasUndo&) { canvas_history(true, now); },
            [&](command::CanvasRedo&) { canvas_history(false, now); },
            [&](command::CanvasSeal&) {
                if (canvas_session)
                    canvas_session->history.seal();
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
