/*
 * Writes demo content into a library that has no songs and no services. `seed_if_empty` first asks
 * the library whether it is empty. It then saves three songs built by `appcore::demo::song`,
 * collecting their ids in order. Finally it saves one service whose entries point at those ids,
 * set between two translated headers. The headers and the service name are looked up in the
 * current interface language, so the seeded text follows whatever language was set before the
 * call.
 */
#include "startup/seed.hpp"

#include "kelvra/appcore/practice/demo.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/model/service.hpp"

#include <array>
#include <string_view>

namespace kelvra::console {

namespace {

// Lyrics for the second demo song, handed to `appcore::demo::song` together with its title.
constexpr std::string_view here_in_the_quiet = "[Verse 1]\n"
                                               "Here in the quiet of the morning\n"
                                               "before the busy hours begin\n"
                                               "I lay my worries down before you\n"
                                               "and let your patient peace come in\n"
                                               "\n"
                                               "[Chorus]\n"
                                               "You are near, you are near\n"
                                               "in the stillness you are here\n"
                                               "every breath and every day\n"
                                               "held in love that will not stray\n"
                                               "\n"
                                               "[Bridge]\n"
                                               "Speak, and I will listen\n"
                                               "lead, and I will follow\n"
                                               "\n"
                                               "[Chorus]";

// Lyrics for the third demo song, handed over the same way.
constexpr std::string_view naade_over_naade = "[Vers 1]\n"
                                              "Nåde over nåde, gave uten mål\n"
                                              "strømmer fra ditt hjerte, varm som glødende kull\n"
                                              "ingen kan fortjene det du gir oss her\n"
                                              "likevel du kaller oss og sier: kom nær\n"
                                              "\n"
                                              "[Vers 2]\n"
                                              "Nåde for i morgen, nåde for i dag\n"
                                              "nok for hver en bekymring, nok for hvert et slag\n"
                                              "når vi går i mørket, er du lyset vårt\n"
                                              "bærer oss når veien blir for tung og hard\n"
                                              "\n"
                                              "[Avslutning]\n"
                                              "Nåde over nåde\n"
                                              "takk for nåde over nåde";

// Pairs a title with its lyrics. Both are views, so the texts they point at must outlive the seed
// loop.
struct DemoSong {
    std::string_view title;
    std::string_view lyrics;
};

// A header entry whose text is the translation of `key` in the language current at call time.
model::ServiceEntry header(std::string_view key)
{
    const appcore::i18n::Lang lang = appcore::i18n::current_language();
    return model::ServiceEntry { model::HeaderEntry { std::string(appcore::i18n::t_in(lang, key)) } };
}

// An item entry pointing at a saved song, with its other fields left empty.
model::ServiceEntry song_entry(const model::ItemId& id)
{
    return model::ServiceEntry { model::ItemEntry { id, std::nullopt, std::nullopt, {} } };
}

}

std::expected<bool, model::StoreError> seed_if_empty(const model::Library& library, const model::Date& date)
{
    // A store error while checking emptiness is passed up unchanged, and nothing is written.
    const std::expected<bool, model::StoreError> empty = library.has_no_songs_or_services();
    if (!empty)
        return std::unexpected(empty.error());
    // Any existing song or service leaves the library untouched and reports false.
    if (!*empty)
        return false;

    const std::array<DemoSong, 3> songs { {
        { "Morgenlys", appcore::demo::morgenlys_lyrics },
        { "Here in the Quiet", here_in_the_quiet },
        { "Nåde over nåde", naade_over_naade },
    } };
    // Ids in save order: ids[0] is the first song and ids[2] the third. The service entries below
    // index into this.
    std::vector<model::ItemId> ids;
    for (const DemoSong& demo : songs) {
        const model::Song song = appcore::demo::song(std::string(demo.title), demo.lyrics);
        // A failed save stops the seed at once. Songs saved before it stay in the library, and no
        // service is written.
        if (auto saved = library.save(song); !saved)
            return std::unexpected(saved.error());
        // The id is read from the same song object that was just saved, so the service refers to
        // the stored song.
        ids.push_back(song.id);
    }

    model::Service service;
    // A fresh id on each seed.
    service.id = model::ItemId::generate();
    service.name = std::string(appcore::i18n::t_in(appcore::i18n::current_language(), "demo.service_name"));
    service.date = date;
    // Five entries: header, song 1, song 2, header, song 3. ids holds exactly three ids here,
    // because each loop pass either pushed one id or returned.
    service.entries = { header("demo.header_worship"), song_entry(ids[0]), song_entry(ids[1]),
        header("demo.header_response"), song_entry(ids[2]) };
    if (auto saved = library.save_service(service); !saved)
        return std::unexpected(saved.error());
    // ids.size() is 3 whenever this line is reached.
    base::log("[seed] created {} demo songs and one service", ids.size());
    return true;
}

}
