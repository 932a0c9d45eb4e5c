// The song editor's screen: the toolbar, the Script panel, the slide stage
// or the lyrics field, the bottom strip with the sung order and the
// filmstrip, and the properties panel. Persistent parts (the text fields,
// the slide canvas) are made once; the rest is built again on every render.

#include "views/song_editor/song_editor.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "views/arrangement/arrangement.hpp"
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
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvra::views::song_editor {

using appcore::command::SetArrangement;
using appcore::command::SetSongStyle;

namespace {

// Makes a fixed-size Card filled with `colour`. Callers that need a stretching line lift the size
// limits afterwards.
QWidget* divider(int width, int height, const theme::Hsla& colour, QWidget* parent)
{
    auto* line = new Card(parent);
    line->sync(colour, std::nullopt, 0);
    line->setFixedSize(width, height);
    return line;
}

// Returns a widget with a vertical layout using the given gap and margins. row below does the same
// horizontally, always with zero margins.
QWidget* column(int gap, QWidget* parent, QMargins margins = {})
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(gap);
    return widget;
}

QWidget* row(int gap, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    return widget;
}

QString count_text(std::size_t count)
{
    // A count of one has its own key so its wording can differ from the counted form.
    if (count == 1)
        return tr_key("grid.slide_count_one");
    return qt(appcore::i18n::tf("grid.slide_count", { { "count", std::to_string(count) } }));
}

}


SongEditor::SongEditor(OperatorCalls& calls, EditorHost& host, QWidget* parent, DebounceFactory timers,
    Background background)
    : QWidget(parent)
    , calls_(calls)
    , host_(host)
    , background_(std::move(background))
    , commit_task_(timers())
    , slide_commit_task_(timers())
    , parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("song-editor"));
    // The lyrics field and the four information fields are created once and live as long as the
    // editor. build and render only move them between parents.
    lyrics_ = new QPlainTextEdit(this);
    lyrics_->setObjectName(QStringLiteral("lyrics"));
    lyrics_->setPlaceholderText(tr_key("editor.lyrics_placeholder"));
    QFont fixed(QStringLiteral("Menlo"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPixelSize(13);
    lyrics_->setFont(fixed);
    // textChanged also fires when the text is set from code, so loading lyrics reparses and
    // schedules a commit as typing does.
    connect(lyrics_, &QPlainTextEdit::textChanged, this, [this] {
        reparse();
        schedule_commit();
    });
    const char* names[] = { "title", "authors", "copyright", "ccli" };
    const char* placeholders[] = { "editor.meta.title", "editor.meta.authors_placeholder",
        "editor.meta.copyright_placeholder", "editor.meta.ccli" };
    for (std::size_t at = 0; at < 4; ++at) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(names[at]));
        field->setPlaceholderText(tr_key(placeholders[at]));
        field->setFixedHeight(26);
        // textEdited fires only for user edits, not for setText, so filling the fields from the
        // song never marks the information dirty.
        connect(field, &QLineEdit::textEdited, this, [this, at] {
            meta_dirty_ = true;
            // A hand-edited title stops following the lyrics.
            if (at == 0)
                title_follows_lyrics_ = false;
            schedule_commit();
        });
        // Leaving the field or pressing Return commits at once instead of waiting for the
        // scheduled commit.
        connect(field, &QLineEdit::editingFinished, this, [this] { commit(); });
        fields_.push_back(field);
    }
    // The canvas is made before build, because build places it on the stage.
    canvas_ = new SlideCanvas(*this, this);
    build();
}

void SongEditor::build()
{
    // Builds the fixed skeleton once: toolbar, body row, stacked main column, bottom strip and
    // properties panel. render later fills the Holders and replaces the scroll areas' widgets.
    Parts& p = *parts_;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    p.root = column(0, this);
    outer->addWidget(p.root);

    p.toolbar = new WindowToolbar(QStringLiteral("editor-toolbar"), palette_, p.root);
    auto* bar = qobject_cast<QHBoxLayout*>(p.toolbar->layout());
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(14);
    p.toolbar_left = new Holder(p.toolbar);
    // The left Holder and the right group both get stretch 1, which keeps the fixed-width mode
    // switch centred.
    bar->addWidget(p.toolbar_left, 1);
    p.mode = new SegmentedWidget(p.toolbar);
    p.mode->setObjectName(QStringLiteral("editor-mode"));
    p.mode->setFixedWidth(190);
    bar->addWidget(p.mode);
    auto* right = row(0, p.toolbar);
    qobject_cast<QHBoxLayout*>(right->layout())->addStretch(1);
    p.done = new PushButtonWidget(right);
    p.done->setObjectName(QStringLiteral("editor-done"));
    add(right, p.done);
    bar->addWidget(right, 1);
    add(p.root, p.toolbar);

    auto* body = row(0, p.root);
    add(p.root, body, 1);

    p.script = new QScrollArea(body);
    p.script->setObjectName(QStringLiteral("editor-manus"));
    // This 290 and the properties panel's 280 are the widths canvas_size subtracts from the
    // window.
    p.script->setFixedWidth(290);
    p.script->setWidgetResizable(true);
    p.script->setFrameShape(QFrame::NoFrame);
    p.script->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    add(body, p.script);

    auto* main_column = column(0, body);
    add(body, main_column, 1);
    // The stack holds the stage first and the lyrics block second; render switches between them by
    // widget, not by index.
    p.main = new QStackedWidget(main_column);
    // The canvas takes its size from the window; a narrow window clips it
    // rather than being held wide by it.
    main_column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    main_column->setMinimumWidth(0);
    add(main_column, p.main, 1);

    p.stage = column(14, p.main, QMargins(24, 20, 24, 12));
    p.stage->setObjectName(QStringLiteral("lys-stage"));
    p.floating = new Holder(p.stage);
    auto* stage_layout = qobject_cast<QVBoxLayout*>(p.stage->layout());
    stage_layout->addWidget(p.floating, 0, Qt::AlignHCenter);
    canvas_->setParent(p.stage);
    stage_layout->addWidget(canvas_, 0, Qt::AlignHCenter);
    p.slides_hint = note(QString(), palette_);
    p.slides_hint->setParent(p.stage);
    stage_layout->addWidget(p.slides_hint, 0, Qt::AlignHCenter);
    stage_layout->addStretch(1);
    p.main->addWidget(p.stage);

    // The header row starts empty; render fills it the first time text mode is shown.
    p.lyrics_block = column(8, p.main, QMargins(24, 16, 24, 12));
    auto* header = row(12, p.lyrics_block);
    add(p.lyrics_block, header);
    lyrics_->setParent(p.lyrics_block);
    add(p.lyrics_block, lyrics_, 1);
    p.main->addWidget(p.lyrics_block);

    // The strip sits under the stack in the main column, so it shows in both modes.
    p.strip = column(10, main_column, QMargins(24, 12, 24, 16));
    p.strip->setObjectName(QStringLiteral("editor-strip"));
    p.strip->setAutoFillBackground(true);
    p.arrangement = new Holder(p.strip);
    add(p.strip, p.arrangement);
    p.filmstrip = new QScrollArea(p.strip);
    p.filmstrip->setObjectName(QStringLiteral("editor-filmstrip"));
    p.filmstrip->setFrameShape(QFrame::NoFrame);
    p.filmstrip->setWidgetResizable(true);
    p.filmstrip->setFixedHeight(128);
    p.filmstrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    p.filmstrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    add(p.strip, p.filmstrip);
    add(main_column, p.strip);

    p.properties = new QScrollArea(body);
    p.properties->setObjectName(QStringLiteral("editor-properties"));
    p.properties->setFixedWidth(280);
    p.properties->setWidgetResizable(true);
    p.properties->setFrameShape(QFrame::NoFrame);
    p.properties->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel is made without a parent; setWidget gives the scroll area ownership of it.
    auto* panel = column(16, nullptr, QMargins(16, 16, 16, 16));
    p.look = new Holder(panel);
    add(panel, p.look);
    p.info = column(10, panel);
    add(panel, p.info);
    qobject_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
    p.properties->setWidget(panel);
    add(body, p.properties);
    // The screen stays hidden until render finds an open editor.
    p.root->hide();
}

QWidget* SongEditor::order_row(const theme::Palette& palette)
{
    // Records the labels this row is built from. redraw compares against them, so edits inside
    // lines do not rebuild the row.
    drawn_labels_ = section_labels();
    const appcore::EditorView& editor = *view_;
    auto* strip_row = row(6, nullptr);
    QLabel* heading = field_label(tr_key("editor.arrangement"), palette);
    heading->setContentsMargins(0, 0, 6, 0);
    add(strip_row, heading);
    // With no arrangement set, the row shows the sections in their own order, and the flag tells
    // the row it is showing that default.
    const std::vector<appcore::SectionChip>& shown
        = editor.arrangement.empty() ? editor.sections : editor.arrangement;
    std::vector<model::SectionId> shown_ids;
    for (const appcore::SectionChip& chip : shown)
        shown_ids.push_back(chip.id);
    // The callbacks capture the calls object and the song id rather than the view, so they
    // dispatch for the song this row was built for.
    OperatorCalls* calls = &calls_;
    const model::ItemId song = editor.id;
    arrangement::ArrangementRow order { shown, editor.arrangement.empty(), palette,
        [calls, song](std::vector<model::SectionId> ids) { calls->dispatch(SetArrangement { song, std::move(ids) }); } };
    QWidget* order_widget = arrangement::render(order, strip_row);
    order_widget->setMinimumWidth(0);
    add(strip_row, order_widget, 1);
    auto* line = divider(1, 16, palette.border, strip_row);
    qobject_cast<QHBoxLayout*>(strip_row->layout())->addSpacing(4);
    add(strip_row, line);
    qobject_cast<QHBoxLayout*>(strip_row->layout())->addSpacing(4);
    arrangement::SectionPalette offered;
    offered.palette = palette;
    // ids has one entry per parsed section, so ids[at] matches sections_[at]. A palette chip with
    // no matching section gets no id.
    const std::vector<std::optional<model::SectionId>> ids = palette_ids(sections_, editor.sections);
    for (std::size_t at = 0; at < sections_.size(); ++at)
        offered.chips.push_back({ sections_[at].first, ids[at] });
    // A pick appends to the order as shown when the row was built. With no arrangement, the first
    // pick turns the section order plus the pick into an explicit arrangement.
    offered.on_pick = [calls, song, shown_ids](model::SectionId id) {
        std::vector<model::SectionId> next = shown_ids;
        next.push_back(id);
        calls->dispatch(SetArrangement { song, std::move(next) });
    };
    add(strip_row, arrangement::render(offered, strip_row), 1);
    return strip_row;
}

void SongEditor::redraw(Redraw part)
{
    // Requests are OR-ed into one mask. While a call is queued, later requests only add bits, so
    // several redraws in one event-loop turn run once.
    queued_parts_ |= static_cast<unsigned>(part);
    if (redraw_queued_)
        return;
    redraw_queued_ = true;
    // The QPointer lets the queued call notice that the editor was deleted before it ran.
    QPointer<SongEditor> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // The flag and the mask are cleared first, so a redraw asked for during this run
            // queues a fresh call.
            self->redraw_queued_ = false;
            const unsigned parts = std::exchange(self->queued_parts_, 0u);
            // Whole rebuilds everything through render, so the partial steps are skipped.
            if (parts & static_cast<unsigned>(Redraw::Whole)) {
                self->render(self->palette_);
                return;
            }
            // The editor may have closed between the request and the run.
            if (!self->view_ || !self->calls_.view().editor)
                return;
            // Typing redraws only what it changed, so a keystroke costs no rebuild of the screen.
            if (parts & static_cast<unsigned>(Redraw::Canvas))
                self->sync_canvas(false);
            // The palette chips follow the headings typed, not every key.
            if ((parts & static_cast<unsigned>(Redraw::Order)) && self->drawn_labels_ != self->section_labels()
                && !arrangement::drag_in_progress())
                self->parts_->arrangement->put(self->order_row(self->palette_));
        },
        Qt::QueuedConnection);
}

void SongEditor::render(const theme::Palette& palette)
{
    palette_ = palette;
    Parts& p = *parts_;
    // Resetting view_ makes queued partial redraws stop at their view check.
    if (!calls_.view().editor) {
        view_.reset();
        p.root->hide();
        return;
    }
    // A copy of the editor view is kept for the callbacks and for later partial redraws.
    view_ = *calls_.view().editor;
    load(*view_);
    const appcore::EditorView& editor = *view_;
    const std::vector<show::SlideContent>& slides = calls_.view().focused_slides;
    const bool text_mode = mode_ == EditorMode::Text;
    p.root->show();

    // Toolbar.
    p.toolbar->sync(palette);
    {
        // The left side is built fresh each render; Holder::put hides the previous one and deletes
        // it later.
        auto* left = row(14, nullptr);
        Pill back = toolbar_button(QStringLiteral("editor-back"), false, QString(), palette);
        back.text = tr_key(calls_.presenting() ? "phase.present" : "phase.prepare");
        back.text = QStringLiteral("‹  ") + back.text;
        back.height = 28;
        back.pad_left = 8;
        back.pad_right = 8;
        back.gap = 4;
        back.font_px = 13;
        back.on_click = [this] { done(); };
        add(left, pill_widget(back, left));
        auto* titles = column(0, left);
        QLabel* title_label = text_label(qt(editor.meta.title), 13, 600, palette.text, titles);
        title_label->setObjectName(QStringLiteral("editor-title"));
        title_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        add(titles, title_label);
        QString subtitle = count_text(slides.size());
        // The pasted song puts the paste title before the slide count.
        if (host_.pasted_song() == editor.id)
            subtitle = tr_key("editor.paste_title") + QStringLiteral(" · ") + subtitle;
        QLabel* sub = text_label(subtitle, 11, 400, palette.text_muted, titles);
        sub->setObjectName(QStringLiteral("editor-subtitle"));
        add(titles, sub);
        add(left, titles, 1);
        p.toolbar_left->put(left);
    }
    Segmented mode(QStringLiteral("editor-mode"), { tr_key("editor.mode.slides"), tr_key("editor.mode.text") }, palette);
    // Index 0 is Slides and 1 is Text, both here and in on_change.
    mode.selected = text_mode ? 1 : 0;
    mode.on_change = [this](std::size_t index) { set_mode(index != 0 ? EditorMode::Text : EditorMode::Slides); };
    p.mode->sync(std::move(mode));
    PushButton done_button(QStringLiteral("editor-done"), tr_key("editor.done"), palette);
    done_button.primary = true;
    done_button.hint = QStringLiteral("Esc");
    done_button.on_click = [this] { done(); };
    p.done->sync(std::move(done_button));

    // Script panel.
    {
        auto* panel = column(2, nullptr, QMargins(12, 16, 12, 16));
        QPalette colours = p.script->palette();
        colours.setColor(QPalette::Window, palette.bg_sunken.color());
        p.script->setPalette(colours);
        panel->setAutoFillBackground(true);
        panel->setPalette(colours);
        QLabel* header = field_label(tr_key("editor.manus"), palette);
        header->setContentsMargins(0, 0, 0, 8);
        add(panel, header);
        if (slides.empty())
            add(panel, note(tr_key("grid.no_slides"), palette));
        for (std::size_t i = 0; i < slides.size(); ++i) {
            // A focused slide with no matching editor slide counts as the start of a section.
            const bool first = i < editor.slides.size() ? editor.slides[i].source.first : true;
            auto* slide_row = column(4, panel);
            slide_row->setObjectName(QStringLiteral("manus-slide-%1").arg(i));
            // Inside a section a divider separates the slides. A section's first slide shows its
            // label as a chip, with extra top space, when it has a label.
            if (!first) {
                auto* line = divider(0, 1, palette.divider, slide_row);
                line->setMinimumWidth(10);
                line->setMaximumWidth(QWIDGETSIZE_MAX);
                line->setContentsMargins(8, 0, 8, 0);
                add(slide_row, line);
            } else if (slides[i].label) {
                slide_row->layout()->setContentsMargins(0, 10, 0, 0);
                const Pill chip = label_chip(qt(*slides[i].label), palette.control, palette.text, 11);
                auto* chip_row = row(0, slide_row);
                add(chip_row, pill_widget(chip, chip_row));
                qobject_cast<QHBoxLayout*>(chip_row->layout())->addStretch(1);
                add(slide_row, chip_row);
            }
            auto* block = new ClickCard(slide_row);
            // Highlighting and clicking work only in slides mode; in text mode the blocks just
            // show the lines.
            const bool selected = !text_mode && i == selected_slide_;
            block->sync(selected ? palette.text.faded(0.08f) : theme::Hsla { 0, 0, 0, 0 }, std::nullopt, 6);
            auto* block_layout = new QVBoxLayout(block);
            block_layout->setContentsMargins(8, 6, 8, 6);
            QLabel* lines = text_label(qt(base::join_lines(slides[i].lines)), 12, 400,
                selected ? palette.text : palette.text.faded(0.75f), block, true);
            block_layout->addWidget(lines);
            if (!text_mode) {
                block->setCursor(Qt::PointingHandCursor);
                block->on_click = [this, i] { select_slide(i); };
            }
            add(slide_row, block);
            add(panel, slide_row);
        }
        Pill new_section_pill;
        new_section_pill.id = QStringLiteral("manus-new-section");
        new_section_pill.text = tr_key("editor.new_section");
        new_section_pill.border = palette.border;
        new_section_pill.dashed = true;
        new_section_pill.text_colour = palette.text_muted;
        new_section_pill.hover_fill = palette.text.faded(0.05f);
        new_section_pill.font_px = 12;
        new_section_pill.height = 30;
        new_section_pill.centred = true;
        new_section_pill.on_click = [this] { new_section(); };
        auto* new_button = pill_widget(new_section_pill, panel);
        new_button->setContentsMargins(0, 12, 0, 0);
        add(panel, new_button);
        qobject_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
        // The scroll position is read before the panel is replaced and set again afterwards, so a
        // rebuild keeps the reader's place.
        const int scroll = p.script->verticalScrollBar() ? p.script->verticalScrollBar()->value() : 0;
        if (QWidget* old = p.script->takeWidget())
            old->deleteLater();
        p.script->setWidget(panel);
        p.script->verticalScrollBar()->setValue(scroll);
    }

    // Pictures.
    host_.seen(!text_mode, selected_slide_);
    // The look's picture is resolved once and shared by the canvas and every thumbnail.
    const std::optional<std::filesystem::path> look_background = look_picture(editor.look.media, host_.library_folder());

    // Main column.
    p.main->setCurrentWidget(text_mode ? p.lyrics_block : p.stage);
    if (text_mode) {
        auto* header = p.lyrics_block->layout()->itemAt(0)->widget();
        // The header is filled only on the first text-mode render; the count check keeps it from
        // being filled twice.
        if (header && header->layout()->count() == 0) {
            add(header, field_label(tr_key("editor.lyrics"), palette));
            qobject_cast<QHBoxLayout*>(header->layout())->addStretch(1);
            add(header, note(tr_key("editor.lyrics_hint"), palette));
        }
    } else {
        sync_canvas();
    }

    // Bottom strip: the sung order and the filmstrip.
    {
        QPalette strip_colours = p.strip->palette();
        strip_colours.setColor(QPalette::Window, palette.bg_sunken.color());
        p.strip->setPalette(strip_colours);
        // A chip's drag keeps the row it started in until it is dropped.
        if (!arrangement::drag_in_progress())
            p.arrangement->put(order_row(palette));

        auto* film = row(10, nullptr);
        film->layout()->setContentsMargins(0, 0, 0, 0);
        if (!text_mode) {
            for (std::size_t k = 0; k < editor.slides.size(); ++k) {
                const appcore::EditorSlide& slide = editor.slides[k];
                auto [look, background] = stage_only_look(editor.look, look_background, slide.stage_only);
                Face face { look, {}, background, false, 1.0f / 15.0f, 4 };
                // While slide k is being typed, the canvas's latest picture is reused so the
                // thumbnail matches the typed text. Otherwise the host's picture is used, only
                // when one exists for k and the slide has fitted lines.
                if (typing_ && typing_->slide == k && canvas_picture_ && canvas_picture_->first == k)
                    face.content.picture = canvas_picture_->second.picture.image;
                else if (k < editor.pictures.size() && !slide.fit.lines.empty())
                    face.content.picture = host_.strip_picture(editor.pictures[k], k);
                auto* thumb = column(4, film);
                thumb->setObjectName(QStringLiteral("lys-thumb-%1").arg(k));
                thumb->setCursor(Qt::PointingHandCursor);
                auto* frame = new ClickCard(thumb);
                // Only the selected thumbnail gets a text-coloured border.
                frame->sync({ 0, 0, 0, 0 }, k == selected_slide_ ? std::optional(palette.text) : std::nullopt, 7);
                auto* frame_layout = new QVBoxLayout(frame);
                frame_layout->setContentsMargins(2, 2, 2, 2);
                auto* picture = new SlideFace(face, frame);
                picture->set_dashed(slide.stage_only);
                frame_layout->addWidget(picture);
                frame->on_click = [this, k] { select_slide(k); };
                add(thumb, frame);
                auto* caption = row(4, thumb);
                caption->layout()->setContentsMargins(2, 0, 2, 0);
                // The caption shows the label only on a section's first slide.
                add(caption, text_label(slide.source.first ? qt(slide.source.label) : QString(), 11, 400, palette.text_muted, caption), 1);
                // A warning icon marks a slide whose text fit is TooLong.
                if (slide.fit.state == appcore::FitState::TooLong) {
                    Pill warning;
                    warning.id = QStringLiteral("too-long-%1").arg(k);
                    warning.icon = Icon::Warning;
                    warning.icon_colour = palette.warning;
                    warning.icon_size = 11;
                    warning.height = 14;
                    warning.pad_left = 0;
                    warning.pad_right = 0;
                    add(caption, pill_widget(warning, caption));
                }
                // Slide numbers shown to the user count from 1.
                add(caption, text_label(QString::number(k + 1), 11, 400, palette.text_muted, caption));
                add(thumb, caption);
                add(film, thumb);
            }
        } else {
            // Text mode previews the focused slides rather than editor.slides, as fixed 128 by 72
            // boxes of bold 7 px text.
            for (std::size_t i = 0; i < slides.size(); ++i) {
                auto* preview = column(4, film);
                preview->setObjectName(QStringLiteral("text-preview-%1").arg(i));
                auto* box = new Card(preview);
                box->sync(palette.screen, palette.border, 5);
                box->setFixedSize(128, 72);
                auto* box_layout = new QVBoxLayout(box);
                box_layout->setContentsMargins(6, 0, 6, 0);
                QLabel* text = text_label(qt(base::join_lines(slides[i].lines)), 7, 700, palette.screen_text, box, true);
                QFont font(QString::fromStdString(".SystemUIFont"));
                font.setFamilies({ QStringLiteral("Inter") });
                font.setPixelSize(7);
                font.setWeight(QFont::Bold);
                text->setFont(font);
                text->setAlignment(Qt::AlignCenter);
                box_layout->addWidget(text);
                add(preview, box);
                auto* caption = row(4, preview);
                add(caption, text_label(slides[i].label ? qt(*slides[i].label) : QString(), 11, 400, palette.text_muted, caption), 1);
                add(caption, text_label(QString::number(i + 1), 11, 400, palette.text_muted, caption));
                add(preview, caption);
                add(film, preview);
            }
        }
        qobject_cast<QHBoxLayout*>(film->layout())->addStretch(1);
        // The horizontal scroll is kept across the rebuild, as for the Script panel.
        const int scroll = p.filmstrip->horizontalScrollBar()->value();
        if (QWidget* old = p.filmstrip->takeWidget())
            old->deleteLater();
        p.filmstrip->setWidget(film);
        p.filmstrip->horizontalScrollBar()->setValue(scroll);
    }

    // Properties panel.
    {
        QPalette colours = p.properties->palette();
        colours.setColor(QPalette::Window, palette.panel.color());
        p.properties->setPalette(colours);
        p.properties->widget()->setAutoFillBackground(true);
        p.properties->widget()->setPalette(colours);
        p.look->put(properties_look(palette));
        // The information rows are built once. The persistent fields are moved into them, and the
        // labels are kept in info_labels so later renders can recolour them.
        if (p.info->layout()->count() == 0) {
            p.info_labels.push_back(field_label(tr_key("editor.song_info"), palette));
            add(p.info, p.info_labels.back());
            const char* names[] = { "editor.meta.title", "editor.meta.authors", "editor.meta.copyright", "editor.meta.ccli" };
            for (std::size_t at = 0; at < 4; ++at) {
                auto* field = column(4, p.info);
                p.info_labels.push_back(note(tr_key(names[at]), palette));
                add(field, p.info_labels.back());
                fields_[at]->setParent(field);
                add(field, fields_[at]);
                add(p.info, field);
            }
        }
        // Every render recolours the labels and rebuilds the style sheets, so a palette change
        // reaches widgets that are not rebuilt.
        for (QLabel* name : p.info_labels)
            set_text_colour(*name, palette.text_muted);
        for (QLineEdit* field : fields_) {
            field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                                "border-radius: 6px; padding: 0 8px; font-size: 13px; }")
                    .arg(palette.bg.color().name(QColor::HexArgb), palette.text.color().name(QColor::HexArgb),
                        palette.border.color().name(QColor::HexArgb)));
        }
    }
    lyrics_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; }")
            .arg(palette.bg.color().name(QColor::HexArgb), palette.text.color().name(QColor::HexArgb),
                palette.border.color().name(QColor::HexArgb)));
    QPalette window = this->palette();
    window.setColor(QPalette::Window, palette.bg.color());
    setPalette(window);
    setAutoFillBackground(true);
    settle_layouts(*this);
}

}
