/*
 * Installs the console's views into the window shell. ConsoleViews, a child of the shell, gives
 * each region a render function that creates its panel on the first render and then syncs it from
 * a fresh LiveView and LiveContext read from the Operator. The layer bar, bottom strip and
 * checklist popover sit directly on the shell. They are synced by `queue_bars`, which merges all
 * `changed` and `regions_changed` signals of one event-loop turn into one sync. `install_views`
 * then adds the setup wizard and the song editor.
 */
#include "startup/console_views.hpp"

#include "operator/operator.hpp"
#include "setup/operator_setup.hpp"
#include "runtime/perf_scene.hpp"
#include "startup/console_sheets.hpp"
#include "views/builder/program_builder.hpp"
#include "views/builder/service_day.hpp"
#include "views/live/banners.hpp"
#include "views/live/layer_bar.hpp"
#include "views/live/live_view.hpp"
#include "views/live/previews.hpp"
#include "views/live/slide_grid.hpp"
#include "views/live/stage_panel.hpp"
#include "views/live/timer_sheet.hpp"
#include "views/live/transport.hpp"
#include "views/bible/bible_panel.hpp"
#include "views/media/cue_panel.hpp"
#include "views/sidebar/sidebar.hpp"
#include "startup/song_editor_region.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/window_shell.hpp"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace kelvra::console {

namespace {

using region::RegionName;

// The centre of a phase: the status banners above the media cue panel, or
// the slide grid when no clip is focused.
struct Centre {
    // QPointers become null when Qt deletes the widget; `sync_centre` treats a null `grid` as "not
    // built yet".
    QPointer<views::StatusBanners> banners;
    QPointer<views::media::CuePanel> cue;
    QPointer<views::SlideGrid> grid;
};

// What the installed views share; a child of the shell, so it goes with it.
class ConsoleViews : public QObject {
public:
    // `sheet_` gets a callback that opens or closes the Timer slot of the sheet host to match
    // `sheet_.is_open()`.
    ConsoleViews(app::WindowShell& shell, Operator& controller)
        : QObject(&shell)
        , shell_(shell)
        , controller_(controller)
        , sheet_(controller, [this] { sync_timer_sheet(); })
    {
        layer_bar_ = new views::LayerBar(controller, &shell);
        layer_bar_->setObjectName(QStringLiteral("layer-bar"));
        shell.set_layer_bar(layer_bar_);
        strip_ = new views::BottomStrip(controller, &shell);
        shell.set_bottom_strip(strip_);

        auto& regions = shell.regions();
        // Each region's panel is created lazily inside its render function, so panels for regions
        // that are never drawn are never built.
        regions[RegionName::Sidebar].set_render([this](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            if (!sidebar_)
                sidebar_ = fill(body, new views::sidebar::Sidebar(controller_, controller_.sidebar_flags(), &body));
            sidebar_->render(palette, views::sidebar::SidebarContext { live_view()->override_layer, std::nullopt });
        });
        regions[RegionName::Bible].set_render([this](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            if (!bible_)
                bible_ = fill(body, new views::bible::BiblePanel(controller_, &body));
            bible_->sync(palette, views::bible::PassageContext { live_view()->override_layer,
                                                                 controller_.core().default_theme_name(), &controller_.pictures() });
        });
        regions[RegionName::ShowCenter].set_render([this](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            sync_centre(show_centre_, body, views::StatusBanners::Form::Cards, palette);
        });
        regions[RegionName::Program].set_render([this](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            if (!builder_)
                install_builder(body);
            builder_->sync(palette);
        });
        checklist_ = new views::builder::ChecklistPopover(controller, &shell);
        regions[RegionName::Audience].set_render([this](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            if (!audience_) {
                audience_ = fill(body, new views::AudiencePreview(&body));
                // The audience preview gets 16 px side margins, set only after `fill` has given
                // the body its layout.
                body.layout()->setContentsMargins(16, 0, 16, 0);
            }
            audience_->sync(*live_view(), context(), palette);
        });
        regions[RegionName::Stage].set_render([this](QWidget& body, views::OperatorCalls&, const theme::Palette& palette) {
            if (!stage_)
                stage_ = fill(body, new views::StagePanel(controller_, sheet_, &body));
            stage_->sync(*live_view(), context(), palette);
        });

        // ConsoleSheets makes itself a child of the shell, so the object created here is deleted
        // with the shell.
        new ConsoleSheets(shell, controller, controller.pictures());
        connect(&controller, &Operator::changed, this, [this] { queue_bars(); });
        connect(&controller, &Operator::regions_changed, this, [this] { queue_bars(); });
        // One initial queue, so the bars are drawn before the Operator first changes.
        queue_bars();
    }

private:
    // Puts `view` as the one child filling `body`.
    template <typename View> View* fill(QWidget& body, View* view)
    {
        // `fill` gives `body` a new layout, so it must run only once per body; the null checks
        // before each call make sure of that.
        auto* column = new QVBoxLayout(&body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(view);
        return view;
    }

    std::shared_ptr<const views::LiveView> live_view() const
    {
        // Each call builds a new LiveView from the current view model and show state. `sync_bars`
        // builds one and passes it to both the layer bar and the strip.
        return std::make_shared<const views::LiveView>(
            views::live_view_of(controller_.view(), controller_.core().show.state()));
    }

    views::LiveContext context() const
    {
        views::LiveContext context;
        context.present_phase = controller_.presenting();
        context.setup_open = controller_.setup_open();
        context.typing = shell_.typing();
        context.main_view = controller_.sidebar_tab();
        context.window_width = shell_.width();
        context.save = controller_.view().save_status;
        context.banners = controller_.banners();
        context.audience_preview = controller_.audience_preview();
        context.stage_preview = controller_.stage_preview();
        context.scroll_step = perf::scroll_step();
        return context;
    }

    void sync_centre(Centre& centre, QWidget& body, views::StatusBanners::Form form, const theme::Palette& palette)
    {
        // The three parts are built together on the first sync, and `grid` serves as the marker
        // that they exist.
        if (!centre.grid) {
            centre.banners = new views::StatusBanners(form, controller_, &body);
            centre.cue = new views::media::CuePanel(controller_, &body);
            centre.grid = new views::SlideGrid(controller_.pictures(), controller_, &body);
            auto* column = new QVBoxLayout(&body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(centre.banners);
            column->addWidget(centre.cue, 1);
            column->addWidget(centre.grid, 1);
        }
        const views::LiveContext live = context();
        centre.banners->sync(live.banners, palette);
        // The cue panel's sync result decides the layout: when it is true, the grid is hidden and
        // not synced; when false, the grid is shown and synced.
        const bool cue = centre.cue->sync(palette);
        centre.grid->setVisible(!cue);
        if (!cue)
            centre.grid->sync(live_view(), live, palette);
    }

    // The running-order builder fills the program region of the prepare
    // layout; the Operator hands it Add Heading and, before entries are
    // renumbered, lets it send the notes still being typed.
    void install_builder(QWidget& body)
    {
        builder_ = fill(body, new views::builder::ProgramBuilder(controller_, controller_.pictures(), timers_, &body));
        QPointer<views::builder::ProgramBuilder> builder = builder_;
        // The captured QPointer turns both callbacks into no-ops once the builder has been
        // deleted.
        controller_.set_add_heading([builder] {
            if (builder)
                builder->add_heading();
        });
        controller_.set_before_renumbering([builder] {
            if (builder)
                builder->notes().flush();
        });
    }

    // The layer bar and the bottom strip lie outside the regions: they follow
    // every change, once per turn of the event loop.
    void queue_bars()
    {
        // For example, three `changed` signals in one turn queue a single zero-delay timer. The
        // flag is cleared before `sync_bars` runs, so a change made during the sync queues again.
        if (bars_queued_)
            return;
        bars_queued_ = true;
        QTimer::singleShot(0, this, [this] {
            bars_queued_ = false;
            sync_bars();
        });
    }

    void sync_bars()
    {
        // `alive_` becomes null if the Operator is destroyed before the queued timer fires; the
        // bars are then left alone.
        if (!alive_)
            return;
        const theme::Palette palette = shell_.palette();
        const auto view = live_view();
        const views::LiveContext live = context();
        layer_bar_->sync(*view, live, palette);
        // The strip may act except while the Learn area is shown or setup is open.
        const bool allowed = shell_.shown() != app::MainArea::Learn && !controller_.setup_open();
        strip_->sync(view->video, view->audio, allowed, view->editing_text, palette);
        // The checklist popover of the prepare layout hangs over the whole window.
        checklist_->sync(palette);
    }

    void sync_timer_sheet()
    {
        shell_.sheet_host().sync(views::SheetSlot::Timer, sheet_.is_open(),
            [this](QWidget& root) -> QWidget* { return sheet_.render(root, shell_.palette()); });
    }

    app::WindowShell& shell_;
    Operator& controller_;
    // Guards the queued bar sync against an Operator that is gone by the time it runs.
    QPointer<Operator> alive_ { &controller_ };
    views::TimerSheet sheet_;
    QPointer<views::LayerBar> layer_bar_;
    QPointer<views::BottomStrip> strip_;
    QPointer<views::sidebar::Sidebar> sidebar_;
    QPointer<views::bible::BiblePanel> bible_;
    QPointer<views::AudiencePreview> audience_;
    QPointer<views::StagePanel> stage_;
    Centre show_centre_;
    views::builder::QtTimers timers_;
    QPointer<views::builder::ProgramBuilder> builder_;
    QPointer<views::builder::ChecklistPopover> checklist_;
    // True while a bar sync is queued and not yet run.
    bool bars_queued_ = false;
};

}

void install_views(app::WindowShell& shell, Operator& controller)
{
    // ConsoleViews makes itself a child of the shell, which therefore owns it.
    new ConsoleViews(shell, controller);
    install_setup_wizard(shell, controller);
    install_song_editor(shell, controller);
}

}
