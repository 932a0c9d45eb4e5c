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

// What the editor needs of the Operator. The Operator keeps no picture
// cache for the editor yet, so slides show their look with the placeholder
// until pictures come; typing on them works all the same.
class OperatorHost : public views::song_editor::EditorHost, public views::live_text::Clipboard {
public:
    explicit OperatorHost(Operator& controller)
        : controller_(controller)
    {
    }

    std::optional<model::ItemId> pasted_song() const override { return std::nullopt; }
    std::filesystem::path library_folder() const override { return controller_.core().library_dir; }
    std::vector<views::song_editor::ThemeBackground> theme_backgrounds() const override
    {
        std::vector<views::song_editor::ThemeBackground> themes;
        for (const model::Theme& theme : controller_.core().themes) {
            const bool video = theme.background.kind == model::ThemeBackground::Case::Video;
            themes.push_back({ theme.name, video ? theme.background.path : std::string() });
        }
        return themes;
    }
    std::optional<views::song_editor::SlidePicture> picture(const appcore::PictureSpec&, QSize) override
    {
        return std::nullopt;
    }
    QImage strip_picture(const appcore::PictureSpec&, std::size_t) override { return {}; }
    void want_live(const std::optional<appcore::PictureSpec>&) override { }
    void hurry_pictures() override { }
    void seen(bool, std::size_t) override { }
    void choose_file(const QString& prompt,
        std::function<void(std::optional<std::filesystem::path>)> chosen) override
    {
        auto* dialog = new QFileDialog(nullptr, prompt);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
            [chosen](const QString& file) { chosen(std::filesystem::path(file.toStdString())); });
        QObject::connect(dialog, &QFileDialog::rejected, dialog, [chosen] { chosen(std::nullopt); });
        dialog->open();
    }
    void sticky_toast(const std::string& text) override
    {
        controller_.show_toast(appcore::Toast { text, std::nullopt, true });
    }
    views::live_text::Clipboard& clipboard() override { return *this; }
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
    Operator& controller_;
};

}

void install_song_editor(app::WindowShell& shell, Operator& controller)
{
    auto host = std::make_shared<OperatorHost>(controller);
    auto editor = std::make_shared<QPointer<views::song_editor::SongEditor>>();
    shell.regions()[region::RegionName::SongEditor].set_render(
        [&controller, host, editor](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            if (!*editor) {
                auto* column = new QVBoxLayout(&body);
                column->setContentsMargins(0, 0, 0, 0);
                *editor = new views::song_editor::SongEditor(controller, *host, &body);
                column->addWidget(*editor);
            }
            (*editor)->render(palette);
        });
    controller.set_unsent_commands([editor]() -> std::vector<appcore::Command> {
        if (!*editor)
            return {};
        return (*editor)->pending_commands();
    });
}

}
