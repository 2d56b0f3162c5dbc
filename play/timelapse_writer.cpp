/*
 * Encodes a sequence of bitmaps into a square MP4 or GIF, on a worker thread if wanted.
 * planTimelapse picks how many regions each frame shows, and TimelapseWriter::open chooses a
 * writer by the file's extension. A writer takes frames in order and fills a temporary file that
 * finish renames to the requested path; a writer destroyed before that removes it.
 * TimelapseEncoding owns a writer and feeds it from a mutex-guarded queue: push frames, call
 * close, then poll done and read error. Destroying it early stops the worker and waits for it.
 */
#include "play/timelapse_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace huebook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[TimelapseWriter] ";
constexpr int kMp4Fps = 30;
// The MP4 and GIF rates differ, so a plan has to be made with the rate of the format being
// written.
constexpr int kGifFps = 20;  // a GIF's delays are in hundredths: 5 each

// The temporary file a writer fills before its rename; same folder, same extension.
fs::path partialPathFor(const fs::path& path) {
    // For example clip.mp4 becomes .clip.partial.mp4. Staying in the same folder lets the final
    // step be a rename instead of a copy across file systems, and keeping the extension leaves the
    // name in its own format.
    fs::path partial = path;
    // Built by appending: GCC 12 at -O3 warns falsely on "." + a string.
    std::string name = ".";
    name.append(path.stem().string());
    name.append(".partial");
    name.append(path.extension().string());
    partial.replace_filename(name);
    return partial;
}

bool moveIntoPlace(const fs::path& partial, const fs::path& path, std::string* why) {
    std::error_code error;
    fs::rename(partial, path, error);
    if (!error)
        return true;
    // A failed rename leaves nothing behind: the temporary file goes too. Reusing error here is
    // harmless, because the failure is already decided and the message does not quote it.
    fs::remove(partial, error);
    if (why)
        *why = "Could not write " + path.string();
    return false;
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// --- MP4 ------------------------------------------------------------------------------------

class Mp4Writer : public TimelapseWriter {
public:
    // Runs after success, failure or abandonment alike. The file handle is released before the
    // temporary file is removed, and after a successful finish there is nothing left to remove.
    ~Mp4Writer() override {
        release();
        if (!finished_) {
            std::error_code ignored;
            fs::remove(partial_, ignored);
        }
    }

    // Sets up container, stream, encoder, output file and reusable frame, in that order. A failure
    // returns at once with members half built; they start as null, so the destructor can free
    // whatever exists.
    bool start(const fs::path& path, int side, std::string* why) {
        path_ = path;
        partial_ = partialPathFor(path);
        side_ = side;
        auto fail = [&](const std::string& text) {
            engine::log::error(kTag + text);
            if (why)
                *why = text;
            return false;
        };
        // The encoder's own progress chatter stays out of the log; its errors do not.
        av_log_set_level(AV_LOG_ERROR);
        if (avformat_alloc_output_context2(&format_, nullptr, "mp4", partial_.c_str()) < 0 ||
            !format_)
            return fail("No MP4 container in this FFmpeg");
        // libx264 is asked for by name because the preset and crf options below are its own;
        // another H.264 encoder is the fallback.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            return fail("No H.264 encoder in this FFmpeg");
        stream_ = avformat_new_stream(format_, nullptr);
        codec_ = avcodec_alloc_context3(codec);
        if (!stream_ || !codec_)
            return fail("Out of memory for the video");
        codec_->width = side;
        codec_->height = side;
        // One tick is one frame, so timestamps are plain frame counts: pts 45 is shown at 1.5
        // seconds.
        codec_->time_base = AVRational{1, kMp4Fps};
        codec_->framerate = AVRational{kMp4Fps, 1};
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        // A keyframe comes at least once a second, which keeps seeking quick.
        codec_->gop_size = kMp4Fps;
        // MP4 stores the codec headers once in the container instead of repeating them in the
        // stream. The flag must be set before the encoder opens, since it decides where those
        // headers go.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Flat colours and thin lines: fast settings keep them clean at this quality.
        av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec_->priv_data, "crf", "20", 0);
        if (int code = avcodec_open2(codec_, codec, nullptr); code < 0)
            return fail("The H.264 encoder did not start: " + avError(code));
        // Copied after avcodec_open2, because opening the encoder produces the header data that
        // the stream parameters carry.
        avcodec_parameters_from_context(stream_->codecpar, codec_);
        // This is a request to the muxer: writing the header may replace it with another time
        // base, which is why send rescales each packet.
        stream_->time_base = codec_->time_base;
        if (int code = avio_open(&format_->pb, partial_.c_str(), AVIO_FLAG_WRITE); code < 0)
            return fail("Cannot write in " + path.parent_path().string() + " (" + avError(code) +
                        ")");
        if (int code = avformat_write_header(format_, nullptr); code < 0)
            return fail("The video could not start: " + avError(code));
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_)
            return fail("Out of memory for the video");
        frame_->format = codec_->pix_fmt;
        frame_->width = side;
        frame_->height = side;
        if (av_frame_get_buffer(frame_, 0) < 0)
            return fail("Out of memory for the video");
        return true;
    }

    bool addFrame(const engine::gfx::Bitmap& frame) override {
        if (spent_ || frame.empty())
            return spend("an empty frame");
        // The scaler is kept while the source size stays the same and rebuilt when it changes.
        // Width and height are scaled separately to the side, so a picture that is not square is
        // stretched.
        if (!scaler_ || frame.width != sourceWidth_ || frame.height != sourceHeight_) {
            sws_freeContext(scaler_);
            sourceWidth_ = frame.width;
            sourceHeight_ = frame.height;
            scaler_ = sws_getContext(frame.width, frame.height, AV_PIX_FMT_RGBA, side_, side_,
                                     AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
            if (!scaler_)
                return spend("no scaler for the frame's size");
        }
        // The encoder may still hold a reference to the previous picture's buffer. This call gives
        // the frame a fresh buffer in that case, so drawing into it cannot alter a picture still
        // being encoded.
        if (av_frame_make_writable(frame_) < 0)
            return spend("the frame is not writable");
        // Row 0 is the bottom: start at the top row and step backwards.
        const int stride = frame.width * 4;
        // For a frame 100 wide and 50 high the stride is 400 and the top row starts at byte 400 *
        // 49 = 19600. The negative stride then walks down to byte 0, which flips the picture
        // without copying it.
        const std::uint8_t* top =
            frame.bytes().data() +
            static_cast<std::size_t>(stride) * static_cast<std::size_t>(frame.height - 1);
        const std::uint8_t* source[1] = {top};
        const int strides[1] = {-stride};
        sws_scale(scaler_, source, strides, 0, frame.height, frame_->data, frame_->linesize);
        // Timestamps rise by one per frame, so a repeated picture is sent as another frame rather
        // than given a longer duration.
        frame_->pts = nextPts_++;
        return send(frame_);
    }

    bool finish(std::string* why) override {
        // The order matters: the null frame drains the pictures the encoder still holds, and the
        // trailer can then index every packet. A writer that has already failed skips both.
        if (spent_ || !send(nullptr) || av_write_trailer(format_) < 0) {
            if (why)
                *why = "The video could not be written";
            return false;
        }
        avio_closep(&format_->pb);
        // Everything is closed before the rename. The encoder is gone from here on, so no frame
        // may be added after finish.
        release();
        if (!moveIntoPlace(partial_, path_, why))
            return false;
        finished_ = true;
        return true;
    }

private:
    // The first failure is logged and makes the writer refuse later frames; repeated refusals stay
    // quiet. It returns false so that callers can return its result directly.
    bool spend(const std::string& why) {
        if (!spent_)
            engine::log::error(kTag + std::string("The video stops: ") + why);
        spent_ = true;
        return false;
    }

    // Hands one frame to the encoder, or null to flush it, then writes out every packet that is
    // ready. Draining until EAGAIN each time leaves the encoder able to accept the next frame.
    bool send(AVFrame* frame) {
        if (int code = avcodec_send_frame(codec_, frame); code < 0)
            return spend("the encoder refused a frame: " + avError(code));
        while (true) {
            const int code = avcodec_receive_packet(codec_, packet_);
            // EAGAIN means the encoder wants more input, the normal end after a frame, and EOF is
            // the normal end after a flush. One frame may therefore yield no packet or several.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return spend("the encoder failed: " + avError(code));
            // Every frame lasts one tick; without it the file ends at the last
            // frame's start and players drop the finished picture.
            if (packet_->duration <= 0)
                packet_->duration = 1;
            // Converts from frame ticks to the stream's units, so the duration of 1 set above must
            // come before this line.
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (int written = av_interleaved_write_frame(format_, packet_); written < 0)
                return spend("the file could not be written: " + avError(written));
        }
    }

    // Can be called twice, as finish and the destructor both do: each pointer is null after its
    // first release. stream_ belongs to format_ and is freed with it.
    void release() {
        sws_freeContext(scaler_);
        scaler_ = nullptr;
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (format_) {
            if (format_->pb)
                avio_closep(&format_->pb);
            avformat_free_context(format_);
            format_ = nullptr;
        }
    }

    fs::path path_;
    fs::path partial_;
    int side_ = 0;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    std::int64_t nextPts_ = 0;
    bool spent_ = false;
    bool finished_ = false;
};

// --- GIF ------------------------------------------------------------------------------------

// The frame at side x side, top row first (a GIF's order), by averaging the
// source pixels each target pixel covers.
std::vector<engine::gfx::Rgba8> scaledTopFirst(const engine::gfx::Bitmap& frame, int side) {
    // Each target pixel averages a box of source pixels. From a height of 10 to a side of 4, row 1
    // covers source rows 2 to 4. When enlarging, a box would be empty, so the max with y0 + 1
    // keeps at least one row, and the division by n never meets zero.
    std::vector<engine::gfx::Rgba8> out(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        const int y0 = y * frame.height / side;
        const int y1 = std::max(y0 + 1, (y + 1) * frame.height / side);
        for (int x = 0; x < side; ++x) {
            const int x0 = x * frame.width / side;
            const int x1 = std::max(x0 + 1, (x + 1) * frame.width / side);
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    // Source row 0 is the bottom, so sy counts from the top and is turned round
                    // here.
                    const engine::gfx::Rgba8& p = frame.at(sx, frame.height - 1 - sy);
                    r += p.r;
                    g += p.g;
                    b += p.b;
                    ++n;
                }
            }
            out[static_cast<std::size_t>(y) * side + x] = {static_cast<std::uint8_t>(r / n),
                                                           static_cast<std::uint8_t>(g / n),
                                                           static_cast<std::uint8_t>(b / n), 255};
        }
    }
    return out;
}

constexpr int kBins = 32 * 32 * 32;  // five bits a channel

// Packs the top five bits of each channel into one index below kBins. For 200, 100, 50 the parts
// are 25, 12 and 6, giving 25 * 1024 + 12 * 32 + 6 = 25990. Colours that differ only in the low
// three bits share a bin.
int binOf(const engine::gfx::Rgba8& p) {
    return (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3);
}

// Writes a GIF with one global colour table, built once from the palette picture before the first
// frame. Every frame is matched to that table, so colours absent from the palette picture come out
// as the nearest entry.
class GifWriter : public TimelapseWriter {
public:
    ~GifWriter() override {
        close();
        if (!finished_) {
            std::error_code ignored;
            fs::remove(partial_, ignored);
        }
    }

    bool start(const fs::path& path, int side, const engine::gfx::Bitmap& palette,
               std::string* why) {
        path_ = path;
        partial_ = partialPathFor(path);
        side_ = side;
        buildPalette(palette);
        int error = 0;
        // The false lets it overwrite a temporary file left by an earlier run instead of refusing.
        gif_ = EGifOpenFileName(partial_.c_str(), false, &error);
        if (!gif_) {
            const std::string text = "Cannot write in " + path.parent_path().string() + " (" +
                                     GifErrorString(error) + ")";
            engine::log::error(kTag + text);
            if (why)
                *why = text;
            return false;
        }
        // Selects GIF89a, the version that has the graphics control block carrying each frame's
        // delay.
        EGifSetGifVersion(gif_, true);
        // giflib takes colour tables with a power-of-two size, so all 256 entries go in; those
        // past used_ are zero and indexOf does not choose them. The screen descriptor keeps its
        // own copy, so the map is freed right after.
        ColorMapObject* map = GifMakeMapObject(256, colours_.data());
        const bool ok = map && EGifPutScreenDesc(gif_, side, side, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        // Plays once and stays on the finished picture.
        if (!ok) {
            if (why)
                *why = "The GIF could not start";
            return false;
        }
        return true;
    }

    bool addFrame(const engine::gfx::Bitmap& frame) override {
        if (spent_ || !gif_ || frame.empty())
            return spend();
        const std::vector<engine::gfx::Rgba8> pixels = scaledTopFirst(frame, side_);
        GraphicsControlBlock control{};
        // Each frame covers the whole canvas and has no transparent pixels, so what happens to the
        // previous picture makes no difference.
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = 100 / kGifFps;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control block must come just before the image it applies to. The null colour map
        // makes the image use the global table.
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif_, 0, 0, side_, side_, false, nullptr) != GIF_OK)
            return spend();
        std::vector<GifPixelType> row(static_cast<std::size_t>(side_));
        for (int y = 0; y < side_; ++y) {
            for (int x = 0; x < side_; ++x)
                row[x] = indexOf(pixels[static_cast<std::size_t>(y) * side_ + x]);
            if (EGifPutLine(gif_, row.data(), side_) != GIF_OK)
                return spend();
        }
        return true;
    }

    bool finish(std::string* why) override {
        // Closing writes the end of the GIF, so it happens before the result is judged and before
        // the rename. It also runs for a writer that has failed, which releases the file either
        // way.
        const bool closed = close();
        if (spent_ || !closed) {
            if (why)
                *why = "The GIF could not be written";
            return false;
        }
        if (!moveIntoPlace(partial_, path_, why))
            return false;
        finished_ = true;
        return true;
    }

private:
    // The 256 most used colours of the finished picture, white and black always among them.
    void buildPalette(const engine::gfx::Bitmap& picture) {
        // Each bin holds the sums of red, green and blue and a pixel count, so a palette entry is
        // the average of the real colours in it. Reds of 200 and 206 share a bin and average to
        // 203, if equally common.
        std::vector<std::array<unsigned, 4>> sums(kBins, {0, 0, 0, 0});
        for (const engine::gfx::Rgba8& p : picture.pixels) {
            auto& sum = sums[static_cast<std::size_t>(binOf(p))];
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ++sum[3];
        }
        std::vector<int> bins;
        for (int i = 0; i < kBins; ++i)
            if (sums[static_cast<std::size_t>(i)][3] > 0)
                bins.push_back(i);
        std::sort(bins.begin(), bins.end(), [&](int a, int b) {
            return sums[static_cast<std::size_t>(a)][3] > sums[static_cast<std::size_t>(b)][3];
        });
        std::size_t n = 0;
        // White and black take indices 0 and 1, leaving 254 places for the most used bins. An
        // empty picture still yields these two.
        colours_[n++] = {255, 255, 255};
        colours_[n++] = {0, 0, 0};
        for (int bin : bins) {
            if (n == colours_.size())
                break;
            const auto& sum = sums[static_cast<std::size_t>(bin)];
            colours_[n++] = {static_cast<GifByteType>(sum[0] / sum[3]),
                             static_cast<GifByteType>(sum[1] / sum[3]),
                             static_cast<GifByteType>(sum[2] / sum[3])};
        }
        used_ = static_cast<int>(n);
        // Minus one marks a bin not looked up yet. The cache belongs to this table and is reset
        // with it.
        nearest_.assign(kBins, -1);
    }

    // Finds the nearest palette entry by squared RGB distance, once per bin. The first colour seen
    // in a bin decides the index for the whole bin, which makes later pixels a single lookup.
    GifPixelType indexOf(const engine::gfx::Rgba8& p) {
        int& cached = nearest_[static_cast<std::size_t>(binOf(p))];
        if (cached < 0) {
            int best = 0;
            int bestDistance = 1 << 30;
            for (int i = 0; i < used_; ++i) {
                const GifColorType& c = colours_[static_cast<std::size_t>(i)];
                const int dr = c.Red - p.r, dg = c.Green - p.g, db = c.Blue - p.b;
                const int distance = dr * dr + dg * dg + db * db;
                // The strict comparison keeps the lowest index on a tie, so pure white stays at 0
                // even if the palette holds it again.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            cached = best;
        }
        return static_cast<GifPixelType>(cached);
    }

    bool spend() {
        if (!spent_)
            engine::log::error(std::string(kTag) + "The GIF stops: a frame could not be written");
        spent_ = true;
        return false;
    }

    // Having no open file counts as success, so the destructor can call this after finish. gif_ is
    // cleared whatever the result, because giflib releases the handle on closing.
    bool close() {
        if (!gif_)
            return true;
        int error = 0;
        const bool ok = EGifCloseFile(gif_, &error) == GIF_OK;
        gif_ = nullptr;
        return ok;
    }

    fs::path path_;
    fs::path partial_;
    int side_ = 0;
    GifFileType* gif_ = nullptr;
    std::array<GifColorType, 256> colours_{};
    int used_ = 0;
    std::vector<int> nearest_;
    bool spent_ = false;
    bool finished_ = false;
};

}  // namespace

TimelapsePlan planTimelapse(std::size_t regionCount, int fps) {
    TimelapsePlan plan;
    // At least one frame per second, so the sums below and a caller's division by fps do not meet
    // zero.
    plan.fps = std::max(1, fps);
    plan.holdFrames = kTimelapseHoldSeconds * plan.fps;
    // What the longest allowed video has left after the hold and one further frame.
    const std::size_t room =
        static_cast<std::size_t>(kTimelapseMaxSeconds * plan.fps - plan.holdFrames - 1);
    const std::size_t steps = std::min(regionCount, room);
    // Spreads the regions evenly over the steps. Ten regions in four steps show 2, 5, 7 and 10;
    // when there is room for all, each step adds one. The last step equals regionCount, so the
    // picture always ends complete. With no regions the loop does not run, and nothing is divided
    // by zero.
    for (std::size_t i = 1; i <= steps; ++i)
        plan.regionsShown.push_back(regionCount * i / steps);
    return plan;
}

std::optional<TimelapseFormat> TimelapseWriter::formatFor(const fs::path& path) {
    std::string extension = path.extension().string();
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mp4")
        return TimelapseFormat::Mp4;
    if (extension == ".gif")
        return TimelapseFormat::Gif;
    return std::nullopt;
}

int TimelapseWriter::framesPerSecond(TimelapseFormat format) {
    return format == TimelapseFormat::Mp4 ? kMp4Fps : kGifFps;
}

std::unique_ptr<TimelapseWriter> TimelapseWriter::open(const fs::path& path, int side,
                                                       const engine::gfx::Bitmap& palette,
                                                       std::string* why) {
    const std::optional<TimelapseFormat> format = formatFor(path);
    if (!format) {
        if (why)
            *why = "A timelapse is an .mp4 or a .gif file: " + path.string();
        return nullptr;
    }
    // The folder is made when missing; one that cannot be is told by the writer.
    std::error_code ignored;
    if (!path.parent_path().empty())
        fs::create_directories(path.parent_path(), ignored);
    // H.264 in 4:2:0 needs an even size.
    side = std::max(2, side & ~1);
    if (*format == TimelapseFormat::Mp4) {
        auto writer = std::make_unique<Mp4Writer>();
        // On failure the writer is destroyed on return, which also removes its temporary file.
        if (!writer->start(path, side, why))
            return nullptr;
        return writer;
    }
    auto writer = std::make_unique<GifWriter>();
    if (!writer->start(path, side, palette, why))
        return nullptr;
    return writer;
}

// --- On a worker thread -----------------------------------------------------------------------

struct TimelapseEncoding::State {
    // Used by the worker alone once the thread has started, so it needs no lock.
    std::unique_ptr<TimelapseWriter> writer;
    // Guards the queue, the three flags and the error text.
    mutable std::mutex mutex;
    std::condition_variable wake;
    // Each entry is a frame and how many times to write it, so a held picture is stored once.
    std::deque<std::pair<engine::gfx::Bitmap, int>> queue;
    bool closed = false;
    bool stopping = false;
    bool finished = false;
    std::string error;
    std::thread worker;
};

TimelapseEncoding::TimelapseEncoding(std::unique_ptr<TimelapseWriter> writer)
    : state_(std::make_unique<State>()) {
    // The writer must be in place before the thread starts, because run may use it at once. The
    // thread keeps this pointer, so the object has to outlive it; the destructor's join sees to
    // that.
    state_->writer = std::move(writer);
    state_->worker = std::thread([this] { run(); });
}

std::unique_ptr<TimelapseEncoding> TimelapseEncoding::start(const fs::path& path, int side,
                                                            const engine::gfx::Bitmap& palette,
                                                            std::string* why) {
    std::unique_ptr<TimelapseWriter> writer = TimelapseWriter::open(path, side, palette, why);
    if (!writer)
        return nullptr;
    return std::unique_ptr<TimelapseEncoding>(new TimelapseEncoding(std::move(writer)));
}

TimelapseEncoding::~TimelapseEncoding() {
    {
        // The flag is set under the lock so that the worker cannot check it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // Waits for the entry being written, with all its repeats, or for a finish already under way.
    // The writer is destroyed after the join, and with it any unfinished file.
    if (state_->worker.joinable())
        state_->worker.join();
}

// Takes over the frame and returns without waiting for the encoder. The queue has no limit of its
// own; pending lets a producer hold back. Frames pushed after close are dropped, and a times of
// zero or less writes nothing.
void TimelapseEncoding::push(engine::gfx::Bitmap frame, int times) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed)
            return;
        state_->queue.emplace_back(std::move(frame), times);
    }
    state_->wake.notify_all();
}

std::size_t TimelapseEncoding::pending() const {
    std::lock_guard lock(state_->mutex);
    // Counts queued entries, not their repeats, and leaves out the one being written.
    return state_->queue.size();
}

// Says that no more frames will come and returns at once. Entries already queued are still written
// before the file is finished.
void TimelapseEncoding::close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->wake.notify_all();
}

bool TimelapseEncoding::done() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

// Empty while work is still running as well as after success, so it tells the outcome only once
// done is true.
std::string TimelapseEncoding::error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

void TimelapseEncoding::run() {
    bool ok = true;
    while (true) {
        std::pair<engine::gfx::Bitmap, int> next;
        {
            std::unique_lock lock(state_->mutex);
            state_->wake.wait(lock, [this] {
                return state_->stopping || state_->closed || !state_->queue.empty();
            });
            // Stopping is checked before the queue, so entries still waiting are discarded even
            // after close.
            if (state_->stopping)
                break;
            if (state_->queue.empty()) {
                // Closed and drained: finish the file.
                lock.unlock();
                std::string why;
                // After a failed frame finish is skipped and why stays empty, so the general text
                // is reported; the detail went to the log.
                const bool finished = ok && state_->writer->finish(&why);
                lock.lock();
                state_->error = finished ? std::string() : (why.empty() ? "the video failed" : why);
                state_->finished = true;
                return;
            }
            next = std::move(state_->queue.front());
            state_->queue.pop_front();
        }
        // Writes outside the lock, so push does not wait for the encoder. Once a frame fails, ok
        // stays false and later entries are taken off the queue unwritten, which lets close still
        // lead to done.
        for (int i = 0; ok && i < next.second; ++i)
            ok = state_->writer->addFrame(next.first);
    }
    // Stopped before the end: the writer goes without its file.
    std::lock_guard lock(state_->mutex);
    state_->error = "stopped";
    state_->finished = true;
}

}  // namespace huebook
