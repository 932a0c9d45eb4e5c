#pragma once

// The Operator's picture caches: the slide pictures of the open library, the
// small copies of the shown deck's pages on the console's own thread pool,
// and the hurry task of the song editor's live picture. The panels reach
// them as their picture source; the pump plans and takes pictures in.

#include "kelvra/appcore/core/view_state.hpp"
#include "pictures/hurry.hpp"
#include "pictures/slide_images.hpp"
#include "pictures/thumbs.hpp"
#include "runtime/signal.hpp"
#include "views/live/picture_source.hpp"

#include <QThreadPool>

#include <chrono>
#include <filesystem>
#include <functional>

namespace kelvra::console {

// The slide lists of the view model that pictures are planned for.
pictures::PictureSources picture_sources(const appcore::ViewState& view);

class OperatorPictures final : public views::PictureSource {
public:
    // `wake` runs the pump when a picture or a small copy is ready.
    OperatorPictures(Signal wake, pictures::RendererSource renderers);
    ~OperatorPictures() override;

    struct Arrived {
        bool pictures = false;
        bool thumbnails = false;
    };

    // The pump's steps: thumbnails of the shown deck, then slide pictures.
    Arrived pump(const appcore::ViewState& view, const std::filesystem::path& library);
    // Slide pictures only; true when one came back.
    bool pump_pictures(const appcore::ViewState& view, const std::filesystem::path& library);
    void clear();
    // Takes each new live picture up as soon as it is made, until none is
    // pending or `window` is gone; `step` pumps and redraws.
    void hurry(QObject* window, std::function<void()> step);
    // Ends the picture thread (and its renderer) before the application goes.
    bool stop(std::chrono::milliseconds limit);

    pictures::SlideImages& slide_images() { return m_images; }
    pictures::Thumbs& thumbs() { return m_thumbs; }
    bool hurrying() const { return m_hurry.running(); }

    // views::PictureSource: what a tile shows when it paints.
    QImage picture(
        const appcore::PictureSpec& spec, QSize size, std::optional<pictures::StripPosition> place) override;
    QImage thumbnail(const std::string& path) override;
    void want_large(const std::optional<appcore::PictureSpec>& spec, QSize size) override;

private:
    QThreadPool m_pool;
    pictures::SlideImages m_images;
    pictures::Thumbs m_thumbs;
    pictures::Hurry m_hurry;
};

}
