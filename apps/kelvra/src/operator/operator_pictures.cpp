/*
 * Keeps slide pictures and deck thumbnails for the console's views. `pump` takes the view state,
 * plans the slide pictures the view needs, and reports whether new thumbnails or pictures arrived.
 * Thumbnails are decoded on a pool capped at the thumbnail worker count. The hurry path runs a
 * given step until no live picture is pending. Readers get empty images until a picture is ready.
 */
#include "operator/operator_pictures.hpp"

#include "runtime/frame_timing.hpp"

namespace kelvra::console {

namespace {

constexpr int thumb_tasks = static_cast<int>(pictures::thumb_workers);

// A null pointer gives an empty QImage, which callers take as not ready yet.
QImage shared_image(const std::shared_ptr<const QImage>& image)
{
    // A QImage copy shares the pixels; the cache keeps its own reference.
    return image ? *image : QImage();
}

}

// Editor pictures are included only while the editor is both shown and editing; the canvas adds
// its selected slide; cued, on-air and next are always copied.
pictures::PictureSources picture_sources(const appcore::ViewState& view)
{
    pictures::PictureSources sources;
    if (view.editor && view.editing)
        sources.editor = std::span<const appcore::PictureSpec>(view.editor->pictures);
    if (view.canvas) {
        sources.canvas = std::span<const appcore::PictureSpec>(view.canvas->pictures);
        sources.canvas_selected = view.canvas->slide;
    }
    sources.cued = view.focused_pictures;
    sources.on_air = view.live_slide;
    sources.next = view.next_pictures;
    return sources;
}

OperatorPictures::OperatorPictures(Signal wake, pictures::RendererSource renderers)
    : m_images(std::move(renderers))
    , m_thumbs(wake, m_pool, frame_timing::mode().has_value())
{
    m_pool.setMaxThreadCount(thumb_tasks);
    // The thumbnail cache's initializer already received `wake`, so moving it here, after it, is
    // fine.
    m_images.set_wake(std::move(wake));
}

OperatorPictures::~OperatorPictures()
{
    // Decoding tasks hold the queue, not the cache: wait for them before the
    // cache goes.
    m_pool.clear();
    m_pool.waitForDone();
}

OperatorPictures::Arrived OperatorPictures::pump(const appcore::ViewState& view, const std::filesystem::path& library)
{
    Arrived arrived;
    // A static empty list stays valid for the thumbnails pump when no deck is shown.
    static const std::vector<std::filesystem::path> no_deck;
    arrived.thumbnails = m_thumbs.pump(view.deck ? view.deck->images : no_deck);
    arrived.pictures = pump_pictures(view, library);
    return arrived;
}

bool OperatorPictures::pump_pictures(const appcore::ViewState& view, const std::filesystem::path& library)
{
    return m_images.pump(picture_sources(view), library);
}

void OperatorPictures::clear()
{
    m_thumbs.clear();
    m_images.clear();
}

void OperatorPictures::hurry(QObject* window, std::function<void()> step)
{
    // The callback runs `step`, then returns true once no live picture is pending.
    m_hurry.start(m_images.done(), window, [this, step = std::move(step)] {
        step();
        return !m_images.live_pending();
    });
}

bool OperatorPictures::stop(std::chrono::milliseconds limit)
{
    return m_images.stop(limit);
}

QImage OperatorPictures::picture(
    const appcore::PictureSpec& spec, QSize size, std::optional<pictures::StripPosition> place)
{
    const pictures::PictureSize at { static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()) };
    const auto shown = m_images.shown(spec, at, place);
    return shown ? shared_image(shown->image) : QImage();
}

QImage OperatorPictures::thumbnail(const std::string& path)
{
    // Marks the path as painted before the lookup, so a miss is recorded too.
    m_thumbs.painted(path);
    return shared_image(m_thumbs.get(path));
}

void OperatorPictures::want_large(const std::optional<appcore::PictureSpec>& spec, QSize size)
{
    // Without a spec, the Inspector slot is asked for nothing, which drops its request.
    if (!spec) {
        m_images.request(pictures::Slot::Inspector, {});
        return;
    }
    const pictures::PictureRequest wanted[] = {
        { *spec, static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()) },
    };
    m_images.request(pictures::Slot::Inspector, wanted);
}

}
