/*
 * Runs the console's control flow around the AppCore. Each command goes through dispatch: the core
 * computes Effects, and apply sends renderer commands and output state over the RendererLink, runs
 * Spotify actions and YouVersion fetches, queues saves and shows toasts. A single-shot timer and a
 * signal raised from other threads both run pump. Pump gathers link updates, save outcomes,
 * YouVersion results, ticks, imports, previews and pictures, then compares snapshots taken before
 * and after to choose what to redraw. notify and notify_parts only set flags and queue one
 * flush_notifications per event-loop turn. shutdown stops the timers, waits a bounded time for
 * saves, closes the link and stops the picture thread.
 */
#include "operator/operator.hpp"

#include "views/builder/builder_rules.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/live/route.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"
#include "output/motion.hpp"
#include "runtime/frame_timing.hpp"
#include "runtime/local_time.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cstdlib>
#include <thread>

namespace kelvra::console {

using appcore::Command;
using appcore::Effects;

namespace {

// How long shutdown keeps flushing saves and collecting their outcomes before it gives up.
constexpr std::chrono::seconds save_limit_at_quit { 3 };
// The save worker gets at least this long to finish, even when the quit limit is already spent.
constexpr std::chrono::milliseconds least_worker_time { 500 };
constexpr std::chrono::milliseconds save_poll { 10 };
// The preview tick re-arms after 8 ms while preview_tick reports video, and after 100 ms
// otherwise.
constexpr std::chrono::milliseconds video_tick { 8 };
constexpr std::chrono::milliseconds idle_tick { 100 };
// How long shutdown waits for the picture thread to stop.
constexpr std::chrono::seconds picture_thread_limit { 2 };

// Gives a path only for a Video background; any other kind gives none.
std::optional<std::string> video_path(const model::ThemeBackground& background)
{
    if (background.kind != model::ThemeBackground::Case::Video)
        return std::nullopt;
    return background.path;
}

}

// Opens the first Service row in library-row order, then focuses its first item entry whose item
// is a known song. With no Service row there are no effects; if the open leaves no open record,
// only the open's effects are returned.
Effects open_latest_service(appcore::AppCore& core, const show::Now& now)
{
    Effects effects;
    const auto& rows = *core.view.library_rows.rows;
    const auto service = std::find_if(rows.begin(), rows.end(),
        [](const appcore::LibraryRow& row) { return row.kind.of == appcore::LibraryKind::Of::Service; });
    if (service == rows.end())
        return effects;
    effects = core.dispatch(appcore::command::OpenService { service->id }, now);
    const model::Service* open = core.open_service_record();
    if (!open)
        return effects;
    for (std::size_t index = 0; index < open->entries.size(); ++index) {
        const auto* item = std::get_if<model::ItemEntry>(&open->entries[index].value);
        if (item && core.songs.contains(item->item)) {
            // merge keeps the open's effects together with the focus's, and only the first
            // matching entry is focused.
            effects.merge(core.dispatch(appcore::command::FocusEntry { index }, now));
            break;
        }
    }
    return effects;
}

bool opens_presenting(const appcore::AppCore& core, const show::Now& now)
{
    const model::Service* service = core.open_service_record();
    // Counts as today only when the open service has a date equal to the local date; an undated
    // service, or none, counts as not today.
    const bool today = service && service->date && *service->date == local_date(now);
    return appcore::initial_phase(today, appcore::load_last_live(core.profile_dir), now.instant);
}

Operator::Operator(appcore::AppCore core, std::unique_ptr<RendererLink> link, Saver saver, Signal signal,
    Options options, QObject* parent)
    : QObject(parent)
    , core_(std::move(core))
    , link_(std::move(link))
    , saver_(std::move(saver))
    , signal_(std::move(signal))
    , options_(std::move(options))
    , preview_video_(options_.preview_opener)
    , pictures_(std::make_unique<OperatorPictures>(signal_,
          options_.picture_renderers ? options_.picture_renderers : pictures::offscreen_renderers()))
    , spotify_(options_.spotify ? options_.spotify(options_.monotonic()) : app::platform::spotify_panel(options_.monotonic()))
    , imports_(options_.import_thread)
{
    // The clock gets its default before any options_.now() call below.
    if (!options_.now)
        options_.now = now_local;
    // YouVersion is set up and marked available only when a client was given.
    if (options_.youversion_client) {
        youversion_.emplace(options_.youversion_client, signal_, options_.youversion_threads);
        core_.youversion_state.available = true;
    }
    // The link learns the local displays before any effects are sent to it.
    if (link_)
        link_->local_displays(options_.local_displays);
    core_.set_operator_display(options_.operator_display, options_.now());

    // The latest service is dispatched first, but its effects are applied only after setup_open_,
    // presenting and last_tick_ are set.
    Effects opened = open_latest_service(core_, options_.now());
    setup_open_ = core_.first_run;
    navigation_.state.presenting = opens_presenting(core_, options_.now());
    last_tick_ = options_.monotonic();
    apply(std::move(opened));
    install_theme_loop(core_.library_settings.default_theme);

    base::log("[app] ready: {} library rows, service {}", core_.view.library_rows.rows->size(),
        core_.open_service_record() ? "Some(" + base::debug_quoted(core_.open_service_record()->name) + ")"
                                    : std::string("None"));
    if (setup_open_)
        base::log("[setup] first run: showing the setup wizard");
    // Without run_loops, no timer or signal drives pump.
    if (options_.run_loops)
        start_loops();
}

Operator::~Operator()
{
    // The waiter captures this; clearing it and the link's waker stops further passes from being
    // queued for this object.
    signal_.set_waiter({});
    if (link_)
        link_->set_waker({});
}

void Operator::start_loops()
{
    // Single-shot and re-armed after each pass, so a slow pump delays the next pass instead of
    // letting passes pile up.
    pump_timer_.setSingleShot(true);
    connect(&pump_timer_, &QTimer::timeout, this, [this] {
        const Monotonic started = std::chrono::steady_clock::now();
        pump(false);
        // false marks a timer pass, true a signal pass.
        frame_timing::pump_ran(false, std::chrono::steady_clock::now() - started);
        arm_pump_timer();
    });
    arm_pump_timer();

    if (link_)
        link_->set_waker([signal = signal_] { signal.raise(); });
    // The waiter runs on the raising thread: it only queues the pass onto
    // the UI thread. Raises before that pass count as one.
    signal_.set_waiter([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A pass whose raise was already taken by an earlier queued pass does nothing.
                if (!signal_.take())
                    return;
                const Monotonic started = std::chrono::steady_clock::now();
                pump(true);
                frame_timing::pump_ran(true, std::chrono::steady_clock::now() - started);
            },
            Qt::QueuedConnection);
    });

    preview_timer_.setSingleShot(true);
    connect(&preview_timer_, &QTimer::timeout, this, [this] { arm_preview_tick(preview_tick() ? video_tick : idle_tick); });
    // The first preview tick runs at once.
    arm_preview_tick(std::chrono::milliseconds(0));
}

void Operator::arm_pump_timer()
{
    // After shutdown the timer is never restarted.
    if (!shut_down_)
        pump_timer_.start(options_.pump_period);
}

void Operator::arm_preview_tick(std::chrono::milliseconds wait)
{
    if (!shut_down_)
        preview_timer_.start(wait);
}

void Operator::install_theme_loop(const std::optional<model::ItemId>& theme)
{
    // Nothing happens for no theme, for an id not among core_.themes, or for a background that is
    // not a video.
    if (!theme)
        return;
    const auto found = std::find_if(core_.themes.begin(), core_.themes.end(),
        [&](const model::Theme& candidate) { return candidate.id == *theme; });
    if (found == core_.themes.end())
        return;
    if (const std::optional<std::string> path = video_path(found->background))
        motion::install_loop(core_.library_dir, *path, options_.loop_folders);
}

void Operator::install_loop_for(const Command& command)
{
    // Installs loop files for commands that set a video theme or a video song background; dispatch
    // calls this before the core handles the command.
    std::visit(base::overloaded {
                   [&](const appcore::command::SetTheme& c) { install_theme_loop(c.theme); },
                   [&](const appcore::command::SetEntryTheme& c) { install_theme_loop(c.theme); },
                   [&](const appcore::command::SetEntryThemeAt& c) { install_theme_loop(c.theme); },
                   [&](const appcore::command::SetSongStyle& c) {
                       if (c.style.background && c.style.background->kind == model::SongBackground::Case::Video)
                           motion::install_loop(core_.library_dir, c.style.background->path, options_.loop_folders);
                   },
                   [](const auto&) {},
               },
               command);
}

void Operator::dispatch(const Command& command)
{
    // Notes still being typed belong to the entries as they are now.
    if (before_renumbering_ && views::builder::renumbers_entries(command))
        before_renumbering_();
    if (before_exit_edit_ && std::holds_alternative<appcore::command::ExitEdit>(command))
        before_exit_edit_();
    install_loop_for(command);
    Effects effects = core_.dispatch(command, options_.now());
    if (link_) {
        // Renderer commands and output state go out at once and are then emptied, so the apply
        // below does not send them a second time.
        send(std::exchange(effects.renderer, {}), effects.output);
        effects.output.reset();
    }
    apply(std::move(effects));
    // Every command asks for a whole redraw.
    notify();
}

void Operator::act(const Command& command)
{
    dispatch(command);
}

void Operator::dispatch_real(const Command& command)
{
    dispatch(command);
}

void Operator::send(std::vector<ipc::RendererCommand> commands, const std::optional<show::OutputState>& state)
{
    // Commands go out in order, before the state; callers only call this with link_ set.
    for (ipc::RendererCommand& command : commands)
        link_->send_command(std::move(command));
    if (state)
        link_->send_state(*state);
}

void Operator::apply(Effects effects)
{
    if (link_)
        send(std::move(effects.renderer), effects.output);
    if (!effects.spotify.empty())
        spotify_.run_actions(std::move(effects.spotify), options_.monotonic());
    if (youversion_)
        youversion_->perform(effects.fetches, effects.load_versions);
    // Saves are sent whether or not a link exists.
    send_saves(std::move(effects.saves));
    if (effects.toast)
        toasts_.show(std::move(*effects.toast), options_.monotonic());
}

void Operator::send_saves(std::vector<appcore::SaveOp> saves)
{
    for (appcore::SaveOp& op : saves) {
        // The failure outcome is built before op is moved into the saver.
        const appcore::SaveOutcome unsent = not_written(op, "the save worker has stopped");
        switch (saver_.send(std::move(op))) {
        case Saver::Sent::Queued:
            break;
        case Saver::Sent::WorkerGone:
            base::log("[save] worker is gone; change not saved");
            [[fallthrough]];
        case Saver::Sent::Finished:
            // The core must not wait for an outcome that will never come: the
            // job counts as a failed save, and the change stays in memory.
            apply(core_.saved(unsent, options_.now()));
            break;
        }
    }
}

shell::NavigationFacts Operator::navigation_facts() const
{
    shell::NavigationFacts facts;
    facts.setup_open = setup_open_;
    facts.was_on_air = navigation_.was_on_air;
    facts.item_open_for_editing = core_.editing_song.has_value() || core_.canvas_session.has_value();
    facts.song_editor_open = core_.editing_song.has_value();
    facts.editing = core_.view.editing;
    facts.library_empty = shell::library_looks_empty(*core_.view.library_rows.rows, core_.view.search);
    return facts;
}

void Operator::moved(const shell::Moved& result)
{
    switch (result.focus) {
    case shell::FocusTarget::Unchanged:
        break;
    case shell::FocusTarget::Main:
        focus_main();
        break;
    case shell::FocusTarget::LibrarySearch:
        focus_library_search();
        break;
    case shell::FocusTarget::BibleSearch:
        focus_bible_search();
        break;
    }
    if (result.redraw)
        notify();
}

void Operator::navigate(const shell::Navigation& request)
{
    moved(shell::navigate(navigation_.state, request, navigation_facts()));
}

void Operator::find(bool quick)
{
    moved(shell::find(navigation_.state, quick, navigation_facts()));
}

void Operator::open_in_bible(const std::string& reference, bool open_first_hit)
{
    // The Bible panel's field shows the query as the view model has it.
    dispatch(appcore::command::SetBibleQuery { reference });
    // The hits are those of the query just set; with open_first_hit, the hit at index 0 opens only
    // when there is at least one.
    if (open_first_hit && !core_.view.bible.hits.empty())
        dispatch(appcore::command::OpenBibleHit { 0 });
    navigate(shell::Navigation::bible());
}

shell::Screen Operator::screen() const
{
    const shell::NavigationFacts facts = navigation_facts();
    return shell::screen(navigation_.state, facts.item_open_for_editing, facts.library_empty);
}

shell::Sheets Operator::sheets() const
{
    shell::Sheets open;
    open.setup = setup_open_;
    open.keyboard_help = keyboard_help_open_;
    open.templates = templates_.has_value();
    open.youversion_picker = core_.view.bible.youversion.picker.has_value();
    return open;
}

std::vector<appcore::Banner> Operator::banners() const
{
    return appcore::banners(core_.renderer_status, core_.settings.screens.audience, core_.displays, std::nullopt);
}

bool Operator::main_has_focus() const
{
    const QWidget* focused = QApplication::focusWidget();
    if (!main_focus_ || !focused)
        return false;
    // A button or tile inside the window keeps the show keys; a field that
    // takes typing does not.
    return focused == main_focus_
        || (main_focus_->isAncestorOf(focused) && !focused->testAttribute(Qt::WA_InputMethodEnabled));
}

void Operator::focus_main()
{
    // Clearing the wanted field also ends any wait in take_field_focus, which stops at its next
    // try.
    wanted_field_.clear();
    if (main_focus_)
        main_focus_->setFocus(Qt::OtherFocusReason);
}

void Operator::focus_library_search()
{
    focus_field(QStringLiteral("library-search"));
}

void Operator::focus_bible_search()
{
    focus_field(QStringLiteral("bible-search"));
}

void Operator::focus_field(const QString& name)
{
    wanted_field_ = name;
    // The redraw, the region's render and the queued show of a panel built
    // in it take a few turns of the event loop, and on a busy machine more
    // than a second: the field is looked for until it shows, another focus
    // is asked for, or ten seconds pass.
    field_wait_ends_ = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    take_field_focus();
}

void Operator::take_field_focus()
{
    if (wanted_field_.isEmpty() || !window_)
        return;
    // findChildren searches all descendants by object name, and the first visible, enabled match
    // takes focus.
    for (QWidget* field : window_->findChildren<QWidget*>(wanted_field_)) {
        if (field->isVisible() && field->isEnabled()) {
            wanted_field_.clear();
            field->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
    if (std::chrono::steady_clock::now() < field_wait_ends_) {
        // Tries again every 10 ms until the ten-second limit set in focus_field.
        QTimer::singleShot(10, this, [this] { take_field_focus(); });
        return;
    }
    // The field never showed: the show keys keep working.
    base::log("[app] {} did not show: the keyboard stays with the show", wanted_field_.toStdString());
    focus_main();
}

void Operator::set_search_focused(bool focused)
{
    search_focused_ = focused;
    notify();
}

void Operator::set_window(QWidget* window, QWidget* main_focus)
{
    window_ = window;
    main_focus_ = main_focus;
}

void Operator::show_toast(const std::string& text)
{
    show_toast(appcore::Toast::from(text));
}

void Operator::open_keyboard_help()
{
    keyboard_help_open_ = true;
    notify();
}

void Operator::close_sheets()
{
    keyboard_help_open_ = false;
    // A finished import is dropped only when none is running.
    if (!imports_.running())
        imports_.take_finished();
    templates_.reset();
    templates_into_service_ = false;
    // The picker lives in the core's view, so it is closed by a command.
    if (core_.view.bible.youversion.picker)
        dispatch(appcore::command::CloseYouVersionPicker {});
    focus_main();
    notify();
}

void Operator::on_about()
{
    show_toast(appcore::i18n::tf("about.version", { { "version", "0.1.0" } }));
}

void Operator::import_paths(const std::vector<std::filesystem::path>& paths)
{
    if (paths.empty() || setup_open_)
        return;
    base::log("[import] {} path(s)", paths.size());
    start_import(appcore::ImportJob { appcore::ImportJob::Files { paths } });
}

void Operator::add_running_import_to_service()
{
    if (auto& running = imports_.running())
        running->add_to_service = true;
}

bool Operator::start_import(appcore::ImportJob job)
{
    // When imports_ refuses the job, only a toast is shown; a started job asks for a whole redraw.
    if (!imports_.start(std::move(job), core_.library_dir, signal_)) {
        show_toast(appcore::i18n::tf("import.running", {}));
        return false;
    }
    notify();
    return true;
}

void Operator::open_templates(bool into_service)
{
    if (setup_open_)
        return;
    templates_ = core_.template_previews(local_date(options_.now()));
    templates_into_service_ = into_service;
    notify();
}

void Operator::close_templates()
{
    templates_.reset();
    templates_into_service_ = false;
    focus_main();
    notify();
}

bool Operator::finished_import_offers_item() const
{
    return imports_.finished() && imports_.finished()->offer;
}

void Operator::close_finished_import()
{
    imports_.take_finished();
    focus_main();
    notify();
}

void Operator::add_imported()
{
    // The finished import is taken once, and each new item is added to the service in order, each
    // through its own dispatch.
    if (const std::optional<FinishedImport> finished = imports_.take_finished())
        for (const model::ItemId& id : finished->outcome.new_items)
            dispatch(appcore::command::AddToService { id });
    focus_main();
    notify();
}

void Operator::quit()
{
    QCoreApplication::exit(0);
}

void Operator::show_toast(appcore::Toast toast)
{
    toasts_.show(std::move(toast), options_.monotonic());
    // A toast only redraws the shell region.
    notify_parts(regions_of({ RegionName::Shell }), false);
}

PumpSnapshot Operator::snapshot() const
{
    // The revisions, toasts and navigation from before and after a pass are compared to decide the
    // redraw.
    return PumpSnapshot { core_.view_revision, core_.clock_revision, toasts_, navigation_ };
}

void Operator::pump(bool)
{
    if (shut_down_)
        return;
    // now is read once and shared by the core pump, the save outcomes, YouVersion and the tick.
    const show::Now now = options_.now();
    const PumpSnapshot before = snapshot();
    PumpChanges changes;

    Effects effects;
    if (link_) {
        link_->keep_alive();
        effects = core_.pump(*link_, now);
    }
    // Save outcomes are drained on every pass, with or without a link.
    for (appcore::SaveOutcome& outcome : saver_.drain())
        effects.merge(core_.saved(std::move(outcome), now));
    if (youversion_)
        effects.merge(youversion_->hand_over(core_, now));
    // take_tick decides from last_tick_ and the monotonic time whether the core ticks on this
    // pass.
    if (take_tick(last_tick_, options_.monotonic()))
        effects.merge(core_.tick(now));
    apply(std::move(effects));
    // Imports apply their effects through the same apply path as every other effect.
    changes.work = imports_.pump({ core_, options_.now, [this](Effects done) { apply(std::move(done)); } });

    take_previews(changes);
    pump_caches(changes);
    changes.spotify = spotify_.pump(core_.settings.spotify_linked, options_.monotonic());
    expire_toast(toasts_, options_.monotonic());
    if (follow_on_air(navigation_, show_on_air(core_.show.state())))
        record_last_live();

    const Redraw redraw = redraw_after(before, snapshot(), changes, RedrawContext {});
    if (redraw.whole)
        notify();
    else if (redraw.regions.any() || redraw.stage_panel)
        notify_parts(redraw.regions, redraw.stage_panel);
}

void Operator::take_previews(PumpChanges& changes)
{
    if (!link_)
        return;
    const auto& video = core_.media_desk.status().video;
    const show::AudienceState& audience = core_.show.state().audience;
    const PreviewInputs inputs { core_.renderer_status.kind == appcore::RendererStatus::Case::Live,
        core_.show.state().revision,
        video && video->state == show::CueState::Playing && !audience.override_, preview_video_.showing(),
        options_.monotonic() };
    // plan_previews decides from these inputs which outputs to ask for; each is asked for at
    // preview_width.
    const PreviewAsk ask = plan_previews(preview_requests_, inputs);
    if (ask.audience)
        link_->request_preview(ipc::OutputKind::Audience, preview_width);
    if (ask.stage)
        link_->request_preview(ipc::OutputKind::Stage, preview_width);

    for (PreviewFrame& frame : link_->take_previews()) {
        const bool audience_frame = frame.output == ipc::OutputKind::Audience;
        // In frame-timing mode the delay is logged once per audience request, because the asked
        // time is taken and cleared; it is clamped to zero if the clock reads earlier than the
        // request.
        if (audience_frame && frame_timing::mode() && preview_requests_.audience_asked_at) {
            const auto asked = *std::exchange(preview_requests_.audience_asked_at, std::nullopt);
            const auto now = options_.monotonic();
            base::log("[preview] audience frame in {} after the request",
                base::debug_duration(now > asked ? now - asked : std::chrono::nanoseconds(0)));
        }
        // A frame that frame_fits rejects is logged and skipped before its bytes are wrapped.
        if (!frame_fits(frame)) {
            base::log("[preview] bad frame {}x{}", frame.width, frame.height);
            continue;
        }
        // QImage wraps the frame's bytes without copying, in rows of width × 4 bytes (1920 for a
        // 480-wide frame). copy() gives the stored preview its own pixels. On a little-endian
        // machine, ARGB32 is laid out as B, G, R, A bytes.
        QImage picture(frame.bgra.data(), static_cast<int>(frame.width), static_cast<int>(frame.height),
            static_cast<qsizetype>(frame.width) * 4, QImage::Format_ARGB32);
        (audience_frame ? audience_preview_ : stage_preview_) = picture.copy();
        changes.previews = true;
    }
}

void Operator::pump_caches(PumpChanges& changes)
{
    // A requested cache clear happens once, on the next pass.
    if (std::exchange(clear_caches_, false))
        pictures_->clear();
    const OperatorPictures::Arrived arrived = pictures_->pump(core_.view, core_.library_dir);
    changes.thumbnails = arrived.thumbnails;
    changes.pictures = arrived.pictures;
}

bool Operator::pump_pictures()
{
    return pictures_->pump_pictures(core_.view, core_.library_dir);
}

void Operator::hurry_pictures()
{
    // Pumps once now, then once more when pictures_ calls back; the QPointer makes that callback
    // do nothing if the Operator is gone.
    if (pump_pictures())
        notify();
    QPointer<Operator> self(this);
    // The window, when set, is the callback's context object; otherwise the Operator is.
    pictures_->hurry(window_ ? static_cast<QObject*>(window_.data()) : this, [self] {
        if (self && self->pump_pictures())
            self->notify();
    });
}

bool Operator::preview_tick()
{
    // Setting KELVRA_PERF in the environment turns on the tick's performance flag.
    const PreviewTick::Result result = preview_video_.run(
        preview_source(core_.media_desk), core_.library_dir, options_.monotonic(), std::getenv("KELVRA_PERF") != nullptr);
    if (result.redraw)
        notify_parts(regions_of({ RegionName::Audience }), false);
    return result.video;
}

void Operator::record_last_live()
{
    // A failed store is only logged.
    if (auto stored = appcore::store_last_live(core_.profile_dir, options_.now().instant); !stored)
        base::log("[app] cannot record the last live time: {}", to_string(stored.error()));
}

bool Operator::request_quit()
{
    QWidget* window = window_;
    // Quitting goes ahead once confirmed or when the audience output is not on air. While a
    // question is already open, later calls return false without asking again.
    if (quit_confirmed_ || !audience_on_air(core_.show.state()))
        return true;
    if (quit_question_)
        return false;
    // The title goes in the prompt itself too: a window manager may draw no
    // title bar over a dialog, and the operator must read why it asks.
    auto* question = new QMessageBox(QMessageBox::Warning, views::tr_key("quit.on_air.title"),
        views::tr_key("quit.on_air.title"), QMessageBox::NoButton, window);
    question->setInformativeText(views::tr_key("quit.on_air.detail"));
    question->setObjectName("quit-question");
    QPushButton* cancel = question->addButton(views::tr_key("quit.on_air.cancel"), QMessageBox::RejectRole);
    QPushButton* quit = question->addButton(views::tr_key("quit.on_air.quit"), QMessageBox::AcceptRole);
    cancel->setObjectName("quit-question-cancel");
    quit->setObjectName("quit-question-quit");
    // Cancel is the default button, so Return does not quit while on air.
    question->setDefaultButton(cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Operator> self(this);
    connect(question, &QMessageBox::buttonClicked, this, [self, quit](QAbstractButton* pressed) {
        // Only the quit button confirms. It sets quit_confirmed_ before quit(), so the next
        // request_quit lets the exit through.
        if (!self || pressed != quit)
            return;
        self->quit_confirmed_ = true;
        self->quit();
    });
    quit_question_ = question;
    // open() shows the question without blocking, so request_quit returns false at once.
    question->open();
    return false;
}

void Operator::shutdown()
{
    // Runs once; later calls return at once.
    if (shut_down_)
        return;
    shut_down_ = true;
    pump_timer_.stop();
    preview_timer_.stop();
    const show::Now now = options_.now();
    if (show_on_air(core_.show.state()))
        record_last_live();
    // Commands returned by unsent_ are dispatched before the save loop, so their saves are flushed
    // with the rest.
    if (unsent_) {
        for (const appcore::Command& command : unsent_())
            apply(core_.dispatch(command, now));
    }

    // Flushes and collects outcomes every 10 ms until nothing is pending or in flight, or three
    // seconds pass.
    const Monotonic deadline = options_.monotonic() + save_limit_at_quit;
    for (;;) {
        apply(core_.flush());
        if (core_.autosave.pending.empty() && core_.autosave.in_flight.empty())
            break;
        if (options_.monotonic() >= deadline)
            break;
        std::this_thread::sleep_for(save_poll);
        for (appcore::SaveOutcome& outcome : saver_.drain())
            apply(core_.saved(std::move(outcome), now));
    }
    const bool pending = !core_.autosave.pending.empty() || !core_.autosave.in_flight.empty();
    if (pending)
        base::log("[app] quit with saves still pending after {}", base::debug_duration(save_limit_at_quit));
    // The worker gets what is left of the limit, at least 500 ms. Saves done after 1.2 s leave it
    // 1.8 s; a spent limit leaves it 500 ms.
    const auto left = deadline - options_.monotonic();
    saver_.finish(std::max<std::chrono::nanoseconds>(left, least_worker_time));
    // Outcomes arriving after finish update the core, but their effects are not applied.
    for (appcore::SaveOutcome& outcome : saver_.drain())
        (void)core_.saved(std::move(outcome), now);
    const bool unsaved = !core_.autosave.pending.empty() || !core_.autosave.in_flight.empty();

    // link_ is moved out, so methods that check link_ find none from now on.
    if (std::unique_ptr<RendererLink> link = std::move(link_)) {
        link->set_waker({});
        link->shutdown();
    }
    // The picture thread's GL context must end before the application does.
    if (!pictures_->stop(picture_thread_limit)) {
        picture_thread_left_ = true;
        base::log("[pictures] the picture thread was still drawing at quit");
    }
    if (unsaved)
        base::log("[app] shut down with unsaved changes");
    else
        base::log("[app] shut down cleanly");
}

void Operator::run_toast_action(const appcore::ToastAction& action)
{
    // The steps run in a fixed order: drop the toasts, flush saves, open the file, then dispatch
    // the command.
    const shell::ToastSteps steps = shell::toast_steps(action);
    if (steps.drop_sticky)
        toasts_.sticky.reset();
    if (steps.drop_transient)
        toasts_.transient.reset();
    if (steps.flush_saves)
        apply(core_.flush());
    if (steps.open_file)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*steps.open_file)));
    if (steps.command)
        dispatch(*steps.command);
    if (!core_.view.editing)
        focus_main();
    notify();
}

void Operator::close_sticky_toast()
{
    toasts_.sticky.reset();
    notify();
}

void Operator::close_keyboard_help()
{
    keyboard_help_open_ = false;
    focus_main();
    notify();
}

void Operator::notify()
{
    // Flags a whole redraw. Only the first notify before the flush queues it, so many calls in one
    // turn emit once.
    notify_whole_ = true;
    if (!std::exchange(notify_queued_, true))
        QMetaObject::invokeMethod(this, &Operator::flush_notifications, Qt::QueuedConnection);
}

void Operator::notify_parts(Regions regions, bool stage_panel)
{
    // Regions accumulate by OR until the flush.
    notify_regions_ |= regions;
    notify_stage_panel_ = notify_stage_panel_ || stage_panel;
    if (!std::exchange(notify_queued_, true))
        QMetaObject::invokeMethod(this, &Operator::flush_notifications, Qt::QueuedConnection);
}

void Operator::flush_notifications()
{
    notify_queued_ = false;
    // A pending whole redraw wins and drops the parts: notify_parts for Audience followed by
    // notify() before the flush emits only changed().
    if (std::exchange(notify_whole_, false)) {
        notify_regions_.reset();
        notify_stage_panel_ = false;
        emit changed();
        return;
    }
    const Regions regions = std::exchange(notify_regions_, {});
    const bool stage_panel = std::exchange(notify_stage_panel_, false);
    // The regions go out as their bit set packed into an unsigned, together with the stage-panel
    // flag.
    if (regions.any() || stage_panel)
        emit regions_changed(static_cast<unsigned>(regions.to_ulong()), stage_panel);
}

}
