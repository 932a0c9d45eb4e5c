#pragma once

// What the program's own controls share: a pressed state while the left
// button is held on the control, a click on release inside it, the
// pointing-hand cursor only while enabled, and the disabled opacity.

#include <QWidget>

namespace kelvra::views {

inline constexpr double disabled_opacity = 0.35;

class Control : public QWidget {
public:
    explicit Control(QWidget* parent = nullptr);

    bool pressed() const { return pressed_; }

protected:
    // Enabled controls take clicks and show the pointing hand.
    void set_interactive(bool interactive);
    bool interactive() const { return interactive_; }
    // A click released at `point` (in the control's coordinates).
    virtual void clicked(QPoint point) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool interactive_ = false;
    bool pressed_ = false;
};

} // namespace kelvra::views
