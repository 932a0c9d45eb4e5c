#pragma once

// Retitling a clip in place in the library list. One rename runs at a time:
// `start` puts the clip's title into the input and gives it the keyboard;
// Return or leaving the input commits, Escape drops the rename. The input
// outlives the list's rows, which are built again on every redraw: the row
// of the clip being renamed takes it in (`place`) and gives it back when it
// goes.

#include "window/operator_calls.hpp"

#include "kelvra/appcore/view/media_view.hpp"
#include "kelvra/model/ids.hpp"

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

namespace kelvra::views::media {

// The context menu's request to rename a clip.
struct RenameClip {
    model::ItemId item;
    friend bool operator==(const RenameClip&, const RenameClip&) = default;
};

class ClipRename {
public:
    explicit ClipRename(OperatorCalls& calls);
    ~ClipRename();
    ClipRename(const ClipRename&) = delete;
    ClipRename& operator=(const ClipRename&) = delete;

    void start(const model::ItemId& item, const std::string& title);
    // Sends `RenameMedia` with the trimmed text unless it is empty or the
    // title the rename began with; ends the rename either way.
    void commit();
    // Ends the rename and sends nothing.
    void cancel();

    // The window's handler of `RenameClip`: renames the clip with that id when
    // one of `rows` is it; true when it began.
    bool handle(const RenameClip& action, const appcore::MediaRows& rows);

    bool renaming(const model::ItemId& item) const { return initial_ && item_ == item; }
    QLineEdit& input() const { return *input_; }

    // Moves the input into `frame`'s layout; the frame gives it back with
    // `release` before it goes.
    void place(QWidget& frame);
    void release(QWidget& frame);
    // While the list builds its rows again the input leaves one row for the
    // next: losing the keyboard then is no commit, and it gets it back.
    void hold_over(const std::function<void()>& rebuild);

    // Asked to draw the list again after a commit or a dropped rename.
    std::function<void()> redraw;

private:
    void focus_lost();

    OperatorCalls& calls_;
    QPointer<QLineEdit> input_;
    model::ItemId item_;
    std::optional<std::string> initial_;
    bool holding_ = false;
    bool wants_keyboard_ = false; // started before its row was built
};

} // namespace kelvra::views::media
