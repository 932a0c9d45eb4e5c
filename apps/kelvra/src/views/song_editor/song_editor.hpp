#pragma once

// The song editor: one song's lyrics as text with section headings or typed
// straight onto its slides, its information, look, background and sung
// order. The editor never changes a song itself: every change leaves as a
// command through the Operator, queued to run after the current event, and
// the next render shows what the core made of it. Typing is committed 300 ms
// after the last change, at once on leaving a field, at Done, on a mode
// switch, and at quit through `pending_commands`.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/text/slide_typing.hpp"
#include "views/live_text/live_text.hpp"
#include "views/song_editor/editor_host.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace kelvra::views::song_editor {

enum class EditorMode { Slides, Text };

// A wait that runs its task once unless restarted or cancelled first.
class Debounce {
public:
    virtual ~Debounce() = default;
    virtual void start(std::chrono::milliseconds wait, std::function<void()> task) = 0;
    virtual void cancel() = 0;
    virtual bool pending() const = 0;
};
using DebounceFactory = std::function<std::unique_ptr<Debounce>()>;
// Waits on a Qt timer.
DebounceFactory qt_debounce();

// Runs a task off the UI thread.
using Background = std::function<void(std::function<void()>)>;
Background detached_thread();

inline constexpr std::chrono::milliseconds commit_wait { 300 };

// The picture shown under the typing overlay.
struct Shown {
    std::string text;
    SlidePicture picture;
    std::uint64_t key = 0;
    QSize size;
};

class SlideCanvas;

class SongEditor : public QWidget {
public:
    SongEditor(OperatorCalls& calls, EditorHost& host, QWidget* parent = nullptr,
        DebounceFactory timers = qt_debounce(), Background background = detached_thread());
    ~SongEditor() override;

    // Loads the view model's song and draws it; nothing without one.
    void render(const theme::Palette& palette);

    void set_mode(EditorMode mode);
    void schedule_commit();
    void commit();
    void reparse();
    void done();
    // What Done sends before the editor closes, however it closes: the
    // commands queue behind the `ExitEdit` of the same event.
    void leave();
    void new_section();
    // At quit: the commands not yet delivered, the timers cancelled.
    std::vector<appcore::Command> pending_commands();

    // Typing on the slides.
    void edited();
    void select_slide(std::size_t index);
    void commit_slide();
    void stop_typing();
    void request_live();
    void pick_background();

    // What the slide canvas hands on.
    void slide_key(const live_text::Keystroke& stroke, bool& consumed);
    void slide_text(const std::string& text);
    void slide_mouse_down(live_text::Point point, bool shift, int clicks);
    void slide_mouse_move(live_text::Point point, bool left_button);
    void slide_mouse_up();
    void slide_blur();
    // The input method's composition and commit.
    void slide_compose(std::optional<live_text::Utf16Range> replace, const std::string& commit,
        const std::string& preedit, std::optional<live_text::Utf16Range> preedit_selection);

    EditorMode mode() const { return mode_; }
    std::size_t selected_slide() const { return selected_slide_; }
    const std::optional<appcore::text_edit::SlideTyping>& typing() const { return typing_; }
    std::optional<appcore::text_edit::SlideTyping>& typing() { return typing_; }
    const std::vector<std::pair<std::string, std::size_t>>& sections() const { return sections_; }
    live_text::LiveText& live() { return live_; }
    const std::optional<std::pair<std::size_t, Shown>>& canvas_picture() const { return canvas_picture_; }
    bool commit_pending() const;
    bool slide_commit_pending() const;
    bool title_follows_lyrics() const { return title_follows_lyrics_; }
    std::optional<model::ItemId> song() const { return song_; }
    const appcore::EditorView* view() const;

    QPlainTextEdit& lyrics() const { return *lyrics_; }
    QLineEdit& title() const { return *fields_[0]; }
    QLineEdit& authors() const { return *fields_[1]; }
    QLineEdit& copyright() const { return *fields_[2]; }
    QLineEdit& ccli() const { return *fields_[3]; }
    SlideCanvas& canvas() const { return *canvas_; }

private:
    void load(const appcore::EditorView& editor);
    void defer(appcore::Command command);
    void deliver();
    void fill_meta_fields(const model::SongMeta& meta);
    model::SongMeta meta_from_fields() const;
    void set_lyrics(const std::string& text);
    std::string lyrics_text() const;
    void start_typing(std::size_t slide, std::optional<std::size_t> caret);
    std::optional<appcore::PictureSpec> selected_spec() const;
    // The picture the stage shows for `spec`, with the description it was made from.
    std::optional<std::pair<appcore::PictureSpec, SlidePicture>> stage_picture(const appcore::PictureSpec& spec, bool typing_here);
    // What a queued redraw draws again.
    enum class Redraw : unsigned { Canvas = 1, Order = 2, Whole = 4 };
    void redraw(Redraw part = Redraw::Whole);
    QWidget* order_row(const theme::Palette& palette);
    std::vector<std::string> section_labels() const;
    void build();
    // The slide stage; its floating toolbar too unless only the typing changed.
    void sync_canvas(bool toolbar = true);
    QWidget* properties_look(const theme::Palette& palette);
    QWidget* floating_toolbar(const appcore::EditorView& editor, const theme::Palette& palette, bool narrow);

    OperatorCalls& calls_;
    EditorHost& host_;
    Background background_;
    theme::Palette palette_;

    live_text::LiveText live_;
    std::optional<appcore::text_edit::SlideTyping> typing_;
    std::string committed_text_;
    model::SongMeta meta_;
    std::vector<std::pair<std::string, std::size_t>> sections_;
    std::vector<std::string> drawn_labels_; // what the palette chips show
    std::optional<std::pair<std::size_t, Shown>> canvas_picture_;
    // The typed texts' pictures asked for since typing started, oldest first, by slide.
    std::deque<std::pair<std::size_t, appcore::PictureSpec>> typed_;
    std::optional<appcore::text_edit::Spill> pending_spill_;
    std::unique_ptr<Debounce> commit_task_;
    std::unique_ptr<Debounce> slide_commit_task_;
    std::size_t selected_slide_ = 0;
    std::uint8_t lines_per_slide_ = 4;
    std::optional<model::ItemId> song_;
    bool meta_dirty_ = false;
    bool title_follows_lyrics_ = false;
    EditorMode mode_ = EditorMode::Slides;
    // Songs already opened as just pasted: only the first opening counts.
    std::set<std::string> opened_as_pasted_;
    // Commands queued for after the current event, not yet delivered.
    std::deque<appcore::Command> outbox_;
    bool delivery_queued_ = false;
    bool redraw_queued_ = false;
    unsigned queued_parts_ = 0;
    bool closing_ = false;
    std::optional<appcore::EditorView> view_;

    QPlainTextEdit* lyrics_ = nullptr;
    std::vector<QLineEdit*> fields_;
    SlideCanvas* canvas_ = nullptr;
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}
