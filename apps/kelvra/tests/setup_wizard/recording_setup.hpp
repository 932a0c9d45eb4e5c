#pragma once

// A stand-in for the console's controller that records what the setup asks
// of it and answers the settings commands as the core would.

#include "views/setup_wizard/setup_calls.hpp"

#include <QObject>

#include <string>
#include <vector>

namespace kelvra::views::setup::testing {

class RecordingSetup : public QObject, public SetupCalls {
public:
    RecordingSetup();

    const appcore::ViewState& view() const override { return state; }
    std::vector<model::Theme> themes() const override { return all_themes; }
    void dispatch(const appcore::Command& command) override;
    void identify(bool on) override;
    std::filesystem::path library_folder() const override { return folder; }
    void apply_setup(const std::filesystem::path& library, bool samples) override;
    void close_setup() override;
    void focus_main() override { log.push_back("focus_main"); }
    void redraw() override { ++redraws; }
    void show_toast(const std::string& text) override { log.push_back("toast " + text); }
    void language_changed() override { log.push_back("language_changed"); }
    void open_package_file() override { log.push_back("open_package_file"); }
    void open_practice() override { log.push_back("open_practice"); }
    void print_shortcuts() override { log.push_back("print_shortcuts"); }
    std::optional<std::string> console_display() const override { return state.operator_display; }
    console::pictures::SlideImages* pictures() override { return images; }
    model::Date today() const override { return {2026, 12, 16}; }
    QWidget* window() override { return nullptr; }

    // The calls in order: "dispatch SetTheme", "identify on", "apply /x samples" ...
    std::vector<std::string> log;
    std::vector<appcore::Command> commands;
    appcore::ViewState state;
    std::vector<model::Theme> all_themes;
    std::filesystem::path folder = "/home/user/Documents/Kelvra";
    bool setup_open = true;
    int redraws = 0;
    // After `apply_setup`, the default theme the applied library has.
    std::optional<model::ItemId> applied_default_theme;
    console::pictures::SlideImages* images = nullptr;
};

// The display list of a machine with its own screen and two more.
std::vector<ipc::DisplayInfo> three_displays();

} // namespace kelvra::views::setup::testing
