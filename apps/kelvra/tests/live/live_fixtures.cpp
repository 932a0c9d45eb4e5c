/*
 * Builds the canned view models that the live panel tests share. song_view makes the base song
 * with its slides, section chips and a three-row running order, and live_song_view layers the live
 * state on top of it. playing_audio starts from playing_video and overrides its fields. The widget
 * helpers find children by object name.
 */
#include "live_fixtures.hpp"

#include <QPainter>

namespace kelvra::views::testing {

LiveView song_view(std::size_t count)
{
    LiveView view;
    view.focused_title = "Great Is Thy Faithfulness";
    // Every four slides form one section, cycling through the four names: slide index 4 is
    // "Chorus", and index 16 starts again at "Verse 1".
    const char* sections[] = {"Verse 1", "Chorus", "Verse 2", "Bridge"};
    for (std::size_t i = 0; i < count; ++i) {
        show::SlideContent slide;
        slide.lines = {"Line " + std::to_string(i + 1) + " of the song", "and its second line"};
        slide.label = sections[(i / 4) % 4];
        view.slides.push_back(slide);
        // A jump chip is added at each section's first slide and flagged when its section is the
        // chorus; for 10 slides that gives chips at 0, 4 (chorus) and 8.
        if (i % 4 == 0)
            view.jump_chips.push_back({sections[(i / 4) % 4], i, (i / 4) % 4 == 1});
    }
    view.too_long.assign(count, false);
    // Row 1 is the focused song; live_song_view relies on this position when it marks the row
    // live.
    view.program_rows = std::vector<ProgramRow>{
        {"Welcome", std::nullopt, std::nullopt, false, false, RowKind::Heading},
        {"Great Is Thy Faithfulness", std::nullopt, std::nullopt, true, false, RowKind::Song},
        {"Announcements", std::nullopt, "Start the video after the prayer", false, false, RowKind::Video},
    };
    view.screen = {"renderer.live", appcore::ScreenStatus::Tone::Good};
    view.renderer_connected = true;
    return view;
}

LiveView live_song_view(std::size_t count, std::size_t live)
{
    LiveView view = song_view(count);
    view.live_slide = live;
    // On the last slide there is no next slide: live 3 of 4 leaves next_slide unset.
    if (live + 1 < count)
        view.next_slide = live + 1;
    // The item's position is 1-based, so live 1 of 4 reads as 2 of 4.
    view.live_item = LiveItem{*view.focused_title, live + 1, count, true};
    view.text_on_air = true;
    view.anything_on_air = true;
    (*view.program_rows)[1].live = true;
    // The current chip becomes the last one starting at or before the live slide; with 10 slides
    // and live 5 that is chip 1, which starts at 4.
    for (std::size_t i = 0; i < view.jump_chips.size(); ++i) {
        if (view.jump_chips[i].first_slide <= live)
            view.current_chip = i;
    }
    return view;
}

appcore::TransportView playing_video()
{
    appcore::TransportView video;
    video.slot = show::MediaSlot::Video;
    video.kind = model::MediaKind::Video;
    video.title = "Announcements";
    video.state = show::CueState::Playing;
    video.volume = 80;
    video.start_ms = 0;
    // 65 s elapsed and 20 s remaining out of 85 s give the "1:05 / 1:25" expected by the video
    // pill test.
    video.elapsed_ms = 65'000;
    video.end_ms = 85'000;
    video.remaining_ms = 20'000;
    return video;
}

appcore::TransportView playing_audio()
{
    // The copy keeps the video's Playing state, its volume of 80 and its zero start.
    appcore::TransportView audio = playing_video();
    audio.slot = show::MediaSlot::Audio;
    audio.kind = model::MediaKind::Audio;
    audio.title = "Prelude";
    audio.end_action = model::EndAction::Loop;
    audio.elapsed_ms = 12'000;
    audio.remaining_ms = 168'000;
    audio.end_ms = 180'000;
    return audio;
}

QImage preview_picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 30, 70));
    QPainter painter(&image);
    // The band covers the middle three quarters of the width and the middle fifth of the height:
    // at 640x360 it is 480x72 at (80, 144).
    painter.fillRect(width / 8, height * 2 / 5, width * 3 / 4, height / 5, QColor(235, 235, 240));
    return image;
}

bool shown(const QWidget& root, const QString& id)
{
    auto* widget = root.findChild<QWidget*>(id);
    // Checks visibility relative to root, so the result does not depend on whether root itself is
    // shown on screen.
    return widget && widget->isVisibleTo(&root);
}

} // namespace kelvra::views::testing
