// The end of the first-run setup: the console moves to the chosen library
// with a fresh core and save worker; the renderer is only restarted when it
// must read pictures and loops from the new folder.

#include "operator/operator.hpp"

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/bible/bundled.hpp"
#include "kelvra/ipc/output_link.hpp"
#include "runtime/local_time.hpp"
#include "startup/seed.hpp"

namespace kelvra::console {

namespace {

constexpr std::chrono::seconds save_wait { 3 };

// What the running core knows of the outputs, for the new core's first pump.
ipc::MemoryLink outputs_of(const appcore::AppCore& core)
{
    ipc::MemoryLink link;
    link.events.emplace_back(ipc::renderer_event::Displays { core.displays });
    if (core.renderer_status.kind == appcore::RendererStatus::Case::Live)
        link.events.emplace_back(ipc::renderer_event::Connected { core.show.state() });
    return link;
}

}

void Operator::apply_setup(std::filesystem::path folder, bool seed)
{
    if (link_)
        link_->identify(false);
    const std::filesystem::path previous = core_.library_dir;
    apply(core_.flush());
    saver_.finish(save_wait);
    const show::Now now = options_.now();

    std::string failure;
    if (auto library = model::Library::open(folder); !library) {
        failure = to_string(library.error());
    } else {
        if (seed) {
            if (auto seeded = seed_if_empty(*library, local_date(now)); !seeded)
                base::log("[seed] could not write demo songs: {}", to_string(seeded.error()));
        }
        auto core = appcore::AppCore::open_with(core_.profile_dir, folder, now, true, appcore::BibleLoading::Foreground);
        if (!core) {
            failure = to_string(core.error());
        } else {
            saver_ = Saver::start(std::move(*library), signal_);
            core->add_builtin_bibles(kelvra::bible::load_all(), now);
            core->warm_up();
            ipc::MemoryLink outputs = outputs_of(core_);
            core->set_operator_display(core_.operator_display, now);
            (void)core->pump(outputs, now);
            appcore::Effects opened = open_latest_service(*core, now);
            core_ = std::move(*core);
            apply(std::move(opened));
        }
    }
    if (!failure.empty()) {
        base::log("[setup] could not open the chosen library: {}", failure);
        show_toast(failure);
        // The running library keeps a save worker, so nothing edited later is lost.
        if (auto current = model::Library::open(core_.library_dir))
            saver_ = Saver::start(std::move(*current), signal_);
    }
    // The machine settings name the folder in use: the chosen one once it
    // opened, else the one kept, so the next start opens a library.
    dispatch(appcore::command::SetLibraryPath { core_.library_dir });
    base::log("[setup] library {}", core_.library_dir.string());
    if (link_ && core_.library_dir != previous)
        link_->use_assets(core_.library_dir);
    install_theme_loop(core_.library_settings.default_theme);
    notify();
}

void Operator::close_setup()
{
    setup_open_ = false;
    notify();
}

}
