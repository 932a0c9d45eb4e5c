// The settings window's waits on the real system: the open dialog, and the
// sound outputs of the renderer's audio driver.

#include "views/settings/settings_sheet.hpp"

#include <QFileDialog>

namespace kelvra::views::settings {
namespace {

// Dropping the last handle ends the wait: the object goes, and its signals
// with it.
Task held(QObject* object)
{
    return Task(object, [](QObject* waiting) { waiting->deleteLater(); });
}

Task choose(PickKind kind, const QString& prompt, QWidget* parent,
    std::function<void(std::optional<std::filesystem::path>)> done)
{
    auto* dialog = new QFileDialog(parent, prompt);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (kind == PickKind::LibraryFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty()) {
            done(std::nullopt);
            return;
        }
        done(std::filesystem::path(files.front().toStdString()));
    });
    dialog->open();
    return held(dialog);
}

} // namespace

SheetServices system_services()
{
    return {choose, std::make_shared<media::SystemAudio>(media::SystemAudio::from_environment())};
}

} // namespace kelvra::views::settings
