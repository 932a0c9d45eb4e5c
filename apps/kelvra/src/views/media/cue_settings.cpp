/*
 * Builds the inspector block's labelled rows and, on each sync, rebuilds every picker's options
 * from the entry's current settings. Each change callback copies the settings as they were at that
 * sync, alters one field and hands the result to `send`, which dispatches `SetEntryMediaCue` and
 * then calls `focus_main`. Nothing is kept here between syncs, so a change shows only once the
 * next sync brings the view model's values back. The title editor is borrowed: the constructor
 * lays it into the first row and the destructor detaches it again so it survives this widget.
 */
#include "views/media/cue_settings.hpp"

#include "views/media/media_texts.hpp"
#include "views/media/media_title.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"
#include "window/kit/toggles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace kelvra::views::media {

namespace {

// Fade of each picker option in milliseconds, in the same order as the labels of fade_labels.
constexpr std::array<std::uint32_t, 4> fade_options {0, 1000, 2000, 4000};
// Index of the "hold" option in the end picker, disabled for audio clips.
constexpr std::size_t hold_last_frame = 2;

std::vector<QString> fade_labels()
{
    return {tr_key("media.fade_none"), fade_text(1000), fade_text(2000), fade_text(4000)};
}

// Reverse lookup of a stored fade; a value not among the options, e.g. 1500, gives no selected
// segment.
std::optional<std::size_t> fade_option(std::uint32_t ms)
{
    for (std::size_t i = 0; i < fade_options.size(); ++i)
        if (fade_options[i] == ms)
            return i;
    return std::nullopt;
}

// Option index to end action in the end picker's label order; `at` throws for an index of 4 or
// more. Sync selects the segment by the enum's underlying value, so the picker shows the right one
// only while the enum's values follow this same order.
model::EndAction end_action_of(std::size_t option)
{
    constexpr std::array actions {model::EndAction::Stop, model::EndAction::Loop, model::EndAction::HoldLastFrame,
        model::EndAction::Next};
    return actions.at(option);
}

} // namespace

// `at` throws std::out_of_range for an option outside 0 to 3.
std::uint32_t fade_option_ms(std::size_t option)
{
    return fade_options.at(option);
}

CueSettings::CueSettings(OperatorCalls& calls, MediaTitle& title, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , title_(title)
    , end_(new SegmentedWidget)
    , fade_in_(new SegmentedWidget)
    , fade_out_(new SegmentedWidget)
    , under_slides_(new SwitchWidget)
{
    setMaximumWidth(640);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(labelled_row("media.title_label", &title_));
    column->addWidget(labelled_row("media.end_action", end_));
    column->addWidget(labelled_row("media.fade_in", fade_in_));
    column->addWidget(labelled_row("media.fade_out", fade_out_));
    under_slides_row_ = labelled_row("media.play_under_slides", under_slides_);
    column->addWidget(under_slides_row_);
}

// Hiding and unparenting the title editor before Qt deletes this widget's children keeps it alive
// for its owner.
CueSettings::~CueSettings()
{
    title_.hide();
    title_.setParent(nullptr);
}

QWidget* CueSettings::labelled_row(const char* key, QWidget* control)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    // Built with the palette of appearance 0; each sync recolours it from `labels_`.
    auto* label = field_label(tr_key(key), theme::Palette::for_appearance(0));
    // A fixed 140-pixel label width lines up the controls of all rows.
    label->setFixedWidth(140);
    line->addWidget(label, 0, Qt::AlignVCenter);
    line->addWidget(control, 0, Qt::AlignVCenter);
    line->addStretch(1);
    labels_.push_back(label);
    return row;
}

void CueSettings::send(std::size_t entry, const model::MediaCueSettings& cue)
{
    calls_.act(appcore::command::SetEntryMediaCue {entry, cue});
    calls_.focus_main();
}

// The pointer to member lets one function serve both fades: a pick of option 2 on fade out sends
// the settings with `fade_out_ms` 2000 and `fade_in_ms` as it was.
void CueSettings::sync_fade(SegmentedWidget& picker, const QString& id, std::size_t entry,
    const model::MediaCueSettings& cue, std::uint32_t model::MediaCueSettings::*fade, const theme::Palette& palette)
{
    Segmented options(id, fade_labels(), palette);
    options.selected = fade_option(cue.*fade);
    options.on_change = [this, entry, cue, fade](std::size_t option) {
        auto changed = cue;
        changed.*fade = fade_option_ms(option);
        send(entry, changed);
    };
    picker.sync(std::move(options));
}

void CueSettings::sync(std::size_t entry, bool audio, const model::MediaCueSettings& cue, const theme::Palette& palette)
{
    for (auto* label : labels_)
        set_text_colour(*label, palette.text_muted);
    title_.sync(palette);

    Segmented end(QStringLiteral("media-end"),
        {tr_key("media.end.stop"), tr_key("media.end.loop"), tr_key("media.end.hold"), tr_key("media.end.next")}, palette);
    end.selected = static_cast<std::size_t>(cue.end_action);
    // Holding the last frame has no meaning for audio, so that option is disabled there.
    if (audio)
        end.disabled = {hold_last_frame};
    end.on_change = [this, entry, cue](std::size_t option) {
        auto changed = cue;
        changed.end_action = end_action_of(option);
        send(entry, changed);
    };
    end_->sync(std::move(end));

    sync_fade(*fade_in_, QStringLiteral("media-fade-in"), entry, cue, &model::MediaCueSettings::fade_in_ms, palette);
    sync_fade(*fade_out_, QStringLiteral("media-fade-out"), entry, cue, &model::MediaCueSettings::fade_out_ms, palette);

    Switch under(QStringLiteral("media-under-slides"), cue.play_under_slides, palette);
    under.on_change = [this, entry, cue](bool on) {
        auto changed = cue;
        changed.play_under_slides = on;
        send(entry, changed);
    };
    under_slides_->sync(std::move(under));
    // The switch is synced for every clip, but its row is shown only for audio.
    under_slides_row_->setVisible(audio);
}

} // namespace kelvra::views::media
