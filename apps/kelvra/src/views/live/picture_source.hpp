#pragma once

// Where tiles and previews get their pictures: the slide-picture cache and the
// deck thumbnails. Both answer at once with what is ready, and queue what is
// not; a source with nothing ready leaves tiles their dark box and marks.

#include "kelvra/appcore/slides/slide_images.hpp"
#include "pictures/strip_position.hpp"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

namespace kelvra::views {

// The place of the `index`th tile of the slide grid.
inline console::pictures::StripPosition on_grid(std::size_t index)
{
    return { console::pictures::Strip::Grid, index };
}

class PictureSource {
public:
    virtual ~PictureSource() = default;

    // The cached picture of `spec` at `size`, or a null image after asking
    // for it; `place` says which tile of a strip shows it, so visible
    // pictures come first (none for a picture on no strip).
    virtual QImage picture(
        const appcore::PictureSpec& spec, QSize size, std::optional<console::pictures::StripPosition> place) = 0;
    // The decoded thumbnail of an image file, or a null image after queuing it.
    virtual QImage thumbnail(const std::string& path) = 0;
    // The one large picture a view shows on its own (the builder's
    // inspector), made ahead of the strips' pictures; none withdraws it.
    virtual void want_large(const std::optional<appcore::PictureSpec>& spec, QSize size)
    {
        (void)spec;
        (void)size;
    }
};

class NoPicturesYet : public PictureSource {
public:
    QImage picture(const appcore::PictureSpec&, QSize, std::optional<console::pictures::StripPosition>) override
    {
        return {};
    }
    QImage thumbnail(const std::string&) override { return {}; }
};

} // namespace kelvra::views
