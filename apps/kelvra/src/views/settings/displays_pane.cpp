// The displays pane: which display shows the audience and which the stage,
// the display-number flash, and the sound output with its test sound.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"
#include "views/setup_wizard/screen_rows.hpp"

#include "kelvra/appcore/settings/setup.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/popup_button.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::settings {
namespace {

// A box on the panel colour with a thin border, holding the role pickers.
class PickerBox : public Painted {
public:
    // The 1 px margins keep the pickers inside the painted border.
    explicit PickerBox(QWidget* parent = nullptr)
        : Painted(parent)
    {
        setObjectName(QStringLiteral("screen-editor-box"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // palette_ comes from the sync the pane calls on this box before the rows are synced.
        fill_bordered(painter, QRectF(rect()), 12, palette_.surface, palette_.border);
    }
};

// Empties a layout by taking items off the front until takeAt returns null; widgets go through
// deleteLater, so destruction waits for the event loop and a widget still running the handler that
// led here lives until it returns.
void clear_layout(QLayout& layout)
{
    while (auto* item = layout.takeAt(0)) {
        if (auto* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

} // namespace

DisplaysPane::DisplaysPane(SettingsSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // One inner column holds the screens row, the assigned list and the editor with 8 px gaps, all
    // inside the single card.
    auto* block = new QWidget;
    auto* block_column = new QVBoxLayout(block);
    block_column->setContentsMargins(0, 0, 0, 0);
    block_column->setSpacing(8);

    identify_ = new PushButtonWidget;
    edit_ = new PushButtonWidget;
    screens_row_ = new HintRow(QStringLiteral("settings-screens-row"), control_row({identify_, edit_}));
    block_column->addWidget(screens_row_);

    assigned_ = new QWidget;
    assigned_->setObjectName(QStringLiteral("assigned-displays"));
    auto* assigned_column = new QVBoxLayout(assigned_);
    assigned_column->setContentsMargins(0, 0, 0, 0);
    assigned_column->setSpacing(6);
    block_column->addWidget(assigned_);

    editor_ = new QWidget;
    editor_->setObjectName(QStringLiteral("screen-editor"));
    auto* editor_column = new QVBoxLayout(editor_);
    editor_column->setContentsMargins(0, 0, 0, 0);
    editor_column->setSpacing(0);
    block_column->addWidget(editor_);

    card_ = new Card(this);
    card_->add(block);
    column->addWidget(card_);

    device_ = new PopupButtonWidget;
    test_tone_ = new PushButtonWidget;
    sound_row_ = new HintRow(QStringLiteral("settings-sound-row"), control_row({device_, test_tone_}));
    sound_ = new Group(this);
    sound_->card().add(sound_row_);
    column->addWidget(sound_);
}

void DisplaysPane::sync(const PaneContext& context)
{
    const auto& palette = context.palette;
    const auto& snapshot = context.snapshot;

    PushButton identify(QStringLiteral("identify"), tr_key("settings.identify"), palette);
    identify.height = 26;
    // Identify is disabled when no displays are known.
    identify.disabled = snapshot.displays.empty();
    identify.on_click = [this] { sheet_.identify(); };
    identify_->sync(std::move(identify));
    // The label flips with editing_screens, so the same button opens and closes the editor.
    PushButton edit(QStringLiteral("edit-screens"),
        tr_key(sheet_.editing_screens() ? "settings.screens_change_done" : "settings.screens_change"), palette);
    edit.height = 26;
    edit.on_click = [this] { sheet_.toggle_screen_editor(); };
    edit_->sync(std::move(edit));
    screens_row_->sync(tr_key("settings.screens"), tr_key("settings.screens_hint"), palette);

    sync_assigned(context);
    sync_editor(context);
    card_->sync(palette);

    const auto& devices = sheet_.audio_devices();
    PopupButton device(QStringLiteral("settings-audio-device"), audio_device_label(snapshot.machine.audio_device, devices),
        palette);
    // chosen is captured at sync time to tick the current entry, while the items are built at
    // click time, so the device list is read fresh when the menu opens.
    device.on_click = [this, chosen = snapshot.machine.audio_device] {
        std::vector<MenuItem> items;
        auto item = [this, &chosen](QString label, std::optional<std::string> uid) {
            // Compares optionals, so the default entry, whose uid is empty, is ticked when no
            // device is chosen.
            const bool checked = uid == chosen;
            return MenuItem {std::move(label), [this, uid = std::move(uid)] {
                                 sheet_.dispatch(appcore::command::SetAudioDevice {uid});
                             },
                std::nullopt, checked};
        };
        items.push_back(item(tr_key("settings.audio_device.default"), std::nullopt));
        for (const auto& output : sheet_.audio_devices())
            items.push_back(item(QString::fromStdString(output.name), output.uid));
        sheet_.show_menu(SettingsMenu::AudioDevice, *device_, std::move(items));
    };
    device_->sync(std::move(device));

    PushButton tone(QStringLiteral("settings-test-tone"), tr_key("audio_check.play"), palette);
    tone.height = 26;
    // Disabled only while an audio check exists and is in the Playing state.
    tone.disabled = snapshot.audio_check && snapshot.audio_check->state.kind == appcore::AudioCheckState::Case::Playing;
    tone.on_click = [this] { sheet_.dispatch(appcore::command::PlayTestTone {}); };
    test_tone_->sync(std::move(tone));

    // When an audio check exists its result line replaces the plain hint.
    const QString hint = snapshot.audio_check ? audio_check_line(*snapshot.audio_check, devices)
                                              : tr_key("settings.audio_device_hint");
    sound_row_->sync(tr_key("settings.audio_device"), hint, palette);
    sound_->sync(tr_key("settings.group.sound"), palette);
}

// The assigned list is torn down and rebuilt from the snapshot on every sync.
void DisplaysPane::sync_assigned(const PaneContext& context)
{
    const auto& palette = context.palette;
    auto& column = *assigned_->layout();
    clear_layout(column);
    const auto rows = appcore::assigned_rows(context.snapshot.machine.screens, context.snapshot.displays);
    // With no assigned rows, a single wrapped note replaces the list.
    if (rows.empty()) {
        auto* windowed = note(tr_key("settings.screens_windowed"), palette);
        windowed->setObjectName(QStringLiteral("screens-windowed"));
        windowed->setWordWrap(true);
        column.addWidget(windowed);
        return;
    }
    for (const auto& display : rows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("assigned-%1").arg(display.number));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto* badge = number_badge(display.number, palette, 22);
        auto* name = pane_label(12, 400, true);
        name->setText(QString::fromStdString(display.title));
        set_text_colour(*name, palette.text);
        // Any role other than Audience is labelled as stage.
        const bool audience = display.role.kind == appcore::Role::Kind::Audience;
        auto* role = pane_label(12, 400, false);
        role->setText(tr_key(audience ? "setup.screens.audience" : "setup.screens.stage"));
        set_text_colour(*role, palette.text_muted);
        line->addWidget(badge);
        line->addWidget(name, 1);
        line->addWidget(role);
        column.addWidget(row);
    }
}

// The picker box is kept across syncs while editing with displays present and only its contents
// are resynced; every other case clears the editor.
void DisplaysPane::sync_editor(const PaneContext& context)
{
    auto& column = *editor_->layout();
    editor_->setVisible(sheet_.editing_screens());
    const bool pickers = sheet_.editing_screens() && !context.snapshot.displays.empty();
    // Clearing also runs when there is no box yet, which removes a none-found note left by an
    // earlier sync: for example editing with no displays shows the note, and once displays appear
    // the next sync clears it and builds the box.
    if (!pickers || !screen_box_) {
        clear_layout(column);
        screen_box_ = nullptr;
        screen_rows_ = nullptr;
    }
    // Not editing: the editor is hidden and already emptied above.
    if (!sheet_.editing_screens())
        return;
    if (!pickers) {
        auto* none = note(tr_key("setup.screens.none_found"), context.palette);
        none->setObjectName(QStringLiteral("screens-none-found"));
        none->setWordWrap(true);
        column.addWidget(none);
        return;
    }
    if (!screen_box_) {
        screen_box_ = new PickerBox;
        screen_rows_ = new setup::ScreenRows(setup::RowForm::Settings);
        screen_box_->layout()->addWidget(screen_rows_);
        column.addWidget(screen_box_);
    }
    static_cast<PickerBox*>(screen_box_)->sync(context.palette);
    sync_screen_rows(*screen_rows_, context, sheet_);
}

} // namespace kelvra::views::settings
