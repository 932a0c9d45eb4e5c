/*
 * A test double for the setup wizard's calls into the console. It appends each call to log as a
 * readable line and keeps each command it is sent. Settings commands update its ViewState the way
 * the core would, so the wizard reads the new values back on its next render. The constructor
 * fills the theme list from the bundled themes, sets the language to English and reports the
 * renderer as live.
 */
#include "recording_setup.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/model/theme.hpp"

#include <variant>

namespace kelvra::views::setup::testing {

namespace command = appcore::command;

RecordingSetup::RecordingSetup()
{
    all_themes = model::bundled_themes();
    for (const model::Theme& theme : all_themes)
        state.themes.emplace_back(theme.id, theme.name);
    state.settings.language = appcore::i18n::Lang::En;
    state.renderer.kind = appcore::RendererStatus::Case::Live;
}

// Every command is stored before it is matched. Types not handled below are logged as "dispatch
// other" and leave the state unchanged.
void RecordingSetup::dispatch(const appcore::Command& sent)
{
    commands.push_back(sent);
    if (const auto* theme = std::get_if<command::SetTheme>(&sent)) {
        log.push_back("dispatch SetTheme " + model::to_string(theme->theme));
        state.library_settings.default_theme = theme->theme;
    } else if (const auto* preview = std::get_if<command::PreviewLook>(&sent)) {
        log.push_back(std::string("dispatch PreviewLook ") + (preview->on ? "on" : "off"));
    } else if (const auto* screens = std::get_if<command::AssignScreens>(&sent)) {
        log.push_back("dispatch AssignScreens");
        state.settings.screens = screens->screens;
    } else if (const auto* logo = std::get_if<command::SetLogo>(&sent)) {
        log.push_back("dispatch SetLogo " + logo->path.value_or(""));
        state.library_settings.logo_path = logo->path;
    } else if (const auto* language = std::get_if<command::SetLanguage>(&sent)) {
        // Any language other than English is logged as "nb".
        log.push_back(std::string("dispatch SetLanguage ") + (language->lang == appcore::i18n::Lang::En ? "en" : "nb"));
        state.settings.language = language->lang;
        // The global i18n language changes too, so later text in the same test comes out in the
        // new language.
        appcore::i18n::set_current_language(language->lang);
    } else {
        log.push_back("dispatch other");
    }
}

void RecordingSetup::identify(bool on)
{
    log.push_back(on ? "identify on" : "identify off");
}

// library_folder() then returns the applied folder. The default theme is overwritten with
// applied_default_theme, which clears it when that is unset, even after an earlier SetTheme.
void RecordingSetup::apply_setup(const std::filesystem::path& library, bool samples)
{
    log.push_back("apply " + library.string() + (samples ? " samples" : ""));
    folder = library;
    state.library_settings.default_theme = applied_default_theme;
}

void RecordingSetup::close_setup()
{
    log.push_back("close_setup");
    // The wizard's close is seen through setup_open turning false.
    setup_open = false;
}

std::vector<ipc::DisplayInfo> three_displays()
{
    return {
        {"DP-1", "Built-in", 1920, 1200, 0, 0, 1},
        {"HDMI-1", "Projector", 1920, 1080, 1920, 0, 1},
        {"DP-2", "", 1280, 720, 3840, 0, 1},
    };
}

} // namespace kelvra::views::setup::testing
