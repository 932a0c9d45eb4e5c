/*
 * Test doubles for the song editor. ManualDebounce stores the scheduled task instead of timing it,
 * so a test runs it with fire. TestHost answers every EditorHost and Clipboard query from public
 * fields and records what the editor asks of it. drawn_picture paints a slide picture along with
 * matching text geometry. settle drains the event queue so that posted work has taken effect.
 */
#pragma once

// A song editor over the recording Operator, a host answering from plain
// fields, and timers the test fires by hand.

#include "recording_operator.hpp"
#include "views/song_editor/song_editor.hpp"
#include "widget_test_support.hpp"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <memory>
#include <variant>

namespace kelvra::views::song_editor::testing {

class ManualDebounce : public Debounce {
public:
    std::function<void()> task;
    std::chrono::milliseconds wait { 0 };
    // Each start replaces any earlier task, so only the latest one stays pending. The wait is kept
    // so a test can check the requested delay.
    void start(std::chrono::milliseconds w, std::function<void()> t) override
    {
        wait = w;
        task = std::move(t);
    }
    void cancel() override { task = nullptr; }
    bool pending() const override { return task != nullptr; }
    void fire()
    {
        // The task is cleared before it runs, so a task that starts a new one leaves pending()
        // true, and firing with nothing pending does nothing.
        if (auto run = std::exchange(task, nullptr))
            run();
    }
};

// The host serves as its own clipboard, keeping the text in clip.
class TestHost : public EditorHost, public live_text::Clipboard {
public:
    std::optional<model::ItemId> pasted;
    std::filesystem::path library;
    std::vector<ThemeBackground> themes;
    std::map<std::uint64_t, SlidePicture> pictures;
    std::vector<std::optional<appcore::PictureSpec>> wanted;
    int hurried = 0;
    std::optional<std::filesystem::path> chosen;
    std::vector<std::string> toasts;
    std::optional<std::string> clip;

    std::optional<model::ItemId> pasted_song() const override { return pasted; }
    std::filesystem::path library_folder() const override { return library; }
    std::vector<ThemeBackground> theme_backgrounds() const override { return themes; }
    std::optional<SlidePicture> picture(const appcore::PictureSpec& spec, QSize) override
    {
        // Pictures are looked up only by spec.key; the requested size is ignored.
        const auto found = pictures.find(spec.key);
        if (found == pictures.end())
            return std::nullopt;
        return found->second;
    }
    QImage strip_picture(const appcore::PictureSpec& spec, std::size_t) override
    {
        const auto found = pictures.find(spec.key);
        // A key that has no picture gives a null QImage, and the strip index is ignored.
        return found == pictures.end() ? QImage() : found->second.image;
    }
    void want_live(const std::optional<appcore::PictureSpec>& spec) override { wanted.push_back(spec); }
    void hurry_pictures() override { ++hurried; }
    void seen(bool, std::size_t) override { }
    void choose_file(const QString&, std::function<void(std::optional<std::filesystem::path>)> done) override
    {
        // The choice is delivered at once, inside the call, with whatever chosen holds, including
        // std::nullopt.
        done(chosen);
    }
    void sticky_toast(const std::string& text) override { toasts.push_back(text); }
    live_text::Clipboard& clipboard() override { return *this; }
    std::optional<std::string> text() override { return clip; }
    void set_text(const std::string& text) override { clip = text; }
};

// A slide's picture as the picture worker makes it, with the text geometry
// in the picture's own pixels: the lines (plain ASCII) in white, centred, a
// caret stop after each character.
inline SlidePicture drawn_picture(const std::vector<std::string>& lines, QColor background)
{
    QImage image(live_picture_size, QImage::Format_ARGB32);
    image.fill(background);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(72);
    const QFontMetricsF metrics(font);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    layout::TextGeometry geometry;
    // The block of lines is centred vertically: two lines of height h start at (image height − 2h)
    // / 2, and each line moves top down by h.
    float top = static_cast<float>((image.height() - metrics.height() * static_cast<double>(lines.size())) / 2);
    for (const std::string& text : lines) {
        const QString shown = QString::fromStdString(text);
        const double left = (image.width() - metrics.horizontalAdvance(shown)) / 2;
        painter.drawText(QPointF(left, top + metrics.ascent()), shown);
        layout::GeomLine line;
        line.text = text;
        line.top = top;
        line.height = static_cast<float>(metrics.height());
        // For n characters there are n + 1 caret stops. A stop's string index matches the QString
        // prefix only while every character is a single byte, which is why the lines must be
        // ASCII.
        for (std::size_t at = 0; at <= text.size(); ++at)
            line.carets.push_back({ at, static_cast<float>(left + metrics.horizontalAdvance(shown.left(static_cast<qsizetype>(at)))) });
        geometry.lines.push_back(std::move(line));
        top += static_cast<float>(metrics.height());
    }
    auto text = std::make_shared<live_text::TextGeometries>();
    // The whole picture carries a single geometry under a default TextTag.
    text->push_back({ render::TextTag {}, std::move(geometry) });
    return { image, std::move(text) };
}

inline void settle()
{
    // Three passes let events posted while handling earlier ones be delivered as well.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}
