// The library sidebar of the real console with the real renderer: with keys
// alone a new service is made and a song found in the library search is
// added to it; the service file holds it, the running order in the sidebar
// shows it, and a click on its row there and Return put it on the screen.

#include "kelvra/appcore/practice/demo.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include "console_driver.hpp"

namespace kelvra::console {
namespace {

using namespace testing;

class LibraryEndToEnd : public DrivenConsole {
protected:
    void SetUp() override
    {
        DrivenConsole::SetUp();
        // Two songs and no service: nothing is focused until the operator
        // picks something.
        const model::Library library = model::Library::open(library_).value();
        ASSERT_TRUE(library.save(appcore::demo::song("Morgenlys", appcore::demo::morgenlys_lyrics)));
        ASSERT_TRUE(library.save(quiet_));
    }

    std::vector<model::Service> services() const
    {
        auto listing = model::Library::open(library_).value().list_services();
        return listing ? listing->items : std::vector<model::Service> {};
    }

    // Waits until a stored service is the one `holds` looks for.
    template <typename Holds> std::optional<model::Service> wait_for_service(Holds holds) const
    {
        std::optional<model::Service> found;
        eventually([&] {
            for (const model::Service& service : services())
                if (holds(service))
                    found = service;
            return found.has_value();
        });
        return found;
    }

    const model::Song quiet_ = appcore::demo::song("Here in the Quiet",
        "[Verse 1]\nHere in the quiet of the morning\nbefore the busy hours begin\n\n"
        "[Chorus]\nYou are near, you are near\nin the stillness you are here\n");
};

TEST_F(LibraryEndToEnd, KeysAddASongFoundInTheLibraryToANewServiceAndItsSidebarRowPutsItOnTheScreen)
{
    const std::unique_ptr<ConsoleProcess> started = start();
    const ConsoleProcess& console = *started;
    ASSERT_TRUE(wait_for_element(map_, "library-search")) << read_text(map_);
    ASSERT_TRUE(services().empty()) << "a library with songs is not seeded";

    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_n, true);
    ASSERT_TRUE(wait_for_service([](const model::Service&) { return true; })) << "Ctrl+N makes a service\n"
                                                                               << console.log();

    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_k, true);
    keyboard.type("quiet");
    keyboard.press(XK_Return);
    const std::optional<model::Service> added = wait_for_service([&](const model::Service& service) {
        if (service.entries.size() != 1)
            return false;
        const auto* item = std::get_if<model::ItemEntry>(&service.entries.front().value);
        return item && item->item == quiet_.id;
    });
    ASSERT_TRUE(added) << "the new service's file holds the song\n" << console.log();

    // On the operate screen the sidebar holds the open service's running order.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_5, true);
    const std::optional<Element> row = wait_for_element(map_, "entry-0");
    ASSERT_TRUE(row) << "the running order shows the song\n" << read_text(map_);
    EXPECT_FALSE(elements(map_).contains("entry-1")) << "and nothing else";

    std::uint64_t revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.click("Kelvra", row->x + row->width / 2, row->y + row->height / 2));
    // The song's slides fill the grid; Return puts the first on the screen.
    ASSERT_TRUE(wait_for_element(map_, "slide:0")) << read_text(map_);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_Return);
    ASSERT_TRUE(console.wait_presented_above(revision)) << "the song went live\n" << console.log();
    revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_Right);
    ASSERT_TRUE(console.wait_presented_above(revision)) << "its next slide\n" << console.log();
}

}
}
