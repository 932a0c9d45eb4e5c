/*
 * Builds an operate screen from the live panels for tests and benchmarks, and passes each sync on
 * to every panel. The constructor nests the layouts. An outer column holds a main row, then the
 * bottom strip and the layer bar. The main row holds a stretching centre, with the banners over
 * the slide grid, and a fixed 320 px right column, with the padded audience preview over the stage
 * panel. sync stores the palette for paintEvent, hands the same view, context and palette to each
 * panel, then asks for a repaint. demo_service and demo_context build the sample data that the
 * screen test draws.
 */
#include "operate_screen.hpp"

#include "live_fixtures.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::testing {

OperateScreen::OperateScreen(OperatorCalls& calls, PictureSource& pictures)
    : sheet_(calls, nullptr)
{
    setObjectName(QStringLiteral("operate-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* main = new QHBoxLayout();
    main->setSpacing(0);
    auto* centre = new QVBoxLayout();
    centre->setSpacing(0);
    banners_ = new StatusBanners(StatusBanners::Form::Cards, calls, this);
    grid_ = new SlideGrid(pictures, calls, this);
    centre->addWidget(banners_);
    // Stretch 1 gives the grid all the height the banners leave.
    centre->addWidget(grid_, 1);
    main->addLayout(centre, 1);
    right_ = new QWidget(this);
    // The fixed 320 px takes this column out of the width the grid splits into columns. At 1320 px
    // the grid gets the remaining 1000 px.
    right_->setFixedWidth(320);
    auto* right = new QVBoxLayout(right_);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    auto* preview_box = new QWidget(right_);
    auto* preview_column = new QVBoxLayout(preview_box);
    // Only the preview is inset by 16 px on each side. The stage panel below it runs to the column
    // edges.
    preview_column->setContentsMargins(16, 0, 16, 0);
    audience_ = new AudiencePreview(preview_box);
    preview_column->addWidget(audience_);
    right->addWidget(preview_box);
    stage_ = new StagePanel(calls, sheet_, right_);
    // The stage panel stretches to fill the column height under the preview.
    right->addWidget(stage_, 1);
    main->addWidget(right_);
    column->addLayout(main, 1);
    strip_ = new BottomStrip(calls, this);
    column->addWidget(strip_);
    bar_ = new LayerBar(calls, this);
    column->addWidget(bar_);
}

void OperateScreen::sync(std::shared_ptr<const LiveView> view, const LiveContext& context, const theme::Palette& palette)
{
    palette_ = palette;
    banners_->sync(context.banners, palette);
    grid_->sync(view, context, palette);
    sync_audience(*view, context, palette);
    stage_->sync(*view, context, palette);
    strip_->sync(view->video, view->audio, true, view->editing_text, palette);
    bar_->sync(*view, context, palette);
    // The background colours in paintEvent come from palette_, so a new palette needs a repaint as
    // well as the panel syncs.
    update();
}

void OperateScreen::sync_audience(const LiveView& view, const LiveContext& context, const theme::Palette& palette)
{
    audience_->sync(view, context, palette);
}

void OperateScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette_.bg.color());
    // right_ is a direct child, so its geometry is already in this widget's coordinates and can be
    // painted over as it is.
    const QRect right = right_->geometry();
    painter.fillRect(right, palette_.surface.color());
    // The 1 px strip along the column's left edge is its divider from the centre.
    painter.fillRect(QRect(right.left(), right.top(), 1, right.height()), palette_.border.color());
}

LiveView demo_service()
{
    LiveView view = live_song_view(16, 5);
    view.stage_message = "Chorus again";
    view.entry_operator_note = "Key change before the last chorus";
    appcore::TimerRow sermon;
    sermon.id = show::TimerId{1};
    sermon.name = "Sermon";
    // 1'325'000 ms is 22 min 5 s left on the running timer. The second timer holds 300'000 ms,
    // which is 5 min.
    sermon.remaining_ms = 1'325'000;
    sermon.running = true;
    appcore::TimerRow offering;
    offering.id = show::TimerId{2};
    offering.name = "Offering";
    offering.remaining_ms = 300'000;
    offering.at_start = true;
    view.timers = {sermon, offering};
    view.video = playing_video();
    view.media_active = true;
    view.audio_idle = false;
    view.save_subject = std::string();
    return view;
}

LiveContext demo_context()
{
    LiveContext context;
    // This matches the 1320 px width the screen test resizes to.
    context.window_width = 1320;
    context.audience_preview = preview_picture();
    context.stage_preview = preview_picture();
    return context;
}

} // namespace kelvra::views::testing
