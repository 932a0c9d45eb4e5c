// The slide stage (the picture of the selected slide under the typing
// overlay, and its floating toolbar) and the look half of the properties
// panel.

#include "views/song_editor/song_editor.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "window/kit/icons.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "views/song_editor/editor_parts.hpp"
#include "views/song_editor/editor_widgets.hpp"
#include "kelvra/base/lines.hpp"
#include "views/song_editor/slide_canvas.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kelvra::views::song_editor {

using appcore::command::SetSongStyle;

namespace {

// Builds a bare container with a horizontal or vertical box layout, no margins and the given
// spacing; callers reach the layout through `widget->layout()` and cast it back when they need
// stretches or alignment.
QWidget* box(bool horizontal, int gap, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    // The cast gives both branches of the conditional the shared `QBoxLayout` type; each layout is
    // installed on the widget it is constructed with.
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(widget)) : new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    return widget;
}

// Draws a thin rule as a card filled with the border colour. The defaults give the 1 x 18 vertical
// separator used between toolbar groups.
QWidget* divider(const theme::Palette& palette, QWidget* parent, int width = 1, int height = 18)
{
    auto* line = new Card(parent);
    line->sync(palette.border, std::nullopt, 0);
    line->setFixedSize(width, height);
    return line;
}

}

// Builds a new toolbar widget from the editor view on each call. It holds a header with the
// selected slide's section chip and position, the three alignment buttons, the shadow toggle and
// the stage-only toggle, plus a fit badge when the slide has fitted lines. Each button dispatches
// a whole `SongStyle` or a command through `OperatorCalls` rather than changing the editor itself.
// `narrow` drops the counter and the button labels. The bar has no parent, and `sync_canvas` puts
// it into the floating slot.
QWidget* SongEditor::floating_toolbar(const appcore::EditorView& editor, const theme::Palette& palette, bool narrow)
{
    auto* bar = new Card(nullptr);
    bar->setObjectName(QStringLiteral("lys-toolbar"));
    bar->sync(palette.surface, palette.border, 10);
    bar->setFixedHeight(38);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    // `selected_slide_` can be past the end of the slides, for example in an empty song. `slide`
    // is then null, and every later use checks it.
    const appcore::EditorSlide* slide
        = selected_slide_ < editor.slides.size() ? &editor.slides[selected_slide_] : nullptr;

    auto* header = box(true, 6, bar);
    header->layout()->setContentsMargins(4, 0, 4, 0);
    if (slide) {
        const Pill chip = label_chip(qt(slide->source.label), palette.text.faded(0.08f), palette.text, 12);
        add(header, pill_widget(chip, header));
    }
    if (!narrow) {
        // Counting at least one slide keeps an empty song from showing a count of 0. The shown
        // number is `selected_slide_ + 1`, so index 2 of 5 slides reads 3 of 5.
        const std::size_t count = std::max<std::size_t>(editor.slides.size(), 1);
        QLabel* counter = text_label(qt(appcore::i18n::tf("editor.slide_n_of",
                                    { { "n", std::to_string(selected_slide_ + 1) }, { "count", std::to_string(count) } })),
            12, 400, palette.text, header);
        counter->setObjectName(QStringLiteral("lys-counter"));
        add(header, counter);
    }
    line->addWidget(header);
    line->addWidget(divider(palette, bar));

    // The click handlers capture a pointer to `calls_` and copies of the song id and style, not
    // the editor view itself.
    OperatorCalls* calls = &calls_;
    const model::ItemId song = editor.id;
    const model::SongStyle style = editor.style;
    // Each click dispatches a full `SongStyle`: the song's current style with one field changed,
    // so the other overrides keep their values.
    const auto send_style = [calls, song](model::SongStyle next) { calls->dispatch(SetSongStyle { song, next }); };
    struct AlignButton {
        model::Align align;
        const char* key;
        const char* glyph;
    };
    // Each alignment pill is lit when the effective look's alignment matches its own. Its text is
    // replaced by a glyph, and the translated key is kept as its accessible name.
    for (const AlignButton& button : { AlignButton { model::Align::Left, "editor.style.align_left", "⯇" },
             AlignButton { model::Align::Center, "editor.style.align_center", "≡" },
             AlignButton { model::Align::Right, "editor.style.align_right", "⯈" } }) {
        Pill pill = toolbar_button(QString::fromLatin1(button.key), editor.look.align == button.align,
            tr_key(button.key), palette);
        pill.text = QString::fromUtf8(button.glyph);
        pill.accessible_name = tr_key(button.key);
        model::SongStyle next = style;
        next.align = button.align;
        pill.on_click = [send_style, next] { send_style(next); };
        line->addWidget(pill_widget(pill, bar));
    }
    line->addWidget(divider(palette, bar));

    Pill shadow = toolbar_button(QStringLiteral("lys-shadow"), editor.look.shadow, tr_key("editor.style.shadow"), palette);
    shadow.text = narrow ? QStringLiteral("T") : QStringLiteral("T  ") + tr_key("editor.style.shadow");
    // The toggle is derived from the effective look, not from the song's own style. If the look
    // shows a shadow, the first click sets `shadow` to false in the song's style, whatever the
    // style held before.
    model::SongStyle toggled = style;
    toggled.shadow = !editor.look.shadow;
    shadow.on_click = [send_style, toggled] { send_style(toggled); };
    line->addWidget(pill_widget(shadow, bar));

    // With no selected slide the toggle shows as off and `section` stays empty, so a click
    // dispatches nothing.
    const bool stage_only = slide && slide->stage_only;
    Pill hide = toolbar_button(QStringLiteral("lys-stage-only"), stage_only, tr_key("editor.stage_only_hint"), palette);
    hide.icon = Icon::EyeSlash;
    hide.icon_size = 13;
    hide.icon_colour = stage_only ? palette.warning : palette.text;
    if (!narrow)
        hide.text = tr_key("editor.stage_only");
    std::optional<model::SectionId> section;
    if (slide)
        section = slide->source.section;
    // Sends the opposite of the state seen when the bar was built, and applies it to the whole
    // section the slide came from.
    hide.on_click = [calls, song, section, stage_only] {
        if (section)
            calls->dispatch(appcore::command::SetSectionStageOnly { song, *section, !stage_only });
    };
    line->addWidget(pill_widget(hide, bar));

    // The badge and its divider appear only when the slide has fitted lines; an empty slide gets
    // neither.
    if (slide && !slide->fit.lines.empty()) {
        line->addWidget(divider(palette, bar));
        const std::string size = points(slide->fit.size_pt);
        Pill badge;
        badge.id = QStringLiteral("lys-fit");
        badge.height = 26;
        badge.pad_left = 0;
        badge.pad_right = 0;
        badge.gap = 5;
        badge.font_px = 12;
        badge.text_colour = palette.text_muted;
        // Only `TooLong` changes the colour to the warning colour and adds an icon. `Fits` and
        // `Shrinks` differ only in their message, and every case quotes the size given by
        // `points()`.
        switch (slide->fit.state) {
        case appcore::FitState::Fits:
            badge.text = qt(appcore::i18n::tf("editor.fit.fits", { { "size", size } }));
            break;
        case appcore::FitState::Shrinks:
            badge.text = qt(appcore::i18n::tf("editor.fit.shrinks", { { "size", size } }));
            break;
        case appcore::FitState::TooLong:
            badge.text = qt(appcore::i18n::tf("editor.fit.too_long", { { "size", size } }));
            badge.text_colour = palette.warning;
            badge.icon = Icon::Warning;
            badge.icon_size = 12;
            badge.icon_colour = palette.warning;
            break;
        }
        line->addWidget(pill_widget(badge, bar));
    }
    return bar;
}

// Brings the slide stage into line with `view_` and the selected slide. It chooses the picture to
// show, tells the live-text state which picture and text geometry are on screen, and builds the
// canvas frame with the look, placeholder and typing overlay. When asked, it also rebuilds the
// floating toolbar. It returns early until a view exists.
void SongEditor::sync_canvas(bool toolbar)
{
    if (!view_)
        return;
    const appcore::EditorView& editor = *view_;
    // Until the widget has a width, 1320 is used so that `canvas_size` still gets a usable window
    // width.
    const float window_width = width() > 0 ? static_cast<float>(width()) : 1320.0f;
    const CanvasSize size = canvas_size(window_width);
    live_.canvas_scale = size.scale;

    // The selected slide's picture: the typed text's while typing on it.
    const bool typing_here = typing_ && typing_->slide == selected_slide_;
    const std::optional<appcore::PictureSpec> spec = selected_spec();
    if (spec) {
        // The live picture is asked for only while typing on this slide; otherwise the stage only
        // reads cached pictures.
        if (typing_here)
            host_.want_live(spec);
        if (auto found = stage_picture(*spec, typing_here)) {
            auto& [made_from, picture] = *found;
            // The arrival is reported and `canvas_picture_` replaced only when the slide or the
            // picture key differs. A render that finds the same picture reports nothing new.
            if (!(canvas_picture_ && canvas_picture_->first == selected_slide_ && canvas_picture_->second.key == made_from.key)) {
                live_text::arrived(live_,
                    { made_from.key, static_cast<std::uint32_t>(live_picture_size.width()),
                        static_cast<std::uint32_t>(live_picture_size.height()) },
                    std::chrono::steady_clock::now());
                // Records the slide's lines, joined, as the text the picture shows; a spec without
                // a slide records an empty string.
                canvas_picture_.emplace(selected_slide_,
                    Shown { made_from.state.slide ? base::join_lines(made_from.state.slide->lines) : std::string(), std::move(picture), made_from.key, live_picture_size });
            }
        } else if (canvas_picture_ && canvas_picture_->first != selected_slide_) {
            canvas_picture_.reset();
        }
    } else if (canvas_picture_ && canvas_picture_->first != selected_slide_) {
        canvas_picture_.reset();
    }
    const render::TextTag lyrics_tag {};
    if (canvas_picture_) {
        const Shown& shown = canvas_picture_->second;
        // Passes the shown picture's id, its text geometry (null when the picture has none) and
        // the shown text. With no picture, everything is cleared.
        live_text::set_shown(live_,
            live_text::PictureId { shown.key, static_cast<std::uint32_t>(shown.size.width()),
                static_cast<std::uint32_t>(shown.size.height()) },
            shown.picture.text.get(), lyrics_tag, shown.text);
    } else {
        live_text::set_shown(live_, std::nullopt, nullptr, lyrics_tag, {});
    }

    const appcore::EditorSlide* slide = selected_slide_ < editor.slides.size() ? &editor.slides[selected_slide_] : nullptr;
    const bool stage_only = slide && slide->stage_only;
    // Stage-only slides get the look and background that `stage_only_look` returns. The background
    // picture is resolved from the look's media against the library folder.
    auto [look, background] = stage_only_look(editor.look,
        look_picture(editor.look.media, host_.library_folder()), stage_only);
    CanvasFrame frame;
    frame.face = Face { look, {}, background, true, size.scale, 6 };
    // The picture is drawn only when the slide has fitted lines or is being typed on. A slide with
    // no lines gets the empty placeholder, except while typing, when neither is set.
    if (canvas_picture_ && slide && (!slide->fit.lines.empty() || typing_here))
        frame.face.content.picture = canvas_picture_->second.picture.image;
    else if (!typing_here)
        frame.face.content.placeholder = tr_key("editor.slide_empty");
    frame.stage_only = stage_only;
    frame.stage_only_label = tr_key("grid.stage_only");
    // The typing overlay always carries the accent colour. Selection, composition and caret are
    // added only once `live_` has a geometry.
    if (typing_here) {
        Overlay overlay;
        overlay.colour = palette_.accent;
        if (live_.geometry) {
            const auto& [text, geometry] = *live_.geometry;
            const auto& edit = typing_->edit;
            // Anchor and cursor are put in order and clamped to the laid-out text, since the edit
            // can run past it. For example, anchor 9 and cursor 3 on a 6-character text give 3..6.
            const std::size_t a = std::min(std::min(edit.anchor, edit.cursor), text.size());
            const std::size_t b = std::min(std::max(edit.anchor, edit.cursor), text.size());
            overlay.selection = geometry.selection(a, b);
            if (edit.composition) {
                overlay.marked = geometry.selection(std::min(edit.composition->start, text.size()),
                    std::min(edit.composition->end, text.size()));
            }
            // A caret is drawn only for an empty selection, as a zero-width rect spanning the
            // located line's top and height. No caret is drawn if `locate` finds nothing or names
            // a line past the geometry's lines.
            if (a == b) {
                if (const auto at = geometry.locate(std::min(edit.cursor, text.size())); at && at->line < geometry.lines.size())
                    overlay.caret = layout::Rect { at->x, geometry.lines[at->line].top, 0, geometry.lines[at->line].height };
            }
        }
        frame.overlay = std::move(overlay);
    }
    canvas_->sync(std::move(frame));
    // `!size.labels` selects the narrow toolbar, which drops the counter and the text labels.
    if (toolbar)
        parts_->floating->put(floating_toolbar(editor, palette_, !size.labels));
    set_text_colour(*parts_->slides_hint, palette_.text_muted);
    // The hint is set only when its text differs, so an unchanged hint is not set again on every
    // sync.
    const QString hint = qt(appcore::i18n::tf("editor.slides_hint", { { "n", std::to_string(lines_per_slide_) } }));
    if (parts_->slides_hint->text() != hint)
        parts_->slides_hint->setText(hint);
}

// Returns the picture to show together with the spec it was made from. The exact spec's cached
// picture comes first. Failing that, and only while typing on this slide, the newest spec in
// `typed_` for this slide that has a cached picture is used.
std::optional<std::pair<appcore::PictureSpec, SlidePicture>> SongEditor::stage_picture(
    const appcore::PictureSpec& spec, bool typing_here)
{
    if (std::optional<SlidePicture> picture = host_.picture(spec, live_picture_size))
        return std::pair { spec, std::move(*picture) };
    if (!typing_here)
        return std::nullopt;
    // Keys come faster than pictures while the renderer is slow: the newest
    // picture made of an earlier key is shown as soon as it is there, rather
    // than only the typed text's own once typing pauses.
    for (auto at = typed_.rbegin(); at != typed_.rend(); ++at) {
        const auto& [slide, typed] = *at;
        if (slide != selected_slide_)
            continue;
        // Stops at the picture already on the canvas. Entries before it in `typed_` would replace
        // it with an earlier one, so returning none keeps the current picture.
        if (canvas_picture_ && canvas_picture_->first == slide && canvas_picture_->second.key == typed.key)
            break;
        if (std::optional<SlidePicture> picture = host_.picture(typed, live_picture_size))
            return std::pair { typed, std::move(*picture) };
    }
    return std::nullopt;
}

// Builds the look half of the properties panel from `view_`, which is dereferenced without a check
// and so must be set. A program scope shows the theme swatches, or, when the editor did not come
// from an entry, an offer to add the song to the service. A song scope follows with lines per
// slide, font, size and its steps, the shrink hint, an optional reset link and the background row.
// Like the toolbar, every control dispatches a command or a changed `SongStyle`.
QWidget* SongEditor::properties_look(const theme::Palette& palette)
{
    const appcore::EditorView& editor = *view_;
    OperatorCalls* calls = &calls_;
    const model::ItemId song = editor.id;
    const model::SongStyle style = editor.style;
    const auto send_style = [calls, song](model::SongStyle next) { calls->dispatch(SetSongStyle { song, next }); };

    auto* panel = box(false, 16, nullptr);
    // `scope` adds a bold heading with an optional hint. `group` adds a labelled column and
    // returns it for the caller to fill.
    const auto scope = [&](const char* title, const char* hint) {
        auto* header = box(false, 2, panel);
        add(header, text_label(tr_key(title), 13, 600, palette.text, header));
        if (hint)
            add(header, note(tr_key(hint), palette));
        add(panel, header);
    };
    const auto group = [&](const char* title, int gap = 6) {
        auto* widget = box(false, gap, panel);
        add(widget, field_label(tr_key(title), palette));
        add(panel, widget);
        return widget;
    };

    scope("editor.scope.program", nullptr);
    QWidget* appearance = group("editor.appearance");
    if (editor.from_entry) {
        // Swatches are laid out four to a row. A short last row is padded with empty stretch cells
        // so its swatches keep the width of those above; 6 swatches give a row of 4, then 2
        // swatches and 2 blanks.
        for (std::size_t start = 0; start < editor.swatches.size(); start += 4) {
            auto* cells = box(true, 6, appearance);
            for (std::size_t at = start; at < start + 4; ++at) {
                if (at >= editor.swatches.size()) {
                    add(cells, new QWidget(cells), 1);
                    continue;
                }
                const appcore::ThemeSwatch& swatch = editor.swatches[at];
                // The chosen swatch gets the highlight border and a heavier name in the highlight
                // text colour.
                const bool chosen = swatch.id == editor.theme;
                auto* card = box(false, 3, cells);
                card->setObjectName(QStringLiteral("swatch-") + qt(model::debug_string(swatch.id)));
                card->setToolTip(qt(swatch.name));
                card->setCursor(Qt::PointingHandCursor);
                auto* preview = new ClickCard(card);
                preview->sync(hsla(swatch.background), chosen ? palette.highlight : palette.border, 6);
                preview->setFixedHeight(32);
                auto* inside = new QVBoxLayout(preview);
                QLabel* sample = text_label(QStringLiteral("Aa"), 14, swatch.bold ? 700 : 400, hsla(swatch.color), preview);
                sample->setAlignment(Qt::AlignCenter);
                inside->addWidget(sample);
                const model::ItemId theme = swatch.id;
                // A click dispatches `SetEntryTheme` carrying only the theme id.
                preview->on_click = [calls, theme] { calls->dispatch(appcore::command::SetEntryTheme { theme }); };
                add(card, preview);
                add(card, text_label(qt(swatch.name), 10, chosen ? 600 : 400, chosen ? palette.highlight_text : palette.text_muted, card));
                add(cells, card, 1);
            }
            add(appearance, cells);
        }
    } else {
        auto* offer = box(false, 8, appearance);
        QLabel* why = note(tr_key("editor.theme_needs_service"), palette);
        why->setWordWrap(true);
        add(offer, why);
        auto* button = new PushButtonWidget(offer);
        button->setObjectName(QStringLiteral("editor-add-to-program"));
        PushButton add_button(QStringLiteral("editor-add-to-program"), tr_key("library.add_to_service"), palette);
        add_button.height = 26;
        add_button.on_click = [calls, song] { calls->dispatch(appcore::command::AddToService { song }); };
        button->sync(std::move(add_button));
        qobject_cast<QVBoxLayout*>(offer->layout())->addWidget(button, 0, Qt::AlignLeft);
        add(appearance, offer);
    }
    auto* rule = new Card(panel);
    rule->sync(palette.border, std::nullopt, 0);
    rule->setFixedHeight(1);
    add(panel, rule);
    scope("editor.scope.song", "editor.scope.song_hint");

    QWidget* lines = group("editor.lines_per_slide");
    auto* picker = new SegmentedWidget(lines);
    picker->setObjectName(QStringLiteral("lines-per-slide"));
    Segmented segments(QStringLiteral("lines-per-slide"),
        { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") }, palette);
    // Lines per slide 1 to 4 select segments 0 to 3; any other value leaves `selected` as
    // `Segmented` sets it.
    if (editor.lines_per_slide >= 1 && editor.lines_per_slide <= 4)
        segments.selected = editor.lines_per_slide - 1;
    // `index + 1` turns the segment back into a count. Indices above 3 are ignored, so the cast to
    // `uint8_t` only ever sees 1 to 4.
    segments.on_change = [calls, song](std::size_t index) {
        if (index <= 3)
            calls->dispatch(appcore::command::SetLinesPerSlide { song, static_cast<std::uint8_t>(index + 1) });
    };
    picker->sync(std::move(segments));
    add(lines, picker);

    QWidget* text = group("editor.text_group");
    const auto value_row = [&](const char* key, QWidget* value) {
        auto* line = box(true, 8, text);
        line->setMinimumHeight(24);
        add(line, text_label(tr_key(key), 12, 400, palette.text_muted, line));
        qobject_cast<QHBoxLayout*>(line->layout())->addStretch(1);
        add(line, value);
        add(text, line);
    };
    // A bold look shows its family through the `font_bold` message; otherwise the family name is
    // shown as it is.
    const std::string family = editor.look.bold
        ? appcore::i18n::tf("editor.font_bold", { { "family", editor.look.family } })
        : editor.look.family;
    QLabel* font = text_label(qt(family), 12, 400, palette.text, text);
    font->setObjectName(QStringLiteral("lys-font"));
    value_row("editor.font", font);
    auto* sizes = box(true, 6, text);
    QLabel* size_text = text_label(qt(appcore::i18n::tf("editor.size_value",
                                  { { "size", points(editor.look.size_pt) }, { "min", points(editor.look.min_size_pt) } })),
        12, 400, palette.text, sizes);
    size_text->setObjectName(QStringLiteral("lys-size"));
    add(sizes, size_text);
    for (const auto& [id, glyph, tip, step] : { std::tuple { "lys-smaller", "−", "editor.style.smaller", -4 },
             std::tuple { "lys-larger", "+", "editor.style.larger", 4 } }) {
        Pill button;
        button.id = QString::fromLatin1(id);
        button.text = QString::fromUtf8(glyph);
        button.tooltip = tr_key(tip);
        button.fill = palette.control;
        button.hover_fill = palette.control_hover;
        button.pressed_fill = palette.text.faded(0.13f);
        button.text_colour = palette.text;
        button.height = 22;
        button.pad_left = 7;
        button.pad_right = 7;
        button.radius = 5;
        button.centred = true;
        // Each button's target style is computed while the panel is built, from the shown size,
        // the lyric size and a step of -4 or +4. A click therefore applies the step to the size
        // shown at that moment.
        const model::SongStyle next = size_step(style, editor.look.size_pt, editor.lyric_size_pt, step);
        button.on_click = [send_style, next] { send_style(next); };
        PillWidget* widget = pill_widget(button, sizes);
        widget->setFixedWidth(22);
        add(sizes, widget);
    }
    value_row("editor.size", sizes);
    QLabel* shrink = text_label(tr_key("editor.size_hint"), 11, 400, palette.text_muted, text);
    add(text, shrink);
    // The reset link appears only when `overrides_look` holds for the song's style. A click sends
    // the style that `following_look` returns.
    if (overrides_look(style)) {
        Pill link;
        link.id = QStringLiteral("lys-reset");
        link.text = tr_key("editor.style.reset");
        link.text_colour = palette.accent;
        link.font_px = 12;
        link.height = 18;
        link.pad_left = 0;
        link.pad_right = 0;
        const model::SongStyle next = following_look(style);
        link.on_click = [send_style, next] { send_style(next); };
        auto* reset = pill_widget(link, text);
        qobject_cast<QVBoxLayout*>(text->layout())->addWidget(reset, 0, Qt::AlignLeft);
    }

    auto* background = box(true, 8, text);
    background->setMinimumHeight(24);
    add(background, text_label(tr_key("editor.background"), 12, 400, palette.text_muted, background));
    qobject_cast<QHBoxLayout*>(background->layout())->addStretch(1);
    // With no background of its own, the row offers a picker that calls `pick_background`.
    // Otherwise it shows the chosen background's name, looked up among the themes' backgrounds,
    // with a cross that clears it.
    if (!style.background) {
        auto* pick = new PushButtonWidget(background);
        pick->setObjectName(QStringLiteral("bg-pick"));
        PushButton button(QStringLiteral("bg-pick"), tr_key("editor.background.pick"), palette);
        button.height = 24;
        button.on_click = [this] { pick_background(); };
        pick->sync(std::move(button));
        add(background, pick);
    } else {
        QLabel* name = text_label(qt(background_name(*style.background, host_.theme_backgrounds())), 12, 400,
            palette.text_muted, background);
        name->setObjectName(QStringLiteral("bg-name"));
        add(background, name);
        Pill clear;
        clear.id = QStringLiteral("bg-theme");
        clear.text = QStringLiteral("✕");
        clear.text_colour = palette.text_muted;
        clear.hover_fill = palette.text.faded(0.05f);
        clear.font_px = 10;
        clear.height = 18;
        clear.pad_left = 4;
        clear.pad_right = 4;
        clear.radius = 4;
        clear.centred = true;
        clear.tooltip = tr_key("editor.background.use_theme");
        // Clearing sends the current style with only the background reset; every other override is
        // kept.
        model::SongStyle next = style;
        next.background.reset();
        clear.on_click = [send_style, next] { send_style(next); };
        add(background, pill_widget(clear, background));
    }
    add(text, background);
    return panel;
}

}
