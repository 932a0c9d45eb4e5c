// Each kind's save, load and listing: the generic forms with the kind's
// folder.

#include "kelvra/model/store.hpp"

#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/theme.hpp"

#include <algorithm>

namespace kelvra::model {

std::expected<void, StoreError> Library::save(const Song& song) const
{
    // Each method passes its kind's folder to the generic save_item, load_item or list_items, so
    // every kind shares one file layout and error handling; among the listings, only the one for
    // themes adds a check.
    return save_item(songs_folder, song);
}

std::expected<Song, StoreError> Library::load_song(const ItemId& id) const
{
    return load_item<Song>(songs_folder, id);
}

std::expected<Listing<Song>, StoreError> Library::list_songs() const
{
    return list_items<Song>(songs_folder);
}

std::expected<void, StoreError> Library::save_service(const Service& service) const
{
    return save_item(services_folder, service);
}

std::expected<Service, StoreError> Library::load_service(const ItemId& id) const
{
    return load_item<Service>(services_folder, id);
}

std::expected<Listing<Service>, StoreError> Library::list_services() const
{
    return list_items<Service>(services_folder);
}

std::expected<void, StoreError> Library::save_media_item(const MediaItem& item) const
{
    return save_item(clips_folder, item);
}

std::expected<MediaItem, StoreError> Library::load_media_item(const ItemId& id) const
{
    return load_item<MediaItem>(clips_folder, id);
}

std::expected<Listing<MediaItem>, StoreError> Library::list_media_items() const
{
    return list_items<MediaItem>(clips_folder);
}

std::expected<void, StoreError> Library::save_theme(const Theme& theme) const
{
    return save_item(themes_folder, theme);
}

std::expected<Listing<Theme>, StoreError> Library::list_themes() const
{
    // A failed listing is passed on untouched; only the items of a successful one are checked.
    std::expected<Listing<Theme>, StoreError> listing = list_items<Theme>(themes_folder);
    if (!listing)
        return listing;
    // Themes without a body style are set apart after every other failure,
    // in listing order.
    const auto without_body = std::stable_partition(listing->items.begin(), listing->items.end(),
                                                    [](const Theme& theme) { return theme.styles.contains(TextRole::Body); });
    for (auto theme = without_body; theme != listing->items.end(); ++theme)
        listing->failed.push_back({ item_path(themes_folder.name, theme->id), "theme has no Body style" });
    // Erasing only after the loop keeps the iterators it walked valid.
    listing->items.erase(without_body, listing->items.end());
    return listing;
}

std::expected<void, StoreError> Library::save_presentation(const Presentation& presentation) const
{
    return save_item(presentations_folder, presentation);
}

std::expected<Presentation, StoreError> Library::load_presentation(const ItemId& id) const
{
    return load_item<Presentation>(presentations_folder, id);
}

std::expected<Listing<Presentation>, StoreError> Library::list_presentations() const
{
    return list_items<Presentation>(presentations_folder);
}

std::expected<void, StoreError> Library::save_deck(const Deck& deck) const
{
    return save_item(decks_folder, deck);
}

std::expected<Deck, StoreError> Library::load_deck(const ItemId& id) const
{
    return load_item<Deck>(decks_folder, id);
}

std::expected<Listing<Deck>, StoreError> Library::list_decks() const
{
    return list_items<Deck>(decks_folder);
}

}
