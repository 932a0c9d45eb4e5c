/*
 * Runs the first-run wizard through pages held in page_: welcome (0), screens (1), look (2),
 * library (3) and the done page for anything above 3. Actions such as go, finish, skip and close
 * call the controller through handle_, then ask for a render. request_render folds any number of
 * requests into one render on the next event-loop turn. render snapshots the view into Built, and
 * only when that snapshot changes does it recolour the toolbar and swap a freshly built page into
 * the scroll area. File dialogs run through opener_ with a generation counter, so only the newest
 * dialog's answer is used.
 */
#include "views/setup_wizard/setup_wizard.hpp"

#include "pictures/slide_images.hpp"
#include "views/live/live_widgets.hpp"
#include "views/setup_wizard/element_map.hpp"
#include "views/setup_wizard/pages.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_parts.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/settings/church.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvra::views::setup {
namespace {

namespace command = appcore::command;
using appcore::LibraryChoice;

// These indices must match the cases in build_page's switch.
constexpr std::size_t screens_page_number = 1;
constexpr std::size_t look_page_number = 2;

// The brand mark: an outlined box and "Kelvra".
class Brand : public QWidget {
public:
    explicit Brand(QWidget* parent)
        : QWidget(parent)
    {
        // The minimum width adds the 84 px left offset, the 18 px box, the 8 px gap and room for
        // the word.
        setMinimumWidth(84 + 18 + 8 + 60);
    }

    void sync(const theme::Palette& palette)
    {
        palette_ = palette;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int left = 84;
        // Centres the 13 px band that the box sits in. At a height of 48 the box spans y 18.5 to
        // 29.5.
        const double top = height() / 2.0 - 6.5;
        painter.setPen(QPen(ink(palette_).color(), 2));
        painter.drawRoundedRect(QRectF(left + 1, top + 1, 16, 11), 2, 2);
        painter.setFont(ui_font(13, 600));
        painter.drawText(QRect(left + 18 + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kelvra"));
    }

private:
    theme::Palette palette_;
};

// Three bars, the first `filled` at full strength.
class Progress : public QWidget {
public:
    explicit Progress(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("setup-progress"));
        // Three 28 px bars with two 6 px gaps give a 96×4 strip, which is why paintEvent steps 34
        // px per bar.
        setFixedSize(3 * 28 + 2 * 6, 4);
    }

    void sync(std::size_t filled, const theme::Palette& palette)
    {
        filled_ = filled;
        palette_ = palette;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t bar = 0; bar < 3; ++bar) {
            // sync passes page_ as filled, so the screens page fills one bar, the look page two
            // and the library page all three.
            const theme::Hsla colour = bar < filled_ ? ink(palette_) : ink(palette_).faded(0.14f);
            fill_rounded(painter, QRectF(static_cast<double>(bar) * 34, 0, 28, 4), 2, colour);
        }
    }

private:
    std::size_t filled_ = 0;
    theme::Palette palette_;
};

QString language_label(appcore::i18n::Lang lang, std::string_view key)
{
    // Each option is labelled in its own language, whatever the current language is.
    const std::string_view text = appcore::i18n::t_in(lang, key);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SetupWizard::SetupWizard(SetupHandle handle, QWidget* parent)
    : QWidget(parent)
    , handle_(std::move(handle))
{
    setObjectName(QStringLiteral("setup-wizard"));
    setAutoFillBackground(true);
    auto* frame = column(this, 0);

    toolbar_ = new WindowToolbar(QStringLiteral("setup-toolbar"), palette_, this);
    // The toolbar's layout is assumed to be a horizontal box.
    auto* bar = static_cast<QHBoxLayout*>(toolbar_->layout());
    bar->setContentsMargins(0, 0, 16, 0);
    auto* brand = new Brand(toolbar_);
    // The brand and the right-hand group both stretch by 1, which keeps the progress bars centred
    // between them.
    bar->addWidget(brand, 1);
    progress_ = new Progress(toolbar_);
    bar->addWidget(progress_);
    auto* right = new QWidget(toolbar_);
    auto* right_row = row(right, 0);
    right_row->addStretch(1);
    language_ = new SegmentedWidget(right);
    language_->setFixedWidth(128);
    right_row->addWidget(language_);
    step_text_ = text_label({}, 12, 400, muted(palette_));
    step_text_->setParent(right);
    step_text_->setObjectName(QStringLiteral("setup-step"));
    right_row->addWidget(step_text_);
    bar->addWidget(right, 1);
    frame->addWidget(toolbar_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("setup-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMinimumHeight(0);
    frame->addWidget(scroll_, 1);

    // Each dialog belongs to the controller's window when there is one, otherwise to the wizard's
    // own top-level window. It is window-modal and deletes itself when closed.
    opener_ = [this](DialogKind kind, Answer answer) {
        SetupCalls* calls = handle_.get();
        auto* dialog = new QFileDialog(calls && calls->window() ? calls->window() : window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        if (kind == DialogKind::Folder) {
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            dialog->setLabelText(QFileDialog::Accept, tr_key("setup.library.choose_prompt"));
        } else {
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setLabelText(QFileDialog::Accept, tr_key("settings.logo_choose"));
        }
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
            const QStringList chosen = dialog->selectedFiles();
            // Both cancelling and an empty selection answer with nullopt.
            if (result != QDialog::Accepted || chosen.isEmpty())
                answer(std::nullopt);
            else
                // A folder typed with a closing slash is the same folder.
                answer(std::filesystem::path(QDir::cleanPath(chosen.front()).toStdString()));
        });
        // Another dialog of the wizard replaces this one.
        QObject::connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
        // open returns at once; the answer arrives later through finished.
        dialog->open();
    };
}

SetupWizard::~SetupWizard() = default;

void SetupWizard::set_palette(const theme::Palette& palette)
{
    // An unchanged palette causes no render.
    if (palette == palette_)
        return;
    palette_ = palette;
    request_render();
}

void SetupWizard::go(std::size_t requested)
{
    const std::size_t previous = page_;
    // Requests past the end are clamped, so go(9) lands on last_page.
    page_ = std::min(requested, last_page);
    if (SetupCalls* calls = handle_.get()) {
        const bool to_screens = page_ == screens_page_number;
        // identify changes only when the page crosses the screens boundary: 0→1 turns it on, 1→2
        // turns it off, and 2→3 does nothing.
        if (to_screens != (previous == screens_page_number))
            calls->identify(to_screens);
        const bool to_look = page_ == look_page_number;
        if (to_look != (previous == look_page_number)) {
            // When the look page is entered and the library has no default theme, the recommended
            // look is set before the preview starts.
            if (to_look && !calls->view().library_settings.default_theme)
                calls->dispatch(command::SetTheme{appcore::recommended_look_id()});
            calls->dispatch(command::PreviewLook{to_look});
        }
        // Only the controller's redraw depends on it being alive; render itself returns early when
        // it is gone.
        calls->redraw();
    }
    request_render();
}

// Identification stops before the wizard is removed; focus and redraw come last.
void SetupWizard::closing_steps(SetupCalls& calls)
{
    calls.identify(false);
    calls.close_setup();
    base::log("[setup] finished");
    calls.focus_main();
    calls.redraw();
}

void SetupWizard::skip()
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    // Skipping keeps the current library folder, without the demo songs.
    calls->apply_setup(calls->library_folder(), false);
    closing_steps(*calls);
}

void SetupWizard::open_package()
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    // The wizard is closed before the package dialog opens.
    skip();
    calls->open_package_file();
}

void SetupWizard::finish()
{
    // A shared library with no folder chosen yet blocks finishing, including the move to the done
    // page.
    if (library_choice_.kind == LibraryChoice::Kind::Shared && !library_choice_.folder)
        return;
    if (SetupCalls* calls = handle_.get()) {
        const bool samples = library_choice_.kind == LibraryChoice::Kind::Samples;
        // Samples and local choices use the current folder (samples true only for Samples); Shared
        // uses the chosen folder.
        const std::filesystem::path folder = library_choice_.kind == LibraryChoice::Kind::Shared
            ? *library_choice_.folder
            : calls->library_folder();
        calls->apply_setup(folder, samples);
        // apply_setup brings a fresh core, so the look picked on the look page is dispatched
        // again, but only if the new library has no default theme.
        if (chosen_look_ && !calls->view().library_settings.default_theme)
            calls->dispatch(command::SetTheme{*chosen_look_});
    }
    go(last_page);
}

void SetupWizard::close()
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    // go's preview toggle doesn't run when closing, so the look preview is switched off here.
    if (page_ == look_page_number)
        calls->dispatch(command::PreviewLook{false});
    closing_steps(*calls);
}

void SetupWizard::practice()
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    closing_steps(*calls);
    calls->open_practice();
}

void SetupWizard::choose_language(std::size_t segment)
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    // Segment 0 is Norwegian and any other segment English, matching the picker's order.
    calls->dispatch(command::SetLanguage{segment == 0 ? appcore::i18n::Lang::Nb : appcore::i18n::Lang::En});
    calls->language_changed();
    request_render();
}

void SetupWizard::choose_library(LibraryChoice::Kind kind)
{
    if (kind == LibraryChoice::Kind::Shared) {
        // Picking Shared again while Shared is already chosen opens no second dialog. The first
        // pick clears any folder and asks for one.
        if (library_choice_.kind == LibraryChoice::Kind::Shared)
            return;
        library_choice_ = {LibraryChoice::Kind::Shared, std::nullopt};
        choose_folder();
    } else {
        library_choice_ = {kind, std::nullopt};
    }
    request_render();
}

void SetupWizard::open_dialog(DialogKind kind, std::function<void(const std::filesystem::path&)> use)
{
    // Each opening gets a new number, and dialog_ holds the newest. A late answer from an older
    // dialog, or one arriving after the wizard is gone, is dropped.
    const std::uint64_t generation = ++dialogs_opened_;
    dialog_ = generation;
    QPointer<SetupWizard> self(this);
    opener_(kind, [self, generation, use = std::move(use)](std::optional<std::filesystem::path> answer) {
        // Only the newest dialog's answer counts.
        if (!self || self->dialog_ != generation)
            return;
        self->dialog_.reset();
        // An empty path is treated as no answer.
        if (answer && !answer->empty())
            use(*answer);
    });
}

void SetupWizard::choose_folder()
{
    open_dialog(DialogKind::Folder, [this](const std::filesystem::path& folder) { folder_chosen(folder); });
}

void SetupWizard::folder_chosen(const std::filesystem::path& folder)
{
    // The preview is computed before the choice is recorded, and both go into the next Built
    // snapshot.
    library_preview_ = appcore::preview_library(folder);
    library_choice_ = {LibraryChoice::Kind::Shared, folder};
    request_render();
}

void SetupWizard::choose_logo()
{
    open_dialog(DialogKind::Logo, [this](const std::filesystem::path& picture) { logo_chosen(picture); });
}

void SetupWizard::logo_chosen(const std::filesystem::path& picture)
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    auto stored = appcore::import_logo(calls->library_folder(), picture);
    // On failure the import's error text fills the "error" slot of the toast message.
    if (stored)
        calls->dispatch(command::SetLogo{*stored});
    else
        calls->show_toast(appcore::i18n::tf("settings.logo_failed", {{"error", stored.error()}}));
    request_render();
}

void SetupWizard::confirm_screens(const ipc::ScreenAssignment& shown)
{
    // Keeps the assignment that was on screen when confirmed, then moves to the look page.
    confirmed_screens_ = shown;
    go(look_page_number);
}

void SetupWizard::swap_screens()
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    const appcore::ViewState& view = calls->view();
    calls->dispatch(command::AssignScreens{appcore::swap_audience(view.settings.screens, view.displays, view.operator_display)});
}

void SetupWizard::request_render()
{
    // Requests made in the same turn yield one render. The flag is cleared before render runs, so
    // a request made during it queues another.
    if (render_queued_)
        return;
    render_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        render_queued_ = false;
        render();
    });
}

void SetupWizard::sync_toolbar(const appcore::ViewState& view)
{
    // The wizard's toolbar lies on the page's own colour, without a line.
    theme::Palette bar = palette_;
    // Only this copy is changed; the wizard's own palette keeps its sunken colour and border.
    bar.bg_sunken = canvas(palette_);
    bar.border = canvas(palette_);
    toolbar_->sync(bar);
    // Relies on the brand being the first widget added to the toolbar's layout.
    static_cast<Brand*>(toolbar_->layout()->itemAt(0)->widget())->sync(palette_);
    // The progress bars and "step n of 3" text show only on pages 1 to 3.
    const bool stepping = page_ >= 1 && page_ <= 3;
    progress_->setVisible(stepping);
    static_cast<Progress*>(progress_)->sync(page_, palette_);
    language_->setVisible(page_ == 0);
    if (page_ == 0) {
        Segmented picker(QStringLiteral("setup-language"),
            {language_label(appcore::i18n::Lang::Nb, "setup.language.nb_short"), language_label(appcore::i18n::Lang::En, "setup.language.en")},
            palette_);
        picker.height = 30;
        picker.selected = view.settings.language == appcore::i18n::Lang::Nb ? 0 : 1;
        // The picker outlives this call inside the segmented widget, so its callback checks that
        // the wizard still exists.
        picker.on_change = [wizard = QPointer<SetupWizard>(this)](std::size_t segment) {
            if (wizard)
                wizard->choose_language(segment);
        };
        language_->sync(std::move(picker));
    }
    auto* step = static_cast<QLabel*>(step_text_);
    step->setVisible(stepping);
    step->setText(filled("setup.step", {{"n", std::to_string(page_)}, {"total", "3"}}));
    set_text_colour(*step, muted(palette_));
}

QWidget* SetupWizard::build_page(SetupCalls& calls, const appcore::ViewState& view)
{
    const std::vector<model::Theme> themes = calls.themes();
    // Pages dispatch through a copy of the handle, so a click after the controller has gone does
    // nothing.
    const PageContext context{this, calls, view, themes, palette_, [handle = handle_](const appcore::Command& command) {
                                  if (SetupCalls* alive = handle.get())
                                      alive->dispatch(command);
                              }};
    switch (page_) {
    case 0:
        return welcome_page(context);
    case 1:
        return screens_page(context, appcore::screens_page_state(view.displays, view.operator_display, view.renderer));
    case 2:
        return look_page(context);
    case 3:
        return library_page(context);
    default:
        return done_page(context);
    }
}

void SetupWizard::render()
{
    SetupCalls* calls = handle_.get();
    if (!calls)
        return;
    // A copy, so the snapshot can't change while the page is being built.
    const appcore::ViewState view = calls->view();
    if (logged_page_ != page_) {
        base::log("[setup] showing page {}", page_);
        logged_page_ = page_;
    }
    // While on the look page, chosen_look_ follows the library's default theme on every render. On
    // other pages the look pictures are requested, when a picture cache exists.
    if (page_ == look_page_number)
        chosen_look_ = view.library_settings.default_theme;
    else if (console::pictures::SlideImages* pictures = calls->pictures())
        pictures->request(console::pictures::Slot::Looks, {});
    Built built{view.displays, view.operator_display, view.renderer, view.settings.screens, view.settings.language, view.themes,
        view.library_settings.default_theme, view.library_settings.logo_path, page_, library_choice_, library_preview_,
        confirmed_screens_, palette_};
    // With an unchanged snapshot nothing is rebuilt; only the existing preview frames are
    // repainted.
    if (built_ == built) {
        // Pictures that arrived since are drawn in the frames already there.
        for (QWidget* frame : findChildren<QWidget*>(QStringLiteral("setup-preview")))
            frame->update();
        return;
    }
    built_ = std::move(built);
    // Gives the auto-filled background the canvas colour and the default text the ink colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, canvas(palette_).color());
    colours.setColor(QPalette::WindowText, ink(palette_).color());
    setPalette(colours);
    sync_toolbar(view);
    QWidget* page = build_page(*calls, view);
    page->setObjectName(QStringLiteral("setup-page-%1").arg(page_));
    page->setAutoFillBackground(false);
    // deleteLater lets an event handler still running in the old page return before that page is
    // deleted.
    if (QWidget* old = scroll_->takeWidget())
        old->deleteLater();
    scroll_->setWidget(page);
    // The viewport is transparent, so the wizard's canvas shows behind the page.
    scroll_->viewport()->setAutoFillBackground(false);
    page->show();
    // Once the new page is laid out and shown.
    QTimer::singleShot(std::chrono::milliseconds(150), this, [wizard = QPointer<SetupWizard>(this)] {
        if (!wizard)
            return;
        settle_layouts(*wizard);
        write_element_map(*wizard);
    });
}

} // namespace kelvra::views::setup
