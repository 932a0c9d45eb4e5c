// The advanced pane: the shortcut sheet, the practice reset and Spotify.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QVBoxLayout>

namespace kelvra::views::settings {

AdvancedPane::AdvancedPane(SettingsSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    print_keys_ = new PushButtonWidget;
    keys_row_ = new HintRow(QStringLiteral("settings-keys-row"), print_keys_);
    practice_reset_ = new PushButtonWidget;
    practice_row_ = new HintRow(QStringLiteral("settings-practice-row"), practice_reset_);
    spotify_ = new PushButtonWidget;
    spotify_row_ = new HintRow(QStringLiteral("settings-spotify-row"), spotify_);
    card_ = new Card(this);
    card_->add(keys_row_);
    card_->add(practice_row_);
    card_->add(spotify_row_);
    column->addWidget(card_);
    column->addStretch(1);
}

// Every control is rebuilt from a fresh description on each sync, so labels, disabled states and
// click closures always follow the latest snapshot.
void AdvancedPane::sync(const PaneContext& context)
{
    const auto& palette = context.palette;
    const auto& machine = context.snapshot.machine;

    PushButton print(QStringLiteral("print-keys"), tr_key("settings.keys_print"), palette);
    print.height = 26;
    print.on_click = [this] {
        // host() can be null; the click then does nothing.
        if (auto* host = sheet_.host())
            host->print_shortcuts();
    };
    print_keys_->sync(std::move(print));
    keys_row_->sync(tr_key("settings.keys"), tr_key("settings.keys_hint"), palette);

    PushButton reset(QStringLiteral("practice-reset"), tr_key("practice.reset"), palette);
    reset.height = 26;
    // The reset stays disabled while the list of done practice items is empty.
    reset.disabled = machine.practice.done.empty();
    reset.on_click = [this] { sheet_.dispatch(appcore::command::ResetPractice {}); };
    practice_reset_->sync(std::move(reset));
    practice_row_->sync(tr_key("help.practice"), tr_key("practice.reset_hint"), palette);

    // The Spotify row is hidden when Spotify is not available, but its button is still synced so
    // it is correct if the row shows again.
    spotify_row_->setVisible(context.spotify_available);
    const bool linked = machine.spotify_linked;
    PushButton spotify(QStringLiteral("spotify-link-toggle"), tr_key(linked ? "spotify.unlink" : "spotify.link"), palette);
    spotify.height = 26;
    // linked is captured by value at sync time, so the button sends the opposite of what it
    // showed: shown as unlink when linked, it dispatches UnlinkSpotify, and the next sync rebuilds
    // it with the new state.
    spotify.on_click = [this, linked] {
        if (linked)
            sheet_.dispatch(appcore::command::UnlinkSpotify {});
        else
            sheet_.dispatch(appcore::command::LinkSpotify {});
    };
    spotify_->sync(std::move(spotify));
    spotify_row_->sync(tr_key("spotify.title"), tr_key(linked ? "settings.spotify_hint" : "spotify.link_hint"), palette);
    card_->sync(palette);
}

} // namespace kelvra::views::settings
