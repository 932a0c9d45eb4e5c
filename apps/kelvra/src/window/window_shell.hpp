#pragma once

// The console window's root: it picks the main area for the phase, the
// editors and practice, places the ten regions, draws the main toolbar with
// the phase picker, and stacks the layer bar, toasts, sheets and the setup
// wizard over them. It keeps the keyboard bookkeeping the layer bar reads.

#include "window/kit/palette.hpp"
#include "window/main_area.hpp"
#include "window/operator_calls.hpp"
#include "window/regions.hpp"
#include "window/sheet_host.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QMimeData;

namespace kelvra::views {
class SegmentedWidget;
class ToastStack;
class WindowToolbar;
}

namespace kelvra::app {

class WindowShell : public QWidget {
public:
    // `owner` is the Operator behind `calls`; `appearance` gives the resolved
    // appearance (0 light, 2 dark) for this render's palette.
    WindowShell(QObject& owner, views::OperatorCalls& calls, std::function<std::uint8_t()> appearance,
        bool count_renders, QWidget* parent = nullptr);
    ~WindowShell() override;

    region::Regions& regions() { return *regions_; }
    views::SheetHost& sheet_host() { return sheet_host_; }
    // The handle that takes the console's keys: the root itself.
    QWidget& main_focus() { return *this; }

    // Places other views hand in; the shell shows them where and when they belong.
    void set_layer_bar(QWidget* widget);
    void set_bottom_strip(QWidget* widget);
    void set_recap_panel(QWidget* widget);
    void set_recap_toggle(QWidget* widget);
    void set_learn_page(QWidget* widget);
    void set_setup_wizard(QWidget* widget);

    // The Operator changed: the shell syncs on the next turn of the event loop
    // and every region is notified, in their order.
    void notify();
    // Syncs the shell now (not the regions).
    void sync();

    // Files dropped on the window go to the import; true when any was a local file.
    bool import_dropped(const QMimeData* data);

    MainArea shown() const { return area_; }
    // On the operate screen, a text field of the window has the keyboard.
    bool typing() const { return typing_; }
    theme::Palette palette() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void adopt(QPointer<QWidget>& place_for, QWidget* widget, QWidget* parent);
    void place();
    void sync_toolbar(const theme::Palette& palette);
    void sync_overlays(const theme::Palette& palette);
    void sync_typing();
    QRect right_column() const;

    views::OperatorCalls& calls_;
    std::function<std::uint8_t()> appearance_;
    std::unique_ptr<region::Regions> regions_;
    views::SheetHost sheet_host_;
    views::WindowToolbar* toolbar_;
    views::SegmentedWidget* phase_;
    views::ToastStack* toasts_;
    QPointer<QWidget> layer_bar_;
    QPointer<QWidget> bottom_strip_;
    QPointer<QWidget> recap_panel_;
    QPointer<QWidget> recap_toggle_;
    QPointer<QWidget> learn_page_;
    QPointer<QWidget> setup_wizard_;
    MainArea area_ = MainArea::Prepare;
    bool bottom_shown_ = true;
    bool typing_ = false;
    bool sync_queued_ = false;
};

} // namespace kelvra::app
