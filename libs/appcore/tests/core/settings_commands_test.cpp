// Machine and library settings changed by command.

#include "core_fixture.hpp"

#include "kelvra/appcore/live/stage_labels.hpp"

namespace kelvra::appcore::testing {
namespace {

// Each test opens the core in English, and TearDown sets the language back afterwards.
// i18n::set_current_language is a free function rather than part of the core, so a language left
// at Nb by one test would otherwise carry over into the next.
class SettingsCommands : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        open_in_english();
    }
    void TearDown() override { i18n::set_current_language(i18n::Lang::En); }
};

// Each command here is expected to leave both settings objects unchanged and to produce no save.
// The line counts 0 and 5 are outside what is accepted, since 4 is taken elsewhere. The other
// commands repeat a value already held, and the theme id is a fresh id that matches no known
// theme.
TEST_F(SettingsCommands, ArmsThatMustWriteNothing)
{
    // These values are set beforehand so that PracticeDone, SetAppearance and SetRemoteEnabled
    // each repeat the current value instead of changing it.
    core_->settings.practice.done = { "lesson-1" };
    core_->settings.remote_enabled = true;
    core_->settings.appearance = Appearance::Dark;
    // Copies are taken once, and every dispatch is compared against them, so any command that
    // changes a field fails with its kind name.
    const MachineSettings machine = core_->settings;
    const LibrarySettings library = core_->library_settings;
    const Command commands[] {
        command::SetDefaultLinesPerSlide { 0 },
        command::SetDefaultLinesPerSlide { 5 },
        command::PracticeDone { "lesson-1" },
        command::SetAppearance { Appearance::Dark },
        command::SetRemoteEnabled { true },
        command::SetTheme { model::ItemId::generate() },
        command::SetPlanAi { library.plan_ai },
    };
    for (const Command& command : commands) {
        const Effects effects = dispatch(command);
        EXPECT_TRUE(effects.saves.empty()) << kind_name(command);
        EXPECT_EQ(core_->settings, machine) << kind_name(command);
        EXPECT_EQ(core_->library_settings, library) << kind_name(command);
    }
    // The practice list is emptied first, because ResetPractice writes when there is something to
    // reset. Resetting an empty list must write nothing.
    core_->settings.practice.done.clear();
    EXPECT_TRUE(dispatch(command::ResetPractice {}).saves.empty());
}

// The cases run in order against one core, so state carries from one to the next. ResetPractice
// has "lesson-2" to clear, and the second PlanAiDisclosed expects no save because the first
// already recorded the disclosure.
TEST_F(SettingsCommands, EachChangeWritesItsFileOnce)
{
    // The expected number of machine-file saves and library-file saves for one command.
    struct Case {
        Command command;
        std::size_t machine;
        std::size_t library;
    };
    const Case cases[] {
        { command::PracticeDone { "lesson-2" }, 1, 0 },
        { command::ResetPractice {}, 1, 0 },
        { command::SetAppearance { Appearance::Light }, 1, 0 },
        { command::SetRemoteEnabled { true }, 1, 0 },
        { command::SetLibraryPath { "/srv/library" }, 1, 0 },
        { command::SetDefaultLinesPerSlide { 4 }, 0, 1 },
        { command::SetTechContact { " Kari ", "  " }, 0, 1 },
        { command::PlanAiDisclosed {}, 0, 1 },
        { command::PlanAiDisclosed {}, 0, 0 },
    };
    for (const Case& one : cases) {
        const Effects effects = dispatch(one.command);
        EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), one.machine) << kind_name(one.command);
        EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(effects), one.library) << kind_name(one.command);
    }
    // The final values show the trimming: " Kari " is stored as "Kari", and a phone of only spaces
    // is stored as an empty optional.
    EXPECT_EQ(core_->library_settings.default_lines_per_slide, 4);
    EXPECT_EQ(core_->library_settings.tech_contact_name, std::string("Kari"));
    EXPECT_FALSE(core_->library_settings.tech_contact_phone);
    EXPECT_EQ(core_->settings.library_path, std::filesystem::path("/srv/library"));
}

// This guard makes sure the two languages really have different labels, so the label comparisons
// in the loop cannot pass by chance.
TEST_F(SettingsCommands, LanguageSwitchesCatalogueAndOutputLabelsInOneDispatch)
{
    ASSERT_NE(output_labels(i18n::Lang::En), output_labels(i18n::Lang::Nb));
    // One dispatch must update everything together: the global language, the machine setting, the
    // show's labels, and the output effect sent out. It must also write the machine file once.
    for (const i18n::Lang lang : { i18n::Lang::En, i18n::Lang::Nb }) {
        const Effects effects = dispatch(command::SetLanguage { lang });
        EXPECT_EQ(i18n::current_language(), lang);
        EXPECT_EQ(core_->settings.language, lang);
        EXPECT_EQ(core_->show.state().labels, output_labels(lang));
        ASSERT_TRUE(effects.output);
        EXPECT_EQ(effects.output->labels, output_labels(lang));
        EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), 1u);
    }
    // The loop ends on Nb, so the catalogue now answers in Norwegian.
    EXPECT_EQ(i18n::t_in(i18n::current_language(), "service.default_name"), "Ny gudstjeneste");
    // The same language is written again.
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(dispatch(command::SetLanguage { i18n::Lang::Nb })), 1u);
}

// The operator display is removed from both lists in the assignment, and the match ignores case,
// so "dp-1" and "DP-1" are both dropped. For example, {dp-1, HDMI-1} becomes {HDMI-1}.
TEST_F(SettingsCommands, ScreensKeepOffTheConsolesDisplay)
{
    core_->operator_display = "DP-1";
    const Effects effects = dispatch(command::AssignScreens { { { "dp-1", "HDMI-1" }, { "DP-1", "DP-2" } } });
    const ipc::ScreenAssignment expected { { "HDMI-1" }, { "DP-2" } };
    EXPECT_EQ(core_->settings.screens, expected);
    // Exactly one Assign command goes to the renderer, and it carries the same filtered assignment
    // that was stored.
    ASSERT_EQ(effects.renderer.size(), 1u);
    EXPECT_EQ(std::get<ipc::renderer_command::Assign>(effects.renderer[0]).assignment, expected);
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), 1u);
    // Also when nothing changed.
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(dispatch(command::AssignScreens { expected })), 1u);
}

// A licence that contains text is stored exactly as given, without trimming. A blank or missing
// licence is stored as nullopt. Every dispatch writes the library file once, even the third case,
// where nullopt replaces nullopt.
TEST_F(SettingsCommands, ChurchTextsAreTrimmedOrKept)
{
    struct Case {
        std::optional<std::string> licence;
        std::optional<std::string> stored;
    };
    const Case licences[] {
        { " 12345 ", " 12345 " },
        { "   ", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const Case& one : licences) {
        const Effects effects = dispatch(command::SetCcliLicence { one.licence });
        EXPECT_EQ(core_->library_settings.ccli_licence, one.stored);
        EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(effects), 1u);
    }

    // Unlike the licence, the church name is trimmed. It also reaches the show's labels and
    // produces an output effect, and a blank name clears the stored value.
    const Effects named = dispatch(command::SetChurchName { "  Grace Church " });
    EXPECT_EQ(core_->library_settings.church_name, std::string("Grace Church"));
    EXPECT_EQ(core_->show.state().labels.church, std::string("Grace Church"));
    EXPECT_TRUE(named.output);
    dispatch(command::SetChurchName { " " });
    EXPECT_FALSE(core_->library_settings.church_name);
}

// Setting a logo does three things: it stores the path, sends one SetLogo command to the renderer
// with the same path, and writes the library file once.
TEST_F(SettingsCommands, LogoReachesTheRenderer)
{
    const Effects effects = dispatch(command::SetLogo { "logo.png" });
    EXPECT_EQ(core_->library_settings.logo_path, std::string("logo.png"));
    ASSERT_EQ(effects.renderer.size(), 1u);
    EXPECT_EQ(std::get<ipc::renderer_command::SetLogo>(effects.renderer[0]).path, std::string("logo.png"));
    EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(effects), 1u);
}

// The fixture must supply at least two themes. While a look preview is running, changing the
// default theme also changes the theme in the audience output.
TEST_F(SettingsCommands, ThemeUpdatesALookPreview)
{
    ASSERT_GE(core_->themes.size(), 2u);
    const model::ItemId first = core_->themes[0].id;
    const model::ItemId second = core_->themes[1].id;
    dispatch(command::SetTheme { first });
    dispatch(command::PreviewLook { true });
    ASSERT_TRUE(core_->show.previewing());
    const Effects effects = dispatch(command::SetTheme { second });
    EXPECT_EQ(core_->library_settings.default_theme, second);
    EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(effects), 1u);
    EXPECT_EQ(core_->show.state().audience.theme, second);
}

}
}
