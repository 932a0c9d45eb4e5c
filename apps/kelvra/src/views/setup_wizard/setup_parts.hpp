#pragma once

// Pieces the setup pages share beyond the small widgets: a text link, a
// clickable card, small line icons, columns and rows without margins, and
// the wizard's preview frame.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

namespace kelvra::views::setup {

// Muted text that runs `on_click`, underlined unless told otherwise; ink
// while hovered.
class TextLink : public Control {
public:
    TextLink(const QString& id, QWidget* parent = nullptr);

    void sync(const QString& text, const theme::Palette& palette, std::function<void()> on_click, int size = 13,
        bool underlined = true);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    QString text_;
    theme::Palette palette_;
    std::function<void()> on_click_;
    int size_ = 13;
    bool underlined_ = true;
    bool hovered_ = false;
};

// "← Back" as a plain link with the id "setup-back".
TextLink* back_link(const theme::Palette& palette, std::function<void()> on_click);

// A rounded card: fill, border, and a click action when given.
struct TileLook {
    theme::Hsla fill;
    std::optional<theme::Hsla> border;
    double border_width = 1;
    double radius = 10;
    std::optional<theme::Hsla> hover_border;
};

class Tile : public Control {
public:
    explicit Tile(QWidget* parent = nullptr);

    void sync(const TileLook& look, std::function<void()> on_click);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    TileLook look_;
    std::function<void()> on_click_;
    bool hovered_ = false;
};

enum class Glyph { Check, Cloud, Note, Folder, Dot };

// A line icon drawn at a fixed size.
class GlyphWidget : public QWidget {
public:
    GlyphWidget(Glyph glyph, int size, QWidget* parent = nullptr);

    void sync(const theme::Hsla& colour, std::optional<theme::Hsla> disc = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    theme::Hsla colour_;
    std::optional<theme::Hsla> disc_;
};

// Layouts without margins.
QVBoxLayout* column(QWidget* owner, int gap);
QHBoxLayout* row(QWidget* owner, int gap);
// A new plain-text label in `colour`.
QLabel* text_label(const QString& text, int size, int weight, const theme::Hsla& colour, bool wraps = false);

} // namespace kelvra::views::setup
