// A whole service run only through dispatch, tick, pump and saved, against
// a renderer link held in memory.

#include "core_fixture.hpp"

#include "kelvra/appcore/saving/save_ops.hpp"

namespace kelvra::appcore::testing {
namespace {

template <typename T>
std::vector<T> commands_of(const std::vector<ipc::RendererCommand>& commands)
{
    std::vector<T> found;
    for (const ipc::RendererCommand& command : commands) {
        if (const T* one = std::get_if<T>(&command))
            found.push_back(*one);
    }
    return found;
}

// The kinds of the renderer commands, in order: 0 Assign, 1 SetLogo, ...
std::vector<std::size_t> kinds_of(const std::vector<ipc::RendererCommand>& commands)
{
    std::vector<std::size_t> kinds;
    for (const ipc::RendererCommand& command : commands)
        kinds.push_back(command.index());
    return kinds;
}

constexpr std::size_t assign_kind = 0;
constexpr std::size_t logo_kind = 1;
constexpr std::size_t themes_kind = 3;
constexpr std::size_t media_kind = 5;

std::string text(std::string_view key)
{
    return std::string(i18n::t_in(i18n::current_language(), key));
}

class Scenario : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        model::Library library = store();
        song = hymn();
        second = short_song("Second");
        notices = deck(3, 5);
        intro = clip(model::MediaKind::Video);
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save(second));
        ASSERT_TRUE(library.save_deck(notices));
        ASSERT_TRUE(library.save_media_item(intro));
        service.id = model::ItemId::generate();
        service.name = "Sunday";
        service.entries = { header("Welcome"),       item_entry(song.id),   media_entry(intro.id, model::EndAction::Next),
                            header("Sermon"),        item_entry(second.id), item_entry(notices.id) };
        ASSERT_TRUE(library.save_service(service));
    }

    // Runs a save job as the save worker would and hands the outcome back.
    Effects save(const SaveOp& job) { return core_->saved(apply(core_->library, job), now()); }

    Effects step(Command command)
    {
        const std::uint64_t before = core_->show.state().revision;
        Effects effects = dispatch(std::move(command));
        expect_output_iff_moved(effects, before);
        return effects;
    }

    model::Song song;
    model::Song second;
    model::Deck notices;
    model::MediaItem intro;
    model::Service service;
};

TEST_F(Scenario, RunsAServiceThroughCommandsTicksRendererEventsAndSaves)
{
    AppCore& core = open();
    EXPECT_TRUE(core.first_run);
    EXPECT_EQ(core.view.renderer.kind, RendererStatus::Case::Starting);

    // The renderer comes up: themes, logo, screens, the state, then the
    // media desk's output device.
    ipc::MemoryLink link({ ipc::renderer_event::Connected {} });
    Effects effects = core.pump(link, now());
    EXPECT_FALSE(effects.toast);
    const std::vector<std::size_t> restore_order { themes_kind, logo_kind, assign_kind, media_kind };
    EXPECT_EQ(kinds_of(link.commands), restore_order);
    ASSERT_EQ(link.states.size(), 1u);
    EXPECT_EQ(core.renderer_status.kind, RendererStatus::Case::Live);

    // Opening the service puts its sermon timer on the stage at once.
    effects = step(command::OpenService { service.id });
    ASSERT_TRUE(effects.output);
    ASSERT_EQ(effects.output->stage.timers.size(), 1u);
    EXPECT_EQ(effects.output->stage.timers[0].name, text("inbox.section.sermon"));
    EXPECT_EQ(count_saves<SaveOp::LiveTimers>(effects), 1u);
    for (const SaveOp& job : effects.saves)
        save(job);

    // Focusing changes nothing on air; going live does, and notes the time.
    effects = step(command::FocusEntry { 1 });
    EXPECT_FALSE(effects.output);
    effects = step(command::Next {});
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "v1 a", "v1 b" }));
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), 1u);
    for (const SaveOp& job : effects.saves)
        save(job);
    EXPECT_FALSE(core.first_run);
    EXPECT_EQ(core.view.live_slide, 0u);

    effects = step(command::Next {});
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "c a", "c b" }));
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), 0u); // once an hour
    step(command::JumpSection { 3 });
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "v2 a", "v2 b" }));
    EXPECT_EQ(core.live->slide, 2u);
    step(command::NextChorus {});
    EXPECT_EQ(core.live->slide, 3u);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "c a", "c b" }));

    // Clear and undo within the window; a second clear undone too late.
    effects = step(command::Clear { ClearKind::Slide });
    EXPECT_TRUE(effects.output);
    EXPECT_TRUE(core.view.can_undo_clear);
    advance(9.9);
    effects = step(command::UndoClear {});
    EXPECT_FALSE(effects.toast);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "c a", "c b" }));
    step(command::Clear { ClearKind::Slide });
    advance(10.5);
    effects = step(command::UndoClear {});
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, text("toast.undo_expired"));
    EXPECT_TRUE(audience_lines(core).empty());

    // Logo and black.
    step(command::Logo {});
    EXPECT_EQ(core.show.state().audience.override_, show::Override::Logo);
    step(command::Black {});
    EXPECT_EQ(core.show.state().audience.override_, show::Override::Black);
    step(command::Black {});
    EXPECT_FALSE(core.show.state().audience.override_);

    // The video of entry 2 plays; when it ends, the next entry after the
    // heading goes live.
    step(command::FocusEntry { 2 });
    effects = step(command::Trigger { 0 });
    const auto played = commands_of<ipc::renderer_command::Media>(effects.renderer);
    ASSERT_FALSE(played.empty());
    ASSERT_TRUE(core.media_desk.status().video);
    const std::uint64_t cue = core.media_desk.status().video->cue.id;
    link.events.push_back(ipc::renderer_event::MediaEnded { show::CueEnded { cue, model::EndAction::Next } });
    const std::uint64_t before_end = core.show.state().revision;
    effects = core.pump(link, now());
    expect_output_iff_moved(effects, before_end);
    EXPECT_EQ(core.focus->entry, 4u);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "one", "two" }));

    // While the song is live, Next steps the song even with the deck in
    // focus; putting the deck live starts its advance, which wraps.
    step(command::FocusEntry { 5 });
    step(command::Next {});
    EXPECT_EQ(core.live->item, second.id);
    step(command::Trigger { 0 });
    EXPECT_EQ(core.live->slide, 0u);
    ASSERT_TRUE(core.auto_advance);
    for (std::size_t expected : { 1u, 2u, 0u }) {
        advance(5);
        const std::uint64_t before = core.show.state().revision;
        effects = core.tick(now());
        expect_output_iff_moved(effects, before);
        EXPECT_EQ(core.live->slide, expected);
    }

    // The renderer goes down and comes back: outputs re-sent in order, the
    // console's state kept, one toast.
    link.commands.clear();
    link.states.clear();
    link.events.push_back(ipc::renderer_event::Disconnected {});
    core.pump(link, now());
    EXPECT_EQ(core.view.renderer.kind, RendererStatus::Case::Reconnecting);
    show::OutputState stale;
    stale.revision = 3;
    link.events.push_back(ipc::renderer_event::Connected { stale });
    effects = core.pump(link, now());
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, text("toast.renderer_restarted"));
    EXPECT_EQ(kinds_of(link.commands), restore_order);
    ASSERT_EQ(link.states.size(), 1u);
    EXPECT_EQ(link.states[0].audience.slide, core.show.state().audience.slide);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "slide 0" }));
}

TEST_F(Scenario, PreparesAServiceByCommandsAndReopensIt)
{
    AppCore& core = open();
    i18n::set_current_language(i18n::Lang::En);
    const auto run = [&](Command command) {
        for (const SaveOp& job : step(std::move(command)).saves)
            save(job);
    };

    run(command::NewService {});
    const model::ItemId id = *core.open_service;
    run(command::PasteSongIntoService { "Morning Has Broken\n\n[Verse 1]\nmorning has broken\nlike the first morning\n\n"
                                        "[Chorus]\npraise for the singing\npraise for the morning" });
    const model::ItemId first = core.focus->item;
    run(command::PasteSongIntoService { "Evening\n\n[Verse]\nday is done\ngone the sun" });
    const model::ItemId evening = core.focus->item;
    run(command::AddHeader { "Gathering" });
    run(command::MoveEntry { 2, 0 });
    run(command::NewFromTemplateIntoService { Template::Welcome });
    const model::ItemId welcome = core.focus->item;
    run(command::ExitEdit {});
    run(command::AddHeader { "Sending" });
    run(command::RemoveEntry { 2 }); // the evening song
    run(command::UndoRemoveEntry {});
    run(command::SetInsertPoint { 1 });
    run(command::AddToService { second.id });

    const model::Song& morning = *core.songs.get(first);
    ASSERT_EQ(morning.sections.size(), 2u);
    const std::vector<model::SectionId> order { morning.sections[1].id, morning.sections[0].id, morning.sections[1].id };
    run(command::SetEntryArrangement { 2, order });
    const model::ItemId look = core.themes.at(1).id;
    run(command::SetEntryThemeAt { 2, look });
    run(command::SetServiceDate { model::Date { 2027, 1, 17 } });
    run(command::RenameService { "  Winter gathering " });

    const model::Service built = *core.open_service_record();
    ASSERT_EQ(built.entries.size(), 6u);
    EXPECT_EQ(built.name, "Winter gathering");
    EXPECT_EQ(built.date, (model::Date { 2027, 1, 17 }));
    EXPECT_EQ(std::get<model::HeaderEntry>(built.entries[0].value).title, "Gathering");
    EXPECT_EQ(std::get<model::ItemEntry>(built.entries[1].value).item, second.id);
    const auto& arranged = std::get<model::ItemEntry>(built.entries[2].value);
    EXPECT_EQ(arranged.item, first);
    EXPECT_EQ(arranged.arrangement_override, order);
    EXPECT_EQ(arranged.theme_override, look);
    EXPECT_EQ(std::get<model::ItemEntry>(built.entries[3].value).item, evening);
    EXPECT_EQ(std::get<model::ItemEntry>(built.entries[4].value).item, welcome);
    EXPECT_EQ(std::get<model::HeaderEntry>(built.entries[5].value).title, "Sending");

    Effects flushed = core.flush();
    EXPECT_FALSE(flushed.saves.empty());
    for (const SaveOp& job : flushed.saves)
        save(job);
    EXPECT_TRUE(core.autosave.pending.empty());
    EXPECT_TRUE(core.flush().saves.empty());

    // A second core on the same folders finds the same things.
    auto reopened = AppCore::open_with(profile_.path(), library_.path(), now(), false);
    ASSERT_TRUE(reopened.has_value());
    ASSERT_TRUE(reopened->services.get(id));
    EXPECT_EQ(*reopened->services.get(id), built);
    for (const model::ItemId& song_id : { first, evening }) {
        ASSERT_TRUE(reopened->songs.get(song_id));
        EXPECT_EQ(*reopened->songs.get(song_id), *core.songs.get(song_id));
    }
    ASSERT_TRUE(reopened->presentations.get(welcome));
    EXPECT_EQ(*reopened->presentations.get(welcome), *core.presentations.get(welcome));
    EXPECT_EQ(reopened->presentations.get(welcome)->title, "Welcome");
}

}
}
