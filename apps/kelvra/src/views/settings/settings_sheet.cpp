/*
 * Runs the settings window: a tab strip over a scrolling form that holds all seven panes, of which
 * only the selected one is visible and synced (Reports is shown but has no sync). Each sync reads
 * a fresh snapshot, the looks and the library folder from the host and hands them to the visible
 * pane as one PaneContext. The host's `changed` signal, appearance changes, tab selection and
 * opening or closing a menu all end in `sync`. The four text fields belong to the sheet and become
 * commands only when editing finishes, the tab changes, the window closes or the console quits. An
 * application-wide event filter claims the quit, settings and close keys for this window and,
 * while `map_wanted_` is set, writes the element map after painting.
 */
#include "views/settings/settings_sheet.hpp"

#include "views/live/live_widgets.hpp"
#include "views/settings/panes.hpp"
#include "views/settings/tab_button.hpp"
#include "views/setup_wizard/element_map.hpp"

#include "kelvra/appcore/keys/keymap.hpp"
#include "kelvra/appcore/settings/church.hpp"
#include "kelvra/base/utf8.hpp"
#include "window/kit/appearance.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvra::views::settings {
namespace {

// This order is the order of the tabs and must match the order of `panes_` in `build_panes`, which
// names each pane through this array by index.
constexpr std::array<Pane, pane_count> panes {
    Pane::General, Pane::Screens, Pane::Church, Pane::Look, Pane::Bible, Pane::Reports, Pane::Advanced};

// Height in pixels of the fade strip that `resizeEvent` pins to the window's bottom edge.
constexpr int fade_height = 28;

std::string trimmed(const QLineEdit& field)
{
    return std::string(base::trim_white_space(field.text().toStdString()));
}

std::optional<std::string> present(std::string text)
{
    // An empty text becomes no value, so clearing a field removes the stored value instead of
    // storing an empty string.
    if (text.empty())
        return std::nullopt;
    return text;
}

// The field's trimmed text when the operator edited it, else what is stored.
std::string field_value(const QLineEdit& field, const std::optional<std::string>& stored)
{
    // An unedited field keeps the stored value, so editing only the phone sends the stored name
    // along with it.
    return field.isModified() ? trimmed(field) : stored.value_or("");
}

bool chord_of(const QKeyEvent& event, appcore::ShortcutId id)
{
    // A shortcut with no menu chord never matches.
    const auto& chord = appcore::shortcut(id).menu_chord;
    if (!chord)
        return false;
    const QKeySequence wanted(QString::fromStdString(chord->binding()));
    // The keypad flag is dropped so that a key on the keypad matches the same chord as its
    // main-keyboard twin.
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return wanted == QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())));
}

// The bottom of the window fades out the form under its lower edge.
class Fade : public Painted {
public:
    explicit Fade(QWidget* parent)
        : Painted(parent)
    {
        // Clicks pass through the fade to the form rows beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        // Top stop is the sheet colour fully transparent and the bottom stop is the same colour
        // opaque, so rows dissolve into the background.
        gradient.setColorAt(0, palette_.sheet.faded(0).color());
        gradient.setColorAt(1, palette_.sheet.color());
        painter.fillRect(rect(), gradient);
    }

};

// The strip of tabs, on the panel colour with a line under it.
class TabStrip : public Painted {
public:
    explicit TabStrip(QWidget* parent)
        : Painted(parent)
    {
        setObjectName(QStringLiteral("settings-tabs"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 7);
        row->setSpacing(2);
        // A stretch before the tabs and another added by `finish` after the last one keep the tabs
        // centred; `finish` must come after every `add`.
        row->addStretch(1);
    }

    void add(QWidget* tab) { static_cast<QHBoxLayout*>(layout())->addWidget(tab); }
    void finish() { static_cast<QHBoxLayout*>(layout())->addStretch(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette_.surface.color());
        // A one-pixel line along the strip's bottom edge.
        painter.fillRect(QRect(0, height() - 1, width(), 1), palette_.border.color());
    }
};

} // namespace

const char* pane_id(Pane pane)
{
    switch (pane) {
    case Pane::General:
        return "general";
    case Pane::Screens:
        return "screens";
    case Pane::Church:
        return "church";
    case Pane::Look:
        return "look";
    case Pane::Bible:
        return "bible";
    case Pane::Reports:
        return "reports";
    case Pane::Advanced:
        return "advanced";
    }
    // Reached only for a value outside the enum; callers then get an empty id.
    return "";
}

const char* pane_title_key(Pane pane)
{
    switch (pane) {
    case Pane::General:
        return "settings.pane.general";
    case Pane::Screens:
        return "settings.pane.screens";
    case Pane::Church:
        return "settings.group.church";
    case Pane::Look:
        return "settings.pane.look";
    case Pane::Bible:
        return "settings.group.bible";
    case Pane::Reports:
        return "settings.group.reports";
    case Pane::Advanced:
        return "settings.group.advanced";
    }
    // Reached only for a value outside the enum, giving an empty key.
    return "";
}

SettingsSheet::SettingsSheet(SettingsHost* host, SheetServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , host_(host)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("settings-window"));
    // Closing deletes the sheet, so the destructor runs soon after `closeEvent`.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(tr_key(pane_title_key(Pane::General)));
    // The appearance watcher resyncs, so the palette follows the desktop's light or dark switch.
    appearance_ = new theme::WindowAppearance([this] { sync(); }, this);

    // With no host the fields start empty.
    const auto library = host_ ? host_->snapshot().library : appcore::LibrarySettings {};
    fields_[static_cast<std::size_t>(Field::Ccli)] = make_field("settings.ccli_licence_placeholder", library.ccli_licence);
    fields_[static_cast<std::size_t>(Field::Church)] = make_field("settings.church_name_placeholder", library.church_name);
    fields_[static_cast<std::size_t>(Field::TechName)]
        = make_field("settings.tech_contact_name_placeholder", library.tech_contact_name);
    fields_[static_cast<std::size_t>(Field::TechPhone)]
        = make_field("settings.tech_contact_phone_placeholder", library.tech_contact_phone);
    if (services_.audio)
        audio_devices_ = services_.audio->output_devices();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new TabStrip(this);
    for (const Pane pane : panes) {
        auto* tab = new TabButton(pane, strip);
        tab->on_click = [this, pane] { select(pane); };
        // Both `tabs_` and `panes_` are indexed by the enum's value.
        tabs_[static_cast<std::size_t>(pane)] = tab;
        strip->add(tab);
    }
    strip->finish();
    tab_strip_ = strip;
    column->addWidget(tab_strip_);

    form_ = new QScrollArea(this);
    form_->setObjectName(QStringLiteral("settings-form"));
    form_->setFrameShape(QFrame::NoFrame);
    form_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form takes the view's width and the height its rows need at that
    // width, scrolling when they need more.
    form_->setWidgetResizable(true);
    form_->setWidget(build_panes());
    column->addWidget(form_, 1);

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("settings-empty"));
    // Shown instead of the tabs and the form once the host is gone.
    empty_->hide();
    column->addWidget(empty_, 1);

    fade_ = new Fade(this);
    // Without a host no `changed` arrives and the window stays in its empty state.
    if (host_)
        connect(host_, &SettingsHost::changed, this, &SettingsSheet::sync);
    // An application-wide filter sees key events aimed at child widgets, such as the fields,
    // before they handle them.
    qApp->installEventFilter(this);
    sync();
}

SettingsSheet::~SettingsSheet()
{
    // Removed first so the application never calls the filter of a destroyed sheet.
    qApp->removeEventFilter(this);
    if (menu_)
        delete menu_.data();
}

QLineEdit* SettingsSheet::make_field(const char* placeholder_key, const std::optional<std::string>& text)
{
    auto* field = new QLineEdit(this);
    field->setPlaceholderText(tr_key(placeholder_key));
    field->setText(QString::fromStdString(text.value_or("")));
    field->setModified(false);
    // Enter and the loss of the keyboard commit; typing alone does not.
    connect(field, &QLineEdit::editingFinished, this, [this] { commit_fields(); });
    return field;
}

QWidget* SettingsSheet::build_panes()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settings-form-content"));
    auto* column = new QVBoxLayout(content);
    // The bottom margin of 36 exceeds `fade_height` (28), so when scrolled to the end the last row
    // sits clear of the faded strip.
    column->setContentsMargins(20, 18, 20, 36);
    column->setSpacing(0);
    general_ = new GeneralPane(*this, content);
    displays_ = new DisplaysPane(*this, content);
    church_ = new ChurchPane(*this, content);
    look_ = new LookPane(*this, content);
    bible_ = new BiblePane(*this, content);
    auto* reports = new QWidget(content);
    auto* reports_column = new QVBoxLayout(reports);
    reports_column->setContentsMargins(0, 0, 0, 0);
    // With no report view the Reports pane stays empty.
    if (QWidget* report = host_ ? host_->make_usage_report(reports) : nullptr)
        reports_column->addWidget(report);
    advanced_ = new AdvancedPane(*this, content);
    panes_ = {general_, displays_, church_, look_, bible_, reports, advanced_};
    for (std::size_t index = 0; index < pane_count; ++index) {
        // For example the Look pane is named "settings-pane-look".
        panes_[index]->setObjectName(QStringLiteral("settings-pane-%1").arg(pane_id(panes[index])));
        column->addWidget(panes_[index]);
    }
    // The stretch keeps the visible pane at the top of the form.
    column->addStretch(1);
    return content;
}

QWidget& SettingsSheet::pane_widget(Pane pane) const
{
    return *panes_[static_cast<std::size_t>(pane)];
}

std::uint8_t SettingsSheet::system_appearance() const
{
    return appearance_->system();
}

theme::Palette SettingsSheet::palette() const
{
    // The process-wide choice is resolved against the desktop's current appearance each time.
    return theme::Palette::for_appearance(theme::resolve_appearance(theme::CHOICE, appearance_->system()));
}

void SettingsSheet::sync()
{
    palette_ = palette();
    // The host pointer is guarded, so it reads null once the host is gone and the window then
    // shows only the empty widget.
    const bool alive = host_ != nullptr;
    tab_strip_->setVisible(alive);
    form_->setVisible(alive);
    fade_->setVisible(alive);
    empty_->setVisible(!alive);
    update();
    if (!alive)
        return;

    // Kept as locals because `PaneContext` holds references to them; they must outlive the pane
    // sync below.
    const SettingsSnapshot snapshot = host_->snapshot();
    const std::vector<ThemeRow> themes = host_->themes();
    const std::filesystem::path library_folder = host_->library_folder();
    const PaneContext context {snapshot, themes, library_folder, host_->spotify_available(), palette_};

    static_cast<TabStrip*>(tab_strip_)->sync(palette_);
    for (const Pane pane : panes)
        tab(pane).sync(pane == pane_, palette_);
    // Hidden panes keep whatever their last sync left; only the visible one is refreshed.
    for (const Pane pane : panes)
        pane_widget(pane).setVisible(pane == pane_);
    switch (pane_) {
    case Pane::General:
        general_->sync(context);
        break;
    case Pane::Screens:
        displays_->sync(context);
        break;
    case Pane::Church:
        church_->sync(context);
        break;
    case Pane::Look:
        look_->sync(context);
        break;
    case Pane::Bible:
        bible_->sync(context);
        break;
    // Reports has no sync; its report widget keeps itself current.
    case Pane::Reports:
        break;
    case Pane::Advanced:
        advanced_->sync(context);
        break;
    }
    static_cast<Fade*>(fade_)->sync(palette_);
    // Raised so the fade stays stacked above the form.
    fade_->raise();
    // Settled last, so the scroll area sizes what the pane has just synced.
    settle_form();
}

void SettingsSheet::settle_form()
{
    // The pane's inner layouts first, so the form's height for its width
    // counts every wrapped line now rather than one level a frame later;
    // then the scroll area fits the form to it.
    settle_layouts(pane_widget(pane_));
    if (QLayout* column = form_->widget()->layout()) {
        // Invalidate then activate makes the column recompute now rather than on a later pass of
        // the event loop.
        column->invalidate();
        column->activate();
    }
    QEvent request(QEvent::LayoutRequest);
    // Sent directly, the layout request makes the scroll area refit its widget at once.
    QCoreApplication::sendEvent(form_, &request);
}

void SettingsSheet::select(Pane pane)
{
    // Edits in the fields are committed before the pane changes, so switching tabs never drops
    // them.
    commit_fields();
    pane_ = pane;
    // A menu anchored in the old pane is closed.
    close_menu();
    setWindowTitle(tr_key(pane_title_key(pane)));
    // Focus moves to the sheet itself, off any field of the old pane.
    setFocus(Qt::OtherFocusReason);
    sync();
}

void SettingsSheet::commit_fields()
{
    if (!host_)
        return;
    const QLineEdit& ccli = field(Field::Ccli);
    const QLineEdit& church = field(Field::Church);
    const QLineEdit& name = field(Field::TechName);
    const QLineEdit& phone = field(Field::TechPhone);
    // Nothing edited: no snapshot is read and no command is sent.
    if (!ccli.isModified() && !church.isModified() && !name.isModified() && !phone.isModified())
        return;
    const appcore::LibrarySettings stored = host_->snapshot().library;
    std::vector<appcore::Command> commands;
    // An edit that ends equal to the stored value after trimming sends nothing, e.g. adding a
    // trailing space to the stored licence.
    if (ccli.isModified() && trimmed(ccli) != stored.ccli_licence.value_or(""))
        commands.emplace_back(appcore::command::SetCcliLicence {present(trimmed(ccli))});
    if (church.isModified() && trimmed(church) != stored.church_name.value_or(""))
        commands.emplace_back(appcore::command::SetChurchName {present(trimmed(church))});
    // Name and phone travel in one command, so an unedited half is filled from the stored value by
    // `field_value`.
    if (name.isModified() || phone.isModified()) {
        auto new_name = present(field_value(name, stored.tech_contact_name));
        auto new_phone = present(field_value(phone, stored.tech_contact_phone));
        // Compared as optionals, so an empty stored text and no stored value both count as no
        // value.
        if (new_name != present(stored.tech_contact_name.value_or(""))
            || new_phone != present(stored.tech_contact_phone.value_or("")))
            commands.emplace_back(appcore::command::SetTechContact {std::move(new_name), std::move(new_phone)});
    }
    // Cleared before any dispatch, so a commit reached again during a dispatch finds nothing
    // edited and sends nothing twice.
    for (QLineEdit* edited : fields_)
        edited->setModified(false);
    for (const auto& command : commands) {
        // The host is checked before each command because it may be gone after the previous one.
        if (!host_)
            return;
        host_->dispatch(command);
    }
}

void SettingsSheet::pick(PickKind kind)
{
    // Without a chooser service picking does nothing.
    if (!services_.choose)
        return;
    const QString prompt
        = tr_key(kind == PickKind::LibraryFolder ? "settings.library_folder_choose" : "settings.logo_choose");
    QPointer<SettingsSheet> self(this);
    // The chooser may answer after the sheet is destroyed; the guarded `self` turns a late answer
    // into nothing.
    auto chosen = [self, kind](std::optional<std::filesystem::path> path) {
        if (!self || !path || !self->host_)
            return;
        SettingsHost& host = *self->host_;
        if (kind == PickKind::LibraryFolder) {
            host.dispatch(appcore::command::SetLibraryPath {*path});
            return;
        }
        // A logo is first copied into the library; on failure the error text goes to a toast and
        // no command is sent.
        auto logo = appcore::import_logo(host.library_folder(), *path);
        if (!logo) {
            host.show_toast(appcore::i18n::tf("settings.logo_failed", {{"error", logo.error()}}));
            return;
        }
        host.dispatch(appcore::command::SetLogo {*logo});
    };
    // The chooser's returned task is kept on the sheet.
    dialog_task_ = services_.choose(kind, prompt, this, std::move(chosen));
}

void SettingsSheet::identify()
{
    if (host_)
        host_->identify_briefly();
}

void SettingsSheet::finish()
{
    // `finish` runs once: the close key calls it and then `close`, whose `closeEvent` would call
    // it a second time.
    if (std::exchange(finished_, true))
        return;
    commit_fields();
    if (host_)
        host_->settings_closed();
}

void SettingsSheet::quit()
{
    commit_fields();
    if (!host_) {
        // With no host there is no console to ask, so the application quits directly.
        QCoreApplication::quit();
        return;
    }
    // Without a main window the quit request does nothing.
    if (!host_->main_window_exists())
        return;
    host_->raise_main_window();
    // The console may ask first; it quits only when `request_quit` returns true.
    if (host_->request_quit())
        host_->quit();
}

void SettingsSheet::show_menu(SettingsMenu menu, QWidget& anchor, std::vector<MenuItem> items)
{
    // Only one menu is open at a time.
    close_menu();
    open_menu_ = menu;
    QPointer<SettingsSheet> self(this);
    // When the menu goes away it clears `open_menu_` and resyncs, unless the sheet has already
    // been destroyed.
    menu_ = new PopupMenu(QStringLiteral("settings-popup"), std::move(items), palette_, [self] {
        if (!self)
            return;
        self->open_menu_.reset();
        self->sync();
    }, this);
    menu_->show_under(anchor);
    // Resynced so the window renders with the menu marked open.
    sync();
}

void SettingsSheet::close_menu()
{
    if (menu_)
        menu_->close();
    open_menu_.reset();
}

void SettingsSheet::in_main_window(const std::function<void(SettingsHost&)>& change)
{
    // The change runs only while the main window exists; otherwise it is dropped.
    if (host_ && host_->main_window_exists())
        change(*host_);
}

void SettingsSheet::dispatch(const appcore::Command& command)
{
    if (host_)
        host_->dispatch(command);
}

void SettingsSheet::toggle_screen_editor()
{
    editing_screens_ = !editing_screens_;
    // The resync shows or hides the screen role pickers.
    sync();
}

void SettingsSheet::closeEvent(QCloseEvent* event)
{
    // While the application shuts down, nothing is committed and the host is not told.
    if (!QCoreApplication::closingDown())
        finish();
    event->accept();
}

void SettingsSheet::mousePressEvent(QMouseEvent* event)
{
    // Clicking an empty spot takes the keyboard from a field, whose `editingFinished` then commits
    // the fields.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SettingsSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette_.sheet.color());
}

void SettingsSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fade covers the bottom `fade_height` pixels over the form, across the full width.
    fade_->setGeometry(0, height() - fade_height, width(), fade_height);
}

bool SettingsSheet::own_key(const QKeyEvent& event) const
{
    // Only the close key and the quit and settings chords are claimed; every other key goes on as
    // usual.
    return is_close_key(event) || chord_of(event, appcore::ShortcutId::Quit)
        || chord_of(event, appcore::ShortcutId::Settings);
}

bool SettingsSheet::handle_key(QKeyEvent& event)
{
    // Accepted on every path, including the one that closes the window.
    event.accept();
    if (chord_of(event, appcore::ShortcutId::Quit)) {
        quit();
        return true;
    }
    if (chord_of(event, appcore::ShortcutId::Settings)) {
        // The settings chord while the window is open brings it forward instead of opening
        // another.
        raise();
        activateWindow();
        return true;
    }
    // With a menu open the close key closes only the menu; a second press closes the window.
    if (open_menu_) {
        close_menu();
        sync();
        return true;
    }
    // `finish` commits and tells the host before `close`, whose own `finish` call is then a no-op.
    finish();
    close();
    return true;
}

void SettingsSheet::map_painted(QObject* watched)
{
    // Written as last painted: the form lays itself out after a sync, and a
    // map written before that would send clicks where nothing is any more.
    auto* widget = qobject_cast<QWidget*>(watched);
    // At most one write is queued at a time, and paints of other windows are ignored.
    if (map_queued_ || !widget || widget->window() != this)
        return;
    map_queued_ = true;
    // A zero timer runs the write after the current paint pass, once the layout has settled.
    QTimer::singleShot(0, this, [this] {
        map_queued_ = false;
        setup::write_element_map(*this);
    });
}

bool SettingsSheet::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // While a map is wanted, each paint in this window queues one.
    if (type == QEvent::Paint && map_wanted_)
        map_painted(watched);
    // Every event other than a key press or shortcut override passes through untouched.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (!own_key(key))
        return false;
    // Accepting the override lets the key arrive here next as a KeyPress, which `handle_key` then
    // acts on.
    if (type == QEvent::ShortcutOverride) {
        // Claimed here, so neither a field nor an application-wide shortcut
        // takes the key before the press reaches this window.
        key.accept();
        return true;
    }
    return handle_key(key);
}

} // namespace kelvra::views::settings
