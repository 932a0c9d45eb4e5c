#pragma once

// The pieces every view repeats: captions, notes and headings, key caps, the
// emphasis ring, the window toolbar that drags the window, and the scrim and
// frame of a modal sheet.

#include "window/kit/palette.hpp"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <functional>

class QVBoxLayout;

namespace kelvra::views {

// Set by a single press on a window toolbar until the first drag movement,
// release or double click; shared by every toolbar of the process.
inline std::atomic<bool> TOOLBAR_DRAG_ARMED = false;

// Text helpers: each returns a new plain-text label in the given style.
QLabel* field_label(const QString& text, const theme::Palette& palette);
QLabel* note(const QString& text, const theme::Palette& palette);
QLabel* section_heading(const QString& text, const theme::Palette& palette);
QLabel* sheet_title(const QString& text);
// Draws `label`'s text in `colour` from now on.
void set_text_colour(QLabel& label, const theme::Hsla& colour);

// The chords of row `row` of the shortcut table as a tooltip: each further
// chord in table order, then the menu chord, joined by "  ·  ".
QString shortcut_tip(std::size_t row);

// A key drawn as a cap, with a thicker bottom edge.
class Keycap : public QWidget {
public:
    Keycap(const QString& text, const theme::Palette& palette, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    theme::Palette palette_;
};

// Rings `element` in the accent colour, 6 px outside it, when `flag` is set;
// the ring is a layer above the element's siblings and never changes its size.
void ringed(QWidget& element, bool flag, const theme::Palette& palette);

// The strip at the top of a window. A press and drag moves the window once per
// press; a double click toggles the window between maximised and normal.
class WindowToolbar : public QWidget {
public:
    WindowToolbar(const QString& id, const theme::Palette& palette, QWidget* parent = nullptr);

    void sync(const theme::Palette& palette);
    // The window system's calls, replaceable where no window system moves windows.
    void set_window_calls(std::function<void()> start_move, std::function<void()> toggle_maximised);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    theme::Palette palette_;
    std::function<void()> start_move_;
    std::function<void()> toggle_maximised_;
};

// The card that holds a sheet's content: a column with 14 px gaps. Clicks on
// it stop here.
class SheetFrame : public QWidget {
public:
    SheetFrame(const QString& id, int width, const theme::Palette& palette, QWidget* parent = nullptr);

    void sync(const theme::Palette& palette);
    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    theme::Palette palette_;
    QVBoxLayout* column_;
};

// The backdrop behind a sheet: it covers its parent but for the bottom 56 px,
// where the layer bar stays usable, swallows clicks, and holds one frame
// centred 40 px below its top.
class SheetScrim : public QWidget {
public:
    static constexpr int uncovered_bottom = 56;

    SheetScrim(const QString& id, const theme::Palette& palette, QWidget* parent);

    void sync(const theme::Palette& palette);
    void set_frame(SheetFrame* frame);
    SheetFrame* frame() const { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit_parent();

    theme::Palette palette_;
    QPointer<SheetFrame> frame_;
};

} // namespace kelvra::views
