/*
 * Turns edits in the song editor's widgets into commands and brings each new view back into those
 * widgets. Lyrics and meta edits are committed after a debounce as song text and meta commands;
 * typing on the slide canvas lives in an optional `SlideTyping` and is committed as slide lines.
 * Every command sent through `defer` waits in `outbox_` and the whole queue is delivered once
 * after the current event. `load` reconciles each view with local state: a different song resets
 * everything, while the same song only takes the core's text or meta when no local change is
 * waiting. Background pictures are imported on a background task and applied back on the UI
 * thread.
 */
#include "views/song_editor/song_editor.hpp"

#include "kelvra/appcore/canvas/canvas_media.hpp"
#include "kelvra/base/lines.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/text/text_navigation.hpp"
#include "views/song_editor/editor_parts.hpp"
#include "views/song_editor/slide_canvas.hpp"
#include "window/kit/text.hpp"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTimer>

#include <thread>

namespace kelvra::views::song_editor {

using appcore::Command;
using appcore::text_edit::SlideTyping;

namespace {

// Typed texts remembered for their pictures, as many as the typing log
// keeps: on a slow machine a dozen keys may come during one picture.
constexpr std::size_t typed_kept = live_text::log_limit;

// One single-shot timer; each `start` replaces the task, so only the latest one runs, and
// `std::exchange` clears it before running so the task may restart the wait.
class QtDebounce : public Debounce {
public:
    QtDebounce() { timer_.setSingleShot(true); }
    void start(std::chrono::milliseconds wait, std::function<void()> task) override
    {
        task_ = std::move(task);
        // Drops the previous connection so connections do not pile up, one for each start.
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto task = std::exchange(task_, nullptr))
                task();
        });
        timer_.start(wait);
    }
    void cancel() override
    {
        timer_.stop();
        task_ = nullptr;
    }
    // False once the timer has fired, even while its task is still running.
    bool pending() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> task_;
};

}

DebounceFactory qt_debounce()
{
    return [] { return std::make_unique<QtDebounce>(); };
}

Background detached_thread()
{
    // The thread is never joined: the task must not depend on the caller staying alive.
    return [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
}

SongEditor::~SongEditor()
{
    // Hiding the window on the way out moves the focus; the fields and the
    // canvas must no longer reach a half-destroyed editor.
    closing_ = true;
    QObject::disconnect(lyrics_, nullptr, this, nullptr);
    for (QLineEdit* field : fields_)
        QObject::disconnect(field, nullptr, this, nullptr);
}

const appcore::EditorView* SongEditor::view() const
{
    // Points into `view_`, so the pointer is only good until `view_` changes.
    return view_ ? &*view_ : nullptr;
}

bool SongEditor::commit_pending() const
{
    return commit_task_->pending();
}

bool SongEditor::slide_commit_pending() const
{
    return slide_commit_task_->pending();
}

// --- Sending -------------------------------------------------------------

void SongEditor::defer(Command command)
{
    outbox_.push_back(std::move(command));
    // One queued delivery for each event, however many commands are deferred during it.
    if (delivery_queued_)
        return;
    delivery_queued_ = true;
    QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
}

void SongEditor::deliver()
{
    // Cleared first, so a command that defers more during dispatch queues another delivery; the
    // loop below usually drains those, leaving that later delivery nothing to do.
    delivery_queued_ = false;
    // A command may run a render that queues more; each goes in its turn.
    while (!outbox_.empty()) {
        Command command = std::move(outbox_.front());
        outbox_.pop_front();
        calls_.dispatch(command);
    }
}

// --- Fields ---------------------------------------------------------------

std::string SongEditor::lyrics_text() const
{
    return lyrics_->toPlainText().toStdString();
}

void SongEditor::set_lyrics(const std::string& text)
{
    // Unchanged text is left alone, and the blocker keeps this programmatic set from reaching
    // listeners of the field's change signals as an edit.
    if (lyrics_text() == text)
        return;
    const QSignalBlocker quiet(lyrics_);
    lyrics_->setPlainText(QString::fromStdString(text));
}

void SongEditor::fill_meta_fields(const model::SongMeta& meta)
{
    const MetaTexts texts = meta_texts(meta);
    const std::string* values[] = { &texts.title, &texts.authors, &texts.copyright, &texts.ccli };
    for (std::size_t at = 0; at < fields_.size(); ++at) {
        const QString value = QString::fromStdString(*values[at]);
        // Only changed fields are set, so a field in use keeps its cursor.
        if (fields_[at]->text() != value)
            fields_[at]->setText(value);
    }
}

model::SongMeta SongEditor::meta_from_fields() const
{
    const MetaTexts texts { fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
        fields_[2]->text().toStdString(), fields_[3]->text().toStdString() };
    return meta_from_texts(texts, meta_);
}

// --- The commit cycle -----------------------------------------------------

void SongEditor::schedule_commit()
{
    commit_task_->start(commit_wait, [this] { commit(); });
}

void SongEditor::commit()
{
    // Cancelled first, so a direct call is not repeated when the timer fires.
    commit_task_->cancel();
    if (!song_)
        return;
    const std::string text = lyrics_text();
    if (text != committed_text_) {
        committed_text_ = text;
        defer(appcore::command::SetSongText { *song_, text });
        // Only for songs opened as just pasted; a new first line also rewrites the title and marks
        // meta dirty, so the block below sends it in the same pass.
        if (title_follows_lyrics_) {
            if (const std::optional<std::string> line = first_lyric_line(text);
                line && title().text().toStdString() != *line) {
                title().setText(QString::fromStdString(*line));
                meta_dirty_ = true;
            }
        }
    }
    // Meta is deferred after the text, so the core receives the text first.
    if (meta_dirty_) {
        meta_dirty_ = false;
        meta_ = meta_from_fields();
        defer(appcore::command::SetSongMeta { *song_, meta_ });
    }
}

std::vector<std::string> SongEditor::section_labels() const
{
    std::vector<std::string> labels;
    for (const auto& [label, count] : sections_)
        labels.push_back(label);
    return labels;
}

void SongEditor::reparse()
{
    sections_ = section_counts(lyrics_text());
    redraw(Redraw::Order);
}

void SongEditor::set_mode(EditorMode mode)
{
    if (mode == mode_)
        return;
    if (mode == EditorMode::Text) {
        commit_slide();
        typing_.reset();
        // The slide edit just sent reaches the core before the text is read
        // back, so the field shows it and no later text undoes it.
        deliver();
        // Reads the Operator's current view, which the delivery just above has brought up to date.
        if (const appcore::EditorView* editor = calls_.view().editor ? &*calls_.view().editor : nullptr) {
            if (editor->text != committed_text_) {
                // Taking the core's text as committed keeps the next `commit` from sending it
                // back.
                committed_text_ = editor->text;
                set_lyrics(editor->text);
                sections_ = section_counts(lyrics_text());
            }
        }
        lyrics_->setFocus(Qt::OtherFocusReason);
    } else {
        // Leaving text mode sends the lyrics at once rather than after the wait.
        commit();
    }
    mode_ = mode;
    redraw();
}

void SongEditor::leave()
{
    commit();
    // Leaving the slide canvas stops typing and sends what was typed.
    if (typing_)
        stop_typing();
}

void SongEditor::done()
{
    // `leave` only defers its commands while `ExitEdit` is dispatched at once, so they reach the
    // core behind it.
    leave();
    calls_.dispatch(appcore::command::ExitEdit {});
    calls_.focus_main();
}

void SongEditor::new_section()
{
    set_mode(EditorMode::Text);
    // Numbered from the section count: with three sections the label gets "4".
    const std::string n = std::to_string(sections_.size() + 1);
    const std::string label = appcore::i18n::tf("editor.new_section_label", { { "n", n } });
    const NewSection next = with_new_section(lyrics_text(), label);
    set_lyrics(next.text);
    QTextCursor cursor = lyrics_->textCursor();
    cursor.movePosition(QTextCursor::End);
    lyrics_->setTextCursor(cursor);
    lyrics_->setFocus(Qt::OtherFocusReason);
    // The new section is sent after the usual wait, like typing.
    reparse();
    schedule_commit();
}

std::vector<Command> SongEditor::pending_commands()
{
    // The outbox is emptied here so a delivery still queued finds nothing; order is outbox, slide
    // lines, song text, then meta.
    commit_task_->cancel();
    std::vector<Command> commands(outbox_.begin(), outbox_.end());
    outbox_.clear();
    if (!song_)
        return commands;
    slide_commit_task_->cancel();
    if (typing_) {
        if (std::optional<appcore::command::SetSlideLines> slide = typing_->commit())
            commands.emplace_back(std::move(*slide));
    }
    std::optional<std::string> first_line;
    const std::string text = lyrics_text();
    if (text != committed_text_) {
        committed_text_ = text;
        if (title_follows_lyrics_) {
            first_line = first_lyric_line(text);
            // Unlike `commit`, the title field is not touched: the first line goes straight into
            // the meta below, even when it equals the current title.
            if (first_line)
                meta_dirty_ = true;
        }
        commands.emplace_back(appcore::command::SetSongText { *song_, text });
    }
    if (meta_dirty_) {
        meta_dirty_ = false;
        model::SongMeta meta = meta_from_fields();
        if (first_line)
            meta.title = *first_line;
        meta_ = meta;
        commands.emplace_back(appcore::command::SetSongMeta { *song_, std::move(meta) });
    }
    return commands;
}

// --- Load and sync --------------------------------------------------------

void SongEditor::load(const appcore::EditorView& editor)
{
    // First load or a different song: the old song's edits go out before `song_` and `typing_`
    // change, since both commits read them.
    if (!song_ || *song_ != editor.id) {
        commit();
        commit_slide();
        typing_.reset();
        canvas_picture_.reset();
        selected_slide_ = 0;
        const std::string id = model::to_string(editor.id);
        // A song counts as pasted only on its first opening: that one opens in text mode with the
        // title following the lyrics, and later ones open in slides mode.
        const bool pasted = host_.pasted_song() == editor.id && !opened_as_pasted_.contains(id);
        if (pasted)
            opened_as_pasted_.insert(id);
        mode_ = pasted ? EditorMode::Text : EditorMode::Slides;
        song_ = editor.id;
        committed_text_ = editor.text;
        meta_ = editor.meta;
        meta_dirty_ = false;
        title_follows_lyrics_ = pasted;
        set_lyrics(editor.text);
        if (mode_ == EditorMode::Text)
            lyrics_->setFocus(Qt::OtherFocusReason);
        fill_meta_fields(editor.meta);
        sections_ = section_counts(lyrics_text());
    } else if (!meta_dirty_ && !commit_task_->pending() && editor.meta != meta_) {
        fill_meta_fields(editor.meta);
        meta_ = editor.meta;
    }
    lines_per_slide_ = editor.lines_per_slide;
    if (!editor.slides.empty())
        selected_slide_ = std::min(selected_slide_, editor.slides.size() - 1);
    // In slides mode the text changes through slide edits, so the core's text is copied into the
    // field unless a text commit is waiting.
    if (mode_ == EditorMode::Slides && !commit_task_->pending() && editor.text != committed_text_) {
        committed_text_ = editor.text;
        set_lyrics(editor.text);
        sections_ = section_counts(lyrics_text());
    }
    // At least one line per slide: 0 becomes 1.
    const std::size_t limit = std::max<std::size_t>(lines_per_slide_, 1);
    if (typing_)
        typing_->per_slide = limit;
    // A spill is taken once: cleared here whether or not typing can move on.
    if (std::optional<appcore::text_edit::Spill> spill = std::exchange(pending_spill_, std::nullopt)) {
        // Resumes typing on the slide after the spill, caret at the spill's line and column,
        // clamped to the text and snapped to a boundary; if that slide does not exist yet, typing
        // stays off.
        if (spill->next_slide < editor.slides.size()) {
            SlideTyping next(editor.id, spill->next_slide, limit, editor.slides[spill->next_slide].source.lines);
            next.edit.cursor = next.edit.anchor
                = next.edit.boundary(std::min(next.edit.offset_of(spill->line, spill->column), next.edit.text.size()));
            typing_ = std::move(next);
            selected_slide_ = spill->next_slide;
            canvas_->setFocus(Qt::OtherFocusReason);
            request_live();
        }
    } else if (typing_ && !slide_commit_task_->pending()) {
        if (typing_->slide < editor.slides.size())
            typing_->sync(editor.slides[typing_->slide].source.lines);
        else
            typing_.reset();
    }
}

// --- Slides ---------------------------------------------------------------

void SongEditor::edited()
{
    if (!typing_)
        return;
    // The typed lines no longer fit the slide: the spill's command replaces the waiting commit,
    // and typing resumes in `load` once the core has rendered the new slides.
    if (std::optional<appcore::text_edit::Spill> spill = typing_->spill()) {
        slide_commit_task_->cancel();
        defer(spill->command);
        selected_slide_ = spill->next_slide;
        typing_.reset();
        pending_spill_ = std::move(spill);
        request_live();
        redraw();
        return;
    }
    // Otherwise the slide commit waits, the live picture is asked for and only the canvas is
    // redrawn.
    slide_commit_task_->start(commit_wait, [this] { commit_slide(); });
    request_live();
    redraw(Redraw::Canvas);
}

void SongEditor::commit_slide()
{
    slide_commit_task_->cancel();
    if (!typing_)
        return;
    if (std::optional<appcore::command::SetSlideLines> command = typing_->commit())
        defer(std::move(*command));
}

void SongEditor::stop_typing()
{
    commit_slide();
    typing_.reset();
    // Ends any drag and stops asking for a live picture.
    live_.dragging = false;
    host_.want_live(std::nullopt);
    redraw(Redraw::Canvas);
}

void SongEditor::select_slide(std::size_t index)
{
    commit_slide();
    typing_.reset();
    selected_slide_ = index;
    calls_.focus_main();
    redraw();
}

std::optional<appcore::PictureSpec> SongEditor::selected_spec() const
{
    if (!view_ || selected_slide_ >= view_->pictures.size())
        return std::nullopt;
    const appcore::PictureSpec& spec = view_->pictures[selected_slide_];
    // While typing on this slide, the spec carries the typed lines so its picture shows the unsent
    // text.
    if (typing_ && typing_->slide == selected_slide_)
        return spec.with_lines(typing_->lines());
    return spec;
}

void SongEditor::request_live()
{
    const std::optional<appcore::PictureSpec> spec = selected_spec();
    // A live picture is wanted only while typing on the selected slide.
    if (!spec || !typing_ || typing_->slide != selected_slide_) {
        host_.want_live(std::nullopt);
    } else {
        host_.want_live(spec);
        // A spec is added only when its key differs from the last one; past `typed_kept` the
        // oldest goes.
        if (typed_.empty() || typed_.back().second.key != spec->key)
            typed_.emplace_back(selected_slide_, *spec);
        if (typed_.size() > typed_kept)
            typed_.pop_front();
        // With the typing log on and no picture yet at the live size, the key and size are
        // recorded with the current time.
        if (live_text::typing_log() && !host_.picture(*spec, live_picture_size)) {
            live_text::wait_for(live_,
                { spec->key, static_cast<std::uint32_t>(live_picture_size.width()),
                    static_cast<std::uint32_t>(live_picture_size.height()) },
                std::chrono::steady_clock::now());
        }
    }
    // `hurry_pictures` runs after the current event; the pointer skips it if the editor is gone by
    // then.
    QPointer<SongEditor> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->host_.hurry_pictures();
        },
        Qt::QueuedConnection);
}

void SongEditor::start_typing(std::size_t slide, std::optional<std::size_t> caret)
{
    std::vector<std::string> lines;
    if (view_ && slide < view_->slides.size())
        lines = view_->slides[slide].source.lines;
    // Needs `song_` set; a new typing session forgets the pictures asked for by the previous one.
    typing_.emplace(*song_, slide, std::max<std::size_t>(lines_per_slide_, 1), lines);
    typed_.clear();
    if (caret) {
        // The caret is clamped to the text and snapped to a boundary; without one the new typing
        // keeps its own default caret.
        typing_->edit.cursor = typing_->edit.anchor = typing_->edit.boundary(std::min(*caret, typing_->edit.text.size()));
    }
}

void SongEditor::slide_mouse_down(live_text::Point point, bool shift, int clicks)
{
    if (!calls_.view().editor || !song_)
        return;
    // A click on the slide already being typed moves the caret or selection, with shift and the
    // click count passed on.
    if (typing_ && typing_->slide == selected_slide_) {
        live_text::mouse_down(live_, typing_->edit, shift, clicks, point);
        canvas_->setFocus(Qt::MouseFocusReason);
        redraw(Redraw::Canvas);
        return;
    }
    std::string text;
    if (view_ && selected_slide_ < view_->slides.size())
        text = base::join_lines(view_->slides[selected_slide_].source.lines);
    // The offset is found in the slide's stored lines, before any typing starts on it.
    const std::optional<std::size_t> clicked = live_text::offset_at(live_, point, text);
    if (typing_) {
        commit_slide();
        typing_.reset();
    }
    // No such slide: only the drag flag is set and nothing is typed.
    if (!view_ || selected_slide_ >= view_->slides.size()) {
        live_.dragging = true;
        return;
    }
    start_typing(selected_slide_, clicked);
    canvas_->setFocus(Qt::MouseFocusReason);
    request_live();
    redraw(Redraw::Canvas);
    // Set last: `start_typing` put cursor and anchor together, so later moves extend a selection
    // from the click.
    live_.dragging = true;
}

void SongEditor::slide_mouse_move(live_text::Point point, bool left_button)
{
    // A move without the left button ends any drag.
    if (!left_button) {
        live_.dragging = false;
        return;
    }
    if (!typing_ || !live_.dragging)
        return;
    const std::optional<std::size_t> at = live_text::offset_at(live_, point, typing_->edit.text);
    // An unchanged offset needs no redraw.
    if (!at || *at == typing_->edit.cursor)
        return;
    typing_->edit.cursor = typing_->edit.boundary(*at);
    redraw(Redraw::Canvas);
}

void SongEditor::slide_mouse_up()
{
    live_.dragging = false;
}

void SongEditor::slide_blur()
{
    // Blur during destruction is ignored (see the destructor).
    if (closing_)
        return;
    // A blur during a drag keeps typing going.
    if (!live_.dragging && typing_)
        stop_typing();
}

void SongEditor::slide_key(const live_text::Keystroke& stroke, bool& consumed)
{
    consumed = false;
    if (!typing_)
        return;
    // Kept so a change that leaves the text the same only redraws instead of committing.
    const std::string before = typing_->edit.text;
    switch (live_text::key(live_, typing_->edit, stroke, host_.clipboard())) {
    case live_text::KeyResult::Ignored:
        return;
    case live_text::KeyResult::Handled:
        redraw(Redraw::Canvas);
        break;
    case live_text::KeyResult::Changed:
        if (typing_->edit.text != before)
            edited();
        else
            redraw(Redraw::Canvas);
        break;
    case live_text::KeyResult::Escape:
        stop_typing();
        calls_.focus_main();
        break;
    }
    // Every result except `Ignored` counts as consumed, so the canvas can pass ignored keys on.
    consumed = true;
}

void SongEditor::slide_text(const std::string& text)
{
    if (!typing_ || text.empty())
        return;
    live_text::replace(typing_->edit, std::nullopt, text);
    edited();
}

void SongEditor::slide_compose(std::optional<live_text::Utf16Range> replace, const std::string& commit,
    const std::string& preedit, std::optional<live_text::Utf16Range> preedit_selection)
{
    if (!typing_)
        return;
    appcore::text_edit::TextEdit& edit = typing_->edit;
    // The committed text replaces its range first; then the preedit is updated, also when it is
    // empty but a composition exists, which clears it.
    if (!commit.empty() || replace)
        live_text::replace(edit, replace, commit);
    if (!preedit.empty() || edit.composition)
        live_text::compose(edit, std::nullopt, preedit, preedit_selection);
    // Runs even if nothing changed, so a waiting slide commit restarts its wait.
    edited();
}

// --- Background -----------------------------------------------------------

void SongEditor::pick_background()
{
    // Read on the UI thread before the choice and the import run later.
    const std::filesystem::path library = host_.library_folder();
    QPointer<SongEditor> self(this);
    host_.choose_file(tr_key("editor.background.prompt"), [self, library](std::optional<std::filesystem::path> path) {
        // A cancelled choice gives no path or an empty one; a destroyed editor is skipped.
        if (!self || !path || path->empty())
            return;
        const bool video = is_video_file(*path);
        // The song is fixed now; the result is applied only if the editor still shows it.
        const std::optional<model::ItemId> song = self->song_;
        if (!song)
            return;
        const std::string folder = "songs/" + model::to_string(*song);
        self->background_([self, library, folder, source = *path, video, song = *song] {
            auto stored = appcore::canvas_edit::import_media(library, folder, source);
            std::optional<std::string> path;
            std::string error;
            if (stored)
                path = *stored;
            else
                error = appcore::to_string(stored.error());
            // The result goes back to the application's thread, so the style is only dispatched
            // there, and only while the editor still exists.
            QMetaObject::invokeMethod(
                qApp,
                [self, path, error, video, song] {
                    if (!self)
                        return;
                    if (!path) {
                        self->host_.sticky_toast(appcore::i18n::tf("editor.background.failed", { { "error", error } }));
                        return;
                    }
                    const auto& editor = self->calls_.view().editor;
                    // Dropped if the editor closed or moved to another song meanwhile.
                    if (!editor || editor->id != song)
                        return;
                    // The current style is copied and only its background replaced.
                    model::SongStyle style = editor->style;
                    style.background = model::SongBackground {
                        video ? model::SongBackground::Case::Video : model::SongBackground::Case::Image, *path };
                    self->calls_.dispatch(appcore::command::SetSongStyle { song, style });
                },
                Qt::QueuedConnection);
        });
    });
}

}
