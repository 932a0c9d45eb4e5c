#pragma once

#include <chrono>
#include <optional>

// Video frames as OpenGL textures, for the compositor to draw.
namespace kelvra::render {

using Instant = std::chrono::steady_clock::time_point;

// A frame texture in the context that was current when it was made. It stays
// valid until the source that gave it draws its next frame or is dropped.
struct VideoFrame {
    unsigned texture = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const VideoFrame&, const VideoFrame&) = default;
};

// What the last converted frame was, in seconds: the media time at which it is
// shown, the host time it was chosen for, and the media time the player
// reported for that host time.
struct Shown {
    double frame_time = 0;
    double host_time = 0;
    double item_time = 0;
};

class VideoSource {
public:
    virtual ~VideoSource() = default;
    // Brings the frame up to date for the moment `when`; nothing until the
    // first frame has been drawn.
    virtual std::optional<VideoFrame> texture(Instant when) = 0;
    virtual std::optional<Shown> shown() const = 0;
};

}
