#pragma once

// The operate screen as the tests and benchmarks lay it out: the banners and
// the slide grid in the middle, the audience preview over the stage panel on
// the right, the bottom strip and the layer bar below. The window shell
// places the same panels in its regions.

#include "views/live/banners.hpp"
#include "views/live/layer_bar.hpp"
#include "views/live/live_view.hpp"
#include "views/live/picture_source.hpp"
#include "views/live/previews.hpp"
#include "views/live/slide_grid.hpp"
#include "views/live/stage_panel.hpp"
#include "views/live/timer_sheet.hpp"
#include "views/live/transport.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

#include <memory>

namespace kelvra::views::testing {

class OperateScreen : public QWidget {
public:
    OperateScreen(OperatorCalls& calls, PictureSource& pictures);

    void sync(std::shared_ptr<const LiveView> view, const LiveContext& context, const theme::Palette& palette);
    // The preview-video tick: the audience region alone.
    void sync_audience(const LiveView& view, const LiveContext& context, const theme::Palette& palette);

    SlideGrid* grid() const { return grid_; }
    AudiencePreview* audience() const { return audience_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    theme::Palette palette_;
    TimerSheet sheet_;
    StatusBanners* banners_;
    SlideGrid* grid_;
    QWidget* right_;
    AudiencePreview* audience_;
    StagePanel* stage_;
    BottomStrip* strip_;
    LayerBar* bar_;
};

// A demo service: a live slide of a song, a stage message, two timers and a
// playing video.
LiveView demo_service();
LiveContext demo_context();

} // namespace kelvra::views::testing
