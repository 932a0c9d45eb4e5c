// Each kind's save, load and listing: the generic forms with the kind's
// folder.

#include "kelvra/model/store.hpp"

#include "kelvra/model/media.hpp"
#include "kelvra/model/song.hpp"

namespace kelvra::model {

std::expected<void, StoreError> Library::save(const Song& song) const
{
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

}
