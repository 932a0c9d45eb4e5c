// The media library panel of the view: the sorted and filtered clips, the
// focused clip with the cue settings it plays with, and the transports.

#include "kelvra/appcore/core/app_core.hpp"

namespace kelvra::appcore {

MediaList AppCore::media_rows() const
{
    return appcore::media_rows(media_items, search, [this](const model::MediaItem& clip) { return media_row(clip); },
        rows_cache.media);
}

MediaView AppCore::media_view() const
{
    MediaView media;
    for (TransportView& transport : media_desk.transport_views()) {
        if (transport.slot == show::MediaSlot::Video)
            media.video = std::move(transport);
        else
            media.audio = std::move(transport);
    }
    if (focus) {
        if (const model::MediaItem* clip = media_items.get(focus->item)) {
            const std::optional<TransportView>& slot = clip->kind == model::MediaKind::Video ? media.video : media.audio;
            media.focused = FocusedMedia { media_row(*clip), focus->entry, cue_settings(*clip, focus->entry),
                slot && slot->item == clip->id };
        }
    }
    MediaList list = media_rows();
    media.rows = std::move(list.rows);
    media.visible = std::move(list.visible);
    return media;
}

}
