/*
 * Places the song editor in the window's song editor region and connects it to the Operator.
 * `OperatorHost` adapts the Operator to the editor's host and clipboard interfaces. It forwards
 * library and theme data, reads and requests pictures through the Operator's slide images, opens
 * file dialogs and shows toasts. `install_song_editor` creates the editor lazily inside the
 * region's render callback. It also gives the Operator two callbacks that reach the same editor
 * through a shared QPointer, so they do nothing before the editor exists or after it is deleted.
 */
#include "startup/song_editor_region.hpp"

#include "operator/operator.hpp"
#include "views/song_editor/song_editor.hpp"
#include "window/window_shell.hpp"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace kelvra::console {

namespace {

// What the editor needs of the Operator: its pasted song, its library and
// themes, and its slide pictures, which the picture thread renders.
class OperatorHost : public views::song_editor::EditorHost, public views::live_text::Clipboard {
public:
    // Holds only a reference, so the Operator must outlive every callback that keeps this host
    // alive.
    explicit OperatorHost(Operator& controller)
        : controller_(controller)
    {
    }

    std::optional<model::ItemId> pasted_song() const override { return controller_.pasted_song(); }
    std::filesystem::path library_folder() const override { return controller_.core().library_dir; }
    // One entry per theme, in theme order. The path is filled only for video backgrounds; every
    // other kind gets an empty string.
    std::vector<views::song_editor::ThemeBackground> theme_backgrounds() const override
    {
        std::vector<views::song_editor::ThemeBackground> themes;
        for (const model::Theme& theme : controller_.core().themes) {
            const bool video = theme.background.kind == model::ThemeBackground::Case::Video;
            themes.push_back({ theme.name, video ? theme.background.path : std::string() });
        }
        return themes;
    }
    // Asks the slide images for the picture keyed by spec and exact size. A missing entry, or a
    // picture without an image, gives nullopt rather than a blank picture.
    std::optional<views::song_editor::SlidePicture> picture(const appcore::PictureSpec& spec, QSize size) override
    {
        const std::optional<pictures::Picture> found = images().get(key_of(spec, size));
        if (!found || !found->image)
            return std::nullopt;
        return views::song_editor::SlidePicture { *found->image, found->text };
    }
    // Asks for the picture shown at `index` in the editor strip, at the strip size. An empty
    // QImage stands for no picture or one without an image.
    QImage strip_picture(const appcore::PictureSpec& spec, std::size_t index) override
    {
        const std::optional<pictures::Picture> shown = images().shown(
            spec, pictures::editor_strip_size, pictures::StripPosition { pictures::Strip::Editor, index });
        return shown && shown->image ? *shown->image : QImage();
    }
    // An empty spec sends an empty request list for the editor slot; otherwise it sends one
    // request at the live size.
    void want_live(const std::optional<appcore::PictureSpec>& spec) override
    {
        if (!spec) {
            images().request(pictures::Slot::Editor, {});
            return;
        }
        const pictures::PictureRequest wanted[] = { { *spec, pictures::live_size.width, pictures::live_size.height } };
        images().request(pictures::Slot::Editor, wanted);
    }
    void hurry_pictures() override { controller_.hurry_pictures(); }
    // Focus is set to the selected slide only in slides mode; outside it, focus is cleared.
    void seen(bool slides_mode, std::size_t selected) override
    {
        images().set_focus(slides_mode ? std::optional(selected) : std::nullopt);
    }
    // The dialog has no parent and deletes itself on close. `chosen` gets the path when a file is
    // selected, or nullopt when the dialog is rejected.
    void choose_file(const QString& prompt,
        std::function<void(std::optional<std::filesystem::path>)> chosen) override
    {
        auto* dialog = new QFileDialog(nullptr, prompt);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
            [chosen](const QString& file) { chosen(std::filesystem::path(file.toStdString())); });
        QObject::connect(dialog, &QFileDialog::rejected, dialog, [chosen] { chosen(std::nullopt); });
        // open() returns at once; the result comes back only through the two connections above.
        dialog->open();
    }
    void sticky_toast(const std::string& text) override
    {
        controller_.show_toast(appcore::Toast { text, std::nullopt, true });
    }
    views::live_text::Clipboard& clipboard() override { return *this; }
    // An empty clipboard is reported as nullopt, not as an empty string.
    std::optional<std::string> text() override
    {
        const QString text = QGuiApplication::clipboard()->text();
        if (text.isEmpty())
            return std::nullopt;
        return text.toStdString();
    }
    void set_text(const std::string& text) override
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }

private:
    pictures::SlideImages& images() { return controller_.pictures().slide_images(); }
    // The cache key is the spec's key plus width and height, so the same slide at two sizes gives
    // two keys.
    static appcore::PictureKey key_of(const appcore::PictureSpec& spec, QSize size)
    {
        return { spec.key, static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()) };
    }

    Operator& controller_;
};

}

void install_song_editor(app::WindowShell& shell, Operator& controller)
{
    // Shared with the render lambda, so the host lives as long as the region keeps that callback.
    auto host = std::make_shared<OperatorHost>(controller);
    // One QPointer shared by all three callbacks. It is null until the first render, and it goes
    // null again if Qt deletes the editor along with its body.
    auto editor = std::make_shared<QPointer<views::song_editor::SongEditor>>();
    shell.regions()[region::RegionName::SongEditor].set_render(
        [&controller, host, editor](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            // The editor and its layout are built on the first render only; later renders just
            // repaint it with the new palette.
            if (!*editor) {
                auto* column = new QVBoxLayout(&body);
                column->setContentsMargins(0, 0, 0, 0);
                *editor = new views::song_editor::SongEditor(controller, *host, &body);
                column->addWidget(*editor);
            }
            (*editor)->render(palette);
        });
    // Makes the editor's `leave` the Operator's before-exit-edit hook. The hook is skipped while
    // no editor exists.
    controller.set_before_exit_edit([editor] {
        if (*editor)
            (*editor)->leave();
    });
    // Gives the Operator the editor's pending commands on request. With no editor there is nothing
    // pending.
    controller.set_unsent_commands([editor]() -> std::vector<appcore::Command> {
        if (!*editor)
            return {};
        return (*editor)->pending_commands();
    });
}

}
