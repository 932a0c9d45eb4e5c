#pragma once

// The first-run setup: five pages (welcome, screens, look, song library,
// done) over the whole console window. The wizard keeps only the navigation
// and the choices not applied at once; display roles, language, look and
// logo go to the core as commands when clicked, and the library is applied
// when the library page is finished.

#include "views/setup_wizard/setup_calls.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/settings/setup_pages.hpp"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

class QScrollArea;

namespace kelvra::views {
class SegmentedWidget;
class WindowToolbar;
}

namespace kelvra::views::setup {

class SetupWizard : public QWidget {
public:
    static constexpr std::size_t last_page = 4;

    // What a file dialog asks for.
    enum class DialogKind { Folder, Logo };
    using Answer = std::function<void(std::optional<std::filesystem::path>)>;
    // Opens a dialog and calls the answer once (none when cancelled). The
    // default opens window-modal file dialogs over the console window.
    using DialogOpener = std::function<void(DialogKind, Answer)>;

    explicit SetupWizard(SetupHandle handle, QWidget* parent = nullptr);
    ~SetupWizard() override;

    // --- Navigation and closing --------------------------------------------
    void go(std::size_t page);
    void skip();
    void open_package();
    void finish();
    void close();
    void practice();

    // --- Choices ------------------------------------------------------------
    void choose_language(std::size_t segment);
    void choose_library(appcore::LibraryChoice::Kind kind);
    void choose_folder();
    void choose_logo();
    void confirm_screens(const ipc::ScreenAssignment& shown);
    void swap_screens();

    // Rebuilds the wizard from the controller's state now; `request_render`
    // does it on the next turn of the event loop.
    void render();
    void request_render();

    void set_dialog_opener(DialogOpener opener) { opener_ = std::move(opener); }
    // The palette follows the console's appearance.
    void set_palette(const theme::Palette& palette);

    std::size_t page() const { return page_; }
    std::optional<std::size_t> logged_page() const { return logged_page_; }
    const appcore::LibraryChoice& library_choice() const { return library_choice_; }
    const std::optional<appcore::LibraryPreview>& library_preview() const { return library_preview_; }
    const std::optional<ipc::ScreenAssignment>& confirmed_screens() const { return confirmed_screens_; }
    const std::optional<model::ItemId>& chosen_look() const { return chosen_look_; }
    bool dialog_pending() const { return dialog_.has_value(); }
    const SetupHandle& handle() const { return handle_; }

private:
    void closing_steps(SetupCalls& calls);
    void open_dialog(DialogKind kind, std::function<void(const std::filesystem::path&)> use);
    void folder_chosen(const std::filesystem::path& folder);
    void logo_chosen(const std::filesystem::path& picture);
    void sync_toolbar(const appcore::ViewState& view);
    QWidget* build_page(SetupCalls& calls, const appcore::ViewState& view);

    // What the shown page was built from; an equal render keeps the page, so
    // a click in progress is not lost to a rebuild.
    struct Built {
        // What the pages read of the view model.
        std::vector<ipc::DisplayInfo> displays;
        std::optional<std::string> operator_display;
        appcore::RendererStatus renderer;
        ipc::ScreenAssignment screens;
        appcore::i18n::Lang language = appcore::i18n::Lang::Nb;
        std::vector<std::pair<model::ItemId, std::string>> themes;
        std::optional<model::ItemId> default_theme;
        std::optional<std::string> logo_path;
        std::size_t page = 0;
        appcore::LibraryChoice choice;
        std::optional<appcore::LibraryPreview> preview;
        std::optional<ipc::ScreenAssignment> confirmed;
        theme::Palette palette;
        bool operator==(const Built&) const = default;
    };

    SetupHandle handle_;
    std::optional<Built> built_;
    theme::Palette palette_ = theme::Palette::for_appearance(0);
    std::size_t page_ = 0;
    std::optional<std::size_t> logged_page_;
    std::optional<appcore::LibraryPreview> library_preview_;
    std::optional<ipc::ScreenAssignment> confirmed_screens_;
    appcore::LibraryChoice library_choice_;
    std::optional<model::ItemId> chosen_look_;
    // The generation of the dialog whose answer is awaited.
    std::optional<std::uint64_t> dialog_;
    std::uint64_t dialogs_opened_ = 0;
    DialogOpener opener_;
    bool render_queued_ = false;

    WindowToolbar* toolbar_;
    QWidget* progress_;
    SegmentedWidget* language_;
    QWidget* step_text_;
    QScrollArea* scroll_;
};

} // namespace kelvra::views::setup
