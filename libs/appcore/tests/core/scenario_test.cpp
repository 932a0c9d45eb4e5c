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

}
}
