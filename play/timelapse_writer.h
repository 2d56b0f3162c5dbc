#pragma once
// A timelapse of a colouring as a file: an H.264 MP4 (FFmpeg's libraries, the
// libx264 encoder) or an animated GIF (giflib), written frame by frame and
// moved into place only when complete, so a failed export leaves no half file.
//
// The plan says how many frames show the colouring: a blank first frame, the
// regions in the player's order spread over at most ten seconds with the
// hold, then a hold on the finished picture. Frames are bitmaps of any size
// (row 0 at the bottom, as read back from the GPU), scaled to the file's size.
// One writer per thread; no GL.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/bitmap.h"

namespace huebook {

inline constexpr int kTimelapseMaxSeconds = 10;
inline constexpr int kTimelapseHoldSeconds = 1;

enum class TimelapseFormat { Mp4, Gif };

struct TimelapsePlan {
    int fps = 30;
    // Regions shown on each colouring frame after the blank one, in order; the
    // last colouring frame shows every region.
    std::vector<std::size_t> regionsShown;
    int holdFrames = 0;
    int frameCount() const { return 1 + static_cast<int>(regionsShown.size()) + holdFrames; }
};

// The frames for regionCount regions at fps frames a second: one colouring
// frame per region when they fit, else the regions spread evenly.
TimelapsePlan planTimelapse(std::size_t regionCount, int fps);

class TimelapseWriter {
public:
    virtual ~TimelapseWriter() = default;
    // The format a file name asks for (.mp4 or .gif, any case); none otherwise.
    static std::optional<TimelapseFormat> formatFor(const std::filesystem::path& path);
    // The frames a second each format plays at.
    static int framesPerSecond(TimelapseFormat format);
    // A writer of a side x side file at path; null, with why, when it cannot
    // start (unknown format, no encoder, a folder that cannot be written).
    // palette: a GIF takes its colours from this picture (the finished one).
    static std::unique_ptr<TimelapseWriter> open(const std::filesystem::path& path, int side,
                                                 const engine::gfx::Bitmap& palette,
                                                 std::string* why);
    // Adds one frame; false (and the writer is spent) on failure.
    virtual bool addFrame(const engine::gfx::Bitmap& frame) = 0;
    // Finishes the file and moves it into place; false with why on failure.
    virtual bool finish(std::string* why) = 0;
};

// A writer on a worker thread: the main thread renders and hands over
// frames, the worker encodes them, so the game keeps its frame rate while a
// video is made. Destroying it mid-way stops the worker and leaves no file.
class TimelapseEncoding {
public:
    // Opens the writer (see TimelapseWriter::open); null with why when it cannot.
    static std::unique_ptr<TimelapseEncoding> start(const std::filesystem::path& path, int side,
                                                    const engine::gfx::Bitmap& palette,
                                                    std::string* why);
    ~TimelapseEncoding();
    TimelapseEncoding(const TimelapseEncoding&) = delete;
    TimelapseEncoding& operator=(const TimelapseEncoding&) = delete;

    // Queues the frame, shown `times` times in a row. Main thread.
    void push(engine::gfx::Bitmap frame, int times = 1);
    // Frames queued and not yet encoded.
    std::size_t pending() const;
    // No more frames: the worker finishes the file.
    void close();
    // True once the file is finished or has failed.
    bool done() const;
    // Empty when the file was written; what went wrong otherwise. Valid once done.
    std::string error() const;

private:
    explicit TimelapseEncoding(std::unique_ptr<TimelapseWriter> writer);
    void run();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace huebook
