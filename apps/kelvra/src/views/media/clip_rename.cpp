/*
 * Renames a media clip in a text field that `ClipRename` owns and reparents into a frame with
 * `place` and `release`. `handle` finds the clip's row and `start` fills and focuses the field;
 * Return commits and hands the keyboard to the main area, Escape cancels, and losing the keyboard
 * commits. A set `initial_` marks a rename in progress, and `commit` consumes it, so a rename is
 * sent at most once. `hold_over` lets a rebuild move the field without the resulting focus loss
 * ending the rename.
 */
#include "views/media/clip_rename.hpp"

#include "window/kit/text.hpp"

#include "kelvra/lyrics/text.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>

namespace kelvra::views::media {
namespace {

// Reports Escape and the loss of the keyboard; Escape goes no further.
class InputWatch : public QObject {
public:
    // The watcher is a child of the field, so Qt deletes it together with the field.
    InputWatch(QLineEdit& input, std::function<void()> escape, std::function<void()> focus_lost)
        : QObject(&input)
        , escape_(std::move(escape))
        , focus_lost_(std::move(focus_lost))
    {
        input.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            escape_();
            // Returning true stops Escape here; focus-out events still go on to the field.
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            focus_lost_();
        return false;
    }

private:
    std::function<void()> escape_;
    std::function<void()> focus_lost_;
};

} // namespace

ClipRename::ClipRename(OperatorCalls& calls)
    : calls_(calls)
    , input_(new QLineEdit)
{
    input_->setObjectName(QStringLiteral("media-rename"));
    input_->setPlaceholderText(tr_key("media.title_placeholder"));
    input_->setFrame(false);
    input_->setFont(ui_font(13));
    // The field's Escape press is consumed by the watcher.
    QObject::connect(input_, &QLineEdit::returnPressed, input_, [this] {
        commit();
        calls_.focus_main();
    });
    new InputWatch(*input_, [this] {
        cancel();
        calls_.focus_main();
        if (redraw)
            redraw();
    }, [this] { focus_lost(); });
}

ClipRename::~ClipRename()
{
    // Deleting a child detaches it from its parent, so a frame still holding the field does not
    // delete it again.
    delete input_.data();
}

void ClipRename::start(const model::ItemId& item, const std::string& title)
{
    item_ = item;
    initial_ = title;
    input_->setText(QString::fromStdString(title));
    input_->selectAll();
    // The flag asks for the keyboard once the field is placed; focus is set now only if a frame
    // already holds it.
    wants_keyboard_ = true;
    if (input_->parent())
        input_->setFocus(Qt::OtherFocusReason);
}

void ClipRename::commit()
{
    wants_keyboard_ = false;
    // Clearing `initial_` makes the second commit return early, for example the one from the focus
    // loss after Return hands the keyboard to the main area.
    const std::optional<std::string> initial = std::exchange(initial_, std::nullopt);
    if (!initial)
        return;
    const std::string title(lyrics::trim(input_->text().toStdString()));
    // An empty or unchanged title, after trimming, dispatches nothing.
    if (!title.empty() && title != *initial)
        calls_.dispatch(appcore::command::RenameMedia { item_, title });
    if (redraw)
        redraw();
}

void ClipRename::cancel()
{
    initial_.reset();
    wants_keyboard_ = false;
}

bool ClipRename::handle(const RenameClip& action, const appcore::MediaRows& rows)
{
    // Without rows, no rename starts; otherwise it starts on the first row with the action's item.
    if (!rows)
        return false;
    for (const appcore::MediaRow& row : *rows) {
        if (row.id != action.item)
            continue;
        start(row.id, row.title);
        if (redraw)
            redraw();
        return true;
    }
    return false;
}

void ClipRename::place(QWidget& frame)
{
    input_->setParent(&frame);
    // The frame must have a layout.
    frame.layout()->addWidget(input_);
    input_->show();
}

void ClipRename::release(QWidget& frame)
{
    // Only the frame that holds the field can release it.
    if (input_ && input_->parent() == &frame) {
        input_->hide();
        input_->setParent(nullptr);
    }
}

void ClipRename::hold_over(const std::function<void()>& rebuild)
{
    // Whether the field had or wanted the keyboard is read before the rebuild, which may move it
    // and take its focus; `holding_` keeps that focus loss from committing.
    const bool keyboard = initial_ && (input_->hasFocus() || wants_keyboard_);
    holding_ = true;
    rebuild();
    holding_ = false;
    if (keyboard && input_->parent()) {
        wants_keyboard_ = false;
        input_->setFocus(Qt::OtherFocusReason);
    }
}

void ClipRename::focus_lost()
{
    if (holding_)
        return;
    commit();
}

} // namespace kelvra::views::media
