#pragma once

// One row per connected display, each with its number, title, size and a
// three-way role picker (audience, stage, not used). The wizard's screens
// page and the settings window's displays pane show them in their own forms.
// Choosing a role dispatches `AssignScreens`; the rows change only when the
// next view state comes back through `sync`.

#include "views/setup_wizard/setup_calls.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/settings/setup.hpp"
#include "kelvra/ipc/protocol.hpp"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QVBoxLayout;

namespace kelvra::views::setup {

enum class RowForm { Wizard, Settings };

// What the rows are built from; the view state carries all three.
struct ScreenRowsInput {
    std::vector<ipc::DisplayInfo> displays;
    ipc::ScreenAssignment assignment;
    // The id of the display that holds the console window, when known.
    std::optional<std::string> console_display;

    static ScreenRowsInput of(const appcore::ViewState& view);
};

// The texts of the row at 0-based `index`.
struct RowTexts {
    QString title;
    QString detail;
    std::optional<QString> note; // settings form, on the console's display
};
RowTexts row_texts(RowForm form, std::size_t index, const ipc::DisplayInfo& display, bool console_here);

// The display holds the console window (ids compared ignoring ASCII case).
bool is_console_display(const ipc::DisplayInfo& display, const std::optional<std::string>& console_display);

// The picker's segment of a role: 0 audience, 1 stage, 2 not used; and back.
std::size_t segment_of(appcore::Role role);
appcore::Role role_of_segment(std::size_t segment);

// The role handler: the command that choosing `segment` for `display_id`
// sends, from the assignment the row was built from.
appcore::Command role_command(const ipc::ScreenAssignment& assignment, std::string_view display_id, std::size_t segment);

class ScreenRow;

class ScreenRows : public QWidget {
public:
    explicit ScreenRows(RowForm form, QWidget* parent = nullptr);

    // Rebuilds the rows; a pick calls `dispatch` with `AssignScreens`.
    void sync(const ScreenRowsInput& input, const theme::Palette& palette, Dispatch dispatch);
    std::size_t count() const { return rows_.size(); }

private:
    RowForm form_;
    QVBoxLayout* column_;
    std::vector<ScreenRow*> rows_;
};

} // namespace kelvra::views::setup
