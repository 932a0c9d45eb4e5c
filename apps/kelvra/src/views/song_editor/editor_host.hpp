#pragma once

// What the song editor needs of the console beyond `OperatorCalls`: the
// song just pasted, the library folder, the slide pictures, the file
// chooser, sticky toasts and the clipboard. The console's views give the
// Operator's; tests give their own.

#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/model/ids.hpp"
#include "views/live_text/live_text.hpp"
#include "views/song_editor/editor_rules.hpp"

#include <QImage>
#include <QSize>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::views::song_editor {

// A finished slide picture with the geometry of its texts.
struct SlidePicture {
    QImage image;
    std::shared_ptr<const live_text::TextGeometries> text;
};

inline constexpr QSize live_picture_size { 1536, 864 };
inline constexpr QSize strip_picture_size { 256, 144 };

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The song just made from the clipboard, if any.
    virtual std::optional<model::ItemId> pasted_song() const = 0;
    virtual std::filesystem::path library_folder() const = 0;
    // Every theme's name and video background, in the core's order.
    virtual std::vector<ThemeBackground> theme_backgrounds() const = 0;

    // The cached picture of `spec` at `size`, marked as used; none when it is
    // not cached.
    virtual std::optional<SlidePicture> picture(const appcore::PictureSpec& spec, QSize size) = 0;
    // The filmstrip's picture of slide `index` (256 x 144), asked for when
    // missing; a null image until it is ready.
    virtual QImage strip_picture(const appcore::PictureSpec& spec, std::size_t index) = 0;
    // The one picture the slide stage wants now under the editor's slot;
    // none withdraws it.
    virtual void want_live(const std::optional<appcore::PictureSpec>& spec) = 0;
    // Takes up finished pictures at once rather than at the next pump.
    virtual void hurry_pictures() = 0;
    // Whether the editor shows slides, and which one is selected.
    virtual void seen(bool slides_mode, std::size_t selected) = 0;

    // Opens the file chooser for one file without blocking; `chosen` gets
    // the path, or none when cancelled.
    virtual void choose_file(const QString& prompt,
        std::function<void(std::optional<std::filesystem::path>)> chosen) = 0;
    // A toast that stays until replaced.
    virtual void sticky_toast(const std::string& text) = 0;

    virtual live_text::Clipboard& clipboard() = 0;
};

}
