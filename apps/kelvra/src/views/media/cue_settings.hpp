#pragma once

// The inspector block that edits how a running-order entry plays its clip:
// its title, what happens at its end, its fades and, for audio, whether it
// keeps playing under slides. Each change sends the entry's settings with
// that one field changed; the view model brings the new values back.

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/model/media.hpp"

#include <QWidget>

class QLabel;

#include <cstddef>
#include <vector>

namespace kelvra::views {
class SegmentedWidget;
class SwitchWidget;
}

namespace kelvra::views::media {

class MediaTitle;

// The fade of option 0-3: none, 1, 2 or 4 seconds.
std::uint32_t fade_option_ms(std::size_t option);

class CueSettings : public QWidget {
public:
    // `title` is the inspector's title editor, which the Operator keeps: the
    // block places it in its first row and hands it back when it goes.
    CueSettings(OperatorCalls& calls, MediaTitle& title, QWidget* parent = nullptr);
    ~CueSettings() override;
    CueSettings(const CueSettings&) = delete;
    CueSettings& operator=(const CueSettings&) = delete;

    void sync(std::size_t entry, bool audio, const model::MediaCueSettings& cue, const theme::Palette& palette);

    SegmentedWidget& end_action() const { return *end_; }
    SegmentedWidget& fade_in() const { return *fade_in_; }
    SegmentedWidget& fade_out() const { return *fade_out_; }
    SwitchWidget& under_slides() const { return *under_slides_; }
    // The row of the under-slides switch, shown only for audio.
    QWidget& under_slides_row() const { return *under_slides_row_; }

private:
    QWidget* labelled_row(const char* key, QWidget* control);
    void send(std::size_t entry, const model::MediaCueSettings& cue);
    // One fade picker: the option of the stored fade selected, a pick sending
    // the settings with only that fade changed.
    void sync_fade(SegmentedWidget& picker, const QString& id, std::size_t entry, const model::MediaCueSettings& cue,
        std::uint32_t model::MediaCueSettings::*fade, const theme::Palette& palette);

    OperatorCalls& calls_;
    MediaTitle& title_;
    SegmentedWidget* end_;
    SegmentedWidget* fade_in_;
    SegmentedWidget* fade_out_;
    SwitchWidget* under_slides_;
    QWidget* under_slides_row_;
    std::vector<QLabel*> labels_;
};

} // namespace kelvra::views::media
