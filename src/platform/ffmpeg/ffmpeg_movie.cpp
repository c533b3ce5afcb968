#include "platform/ffmpeg/ffmpeg_movie.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/surface.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Bounds on what a header may claim before anything is allocated for it.
constexpr int kMaxSide = 4096;
constexpr int64_t kMaxFrames = 1 << 24;
constexpr int kMaxChannels = 8;
// Packets read for one decoded frame before the stream is taken as broken.
constexpr int kMaxPacketsPerFrame = 4096;

// One stream of one opened file, with its decoder. The picture and the
// sound each get a reader of their own, so that seeking one never moves
// the other.
class StreamReader {
public:
    StreamReader() = default;
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;
    ~StreamReader() { Close(); }

    bool Open(const std::string& path, AVMediaType type) {
        Close();
        // Only AVI: the game's movies are AVI files, and probing other
        // formats on a damaged file gains nothing.
        const AVInputFormat* avi = av_find_input_format("avi");
        if (!avi || avformat_open_input(&format_, path.c_str(), avi, nullptr) < 0) {
            format_ = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format_, nullptr) < 0) return Fail();
        const AVCodec* decoder = nullptr;
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            const AVCodecParameters* par = format_->streams[i]->codecpar;
            if (par->codec_type != type) continue;
            decoder = avcodec_find_decoder(par->codec_id);
            if (decoder) {
                stream_ = static_cast<int>(i);
                break;
            }
        }
        if (stream_ < 0) return Fail();
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            format_->streams[i]->discard = static_cast<int>(i) == stream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, Stream()->codecpar) < 0) return Fail();
        codec_->thread_count = 1;
        packet_ = av_packet_alloc();
        if (!packet_ || avcodec_open2(codec_, decoder, nullptr) < 0) return Fail();
        return true;
    }

    void Close() {
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        stream_ = -1;
        draining_ = ended_ = false;
    }

    bool IsOpen() const { return codec_ != nullptr; }
    AVStream* Stream() const { return format_->streams[stream_]; }
    AVCodecContext* Codec() const { return codec_; }

    // The next decoded frame; false at the end of the stream (or where a
    // damaged file ends it).
    bool NextFrame(AVFrame* out) {
        if (!IsOpen() || ended_) return false;
        for (int guard = 0; guard < kMaxPacketsPerFrame; ++guard) {
            int r = avcodec_receive_frame(codec_, out);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN) || draining_) break;
            if (av_read_frame(format_, packet_) < 0) {
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            // A packet the decoder refuses is skipped: the next may do.
            if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
        }
        ended_ = true;
        return false;
    }

    // To the key frame at or before `timestamp` (stream time base).
    bool Seek(int64_t timestamp) {
        if (!IsOpen() || av_seek_frame(format_, stream_, timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(codec_);
        draining_ = ended_ = false;
        return true;
    }

private:
    bool Fail() {
        Close();
        return false;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;  // the file is read to its end; the decoder gives out what it holds
    bool ended_ = false;
};

class FfmpegMovieDecoder : public MovieDecoder {
public:
    FfmpegMovieDecoder() {
        frame_ = av_frame_alloc();
        scratch_ = av_frame_alloc();
        soundFrame_ = av_frame_alloc();
    }
    ~FfmpegMovieDecoder() override {
        Close();
        av_frame_free(&frame_);
        av_frame_free(&scratch_);
        av_frame_free(&soundFrame_);
    }

    bool Open(const std::string& path, bool withSound) override {
        Close();
        if (!frame_ || !scratch_ || !soundFrame_) return false;
        path_ = path;
        if (!OpenPictures()) {
            Close();
            return false;
        }
        if (withSound) OpenSound();
        return true;
    }

    void Close() override {
        video_.Close();
        CloseSound();
        av_frame_unref(frame_);
        frameIndex_ = -1;
        width_ = height_ = frameCount_ = 0;
        rate_ = scale_ = 0;
        sws_freeContext(sws_);
        sws_ = nullptr;
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int FrameCount() const override { return frameCount_; }
    uint32_t Rate() const override { return rate_; }
    uint32_t Scale() const override { return scale_; }

    bool DecodeFrame(int index, uint16_t* pixels, int pitch) override {
        if (frameCount_ <= 0 || !pixels || pitch < width_) return false;
        if (!ReachFrame(std::clamp(index, 0, frameCount_ - 1))) return false;
        return Convert(pixels, pitch);
    }

    int AudioSampleRate() const override { return swr_ ? soundRate_ : 0; }

    void SeekAudio(int index) override {
        if (!swr_) return;
        pending_.clear();
        pendingPos_ = 0;
        // The sample at the picture's time; samples before it in the first
        // decoded frame after the seek are dropped.
        const int64_t target = av_rescale(std::max(index, 0), static_cast<int64_t>(soundRate_) * scale_, rate_);
        AVStream* st = sound_.Stream();
        const int64_t ts = av_rescale_q(target, AVRational{1, soundRate_}, st->time_base) + soundStart_;
        if (sound_.Seek(ts)) {
            seekTarget_ = target;
            skip_ = 0;
        } else if (OpenSoundReader()) {
            seekTarget_ = -1;
            skip_ = target;  // read from the start and drop up to the target
        } else {
            CloseSound();
        }
    }

    int DecodeAudio(int16_t* frames, int frameCount) override {
        if (!swr_ || !frames) return 0;
        int written = 0;
        while (written < frameCount) {
            const size_t available = pending_.size() / 2 - pendingPos_;
            if (available > 0) {
                size_t n = std::min(available, static_cast<size_t>(frameCount - written));
                std::memcpy(frames + static_cast<size_t>(written) * 2, pending_.data() + pendingPos_ * 2,
                            n * 2 * sizeof(int16_t));
                pendingPos_ += n;
                written += static_cast<int>(n);
                continue;
            }
            if (!DecodeSoundFrame()) break;
        }
        return written;
    }

private:
    bool OpenPictures() {
        if (!video_.Open(path_, AVMEDIA_TYPE_VIDEO)) return false;
        AVStream* st = video_.Stream();
        const AVCodecContext* codec = video_.Codec();
        if (codec->width <= 0 || codec->height <= 0 || codec->width > kMaxSide || codec->height > kMaxSide)
            return false;
        // An AVI picture stream counts its time in frames: the time base is
        // the header's scale / rate.
        if (st->time_base.num <= 0 || st->time_base.den <= 0) return false;
        scale_ = static_cast<uint32_t>(st->time_base.num);
        rate_ = static_cast<uint32_t>(st->time_base.den);
        start_ = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        int64_t count = st->nb_frames;
        if (count <= 0 && st->duration > 0) count = st->duration;
        if (count <= 0 || count > kMaxFrames) return false;
        width_ = codec->width;
        height_ = codec->height;
        frameCount_ = static_cast<int>(count);
        // A file whose first picture cannot be decoded does not open.
        return ReachFrame(0);
    }

    int64_t TimestampOf(int index) const { return start_ + index; }

    int IndexOf(const AVFrame* frame) const {
        int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) ts = frame->pts;
        if (ts == AV_NOPTS_VALUE) return frameIndex_ + 1;  // counted along
        return static_cast<int>(std::clamp<int64_t>(ts - start_, 0, frameCount_ - 1));
    }

    // Makes frame_ hold `index` (or the nearest frame before it the file
    // has). Forward it decodes only the frames on the way, unless a key
    // frame lies beyond the next one: then, as backwards, it seeks.
    bool ReachFrame(int index) {
        if (frameIndex_ == index) return true;
        // Where the reader stands is unknown after a seek that gave nothing:
        // seek again rather than read on from there.
        bool seek = index < frameIndex_ || (frameIndex_ < 0 && frame_->data[0]);
        if (!seek && frameIndex_ >= 0 && index > frameIndex_ + 1) {
            const AVIndexEntry* key =
                avformat_index_get_entry_from_timestamp(video_.Stream(), TimestampOf(index), AVSEEK_FLAG_BACKWARD);
            seek = key && key->timestamp > TimestampOf(frameIndex_ + 1);
        }
        if (seek) {
            if (!video_.Seek(TimestampOf(index)) && !video_.Open(path_, AVMEDIA_TYPE_VIDEO)) return false;
            frameIndex_ = -1;  // the frame held stays as the fallback picture
        }
        for (int guard = 0; guard <= frameCount_; ++guard) {
            if (!video_.NextFrame(scratch_)) break;
            if (scratch_->width <= 0 || scratch_->height <= 0 || scratch_->width > kMaxSide ||
                scratch_->height > kMaxSide) {
                av_frame_unref(scratch_);
                continue;
            }
            const int got = IndexOf(scratch_);
            av_frame_unref(frame_);
            av_frame_move_ref(frame_, scratch_);
            frameIndex_ = got;
            if (got >= index) break;
        }
        return frame_->data[0] != nullptr;
    }

    bool Convert(uint16_t* pixels, int pitch) {
        if (frame_->format == AV_PIX_FMT_PAL8 && frame_->width == width_ && frame_->height == height_) {
            // swscale takes a palette's colours through YUV, which blends
            // each pixel with its neighbours: the palette is read here.
            const uint8_t* palette = frame_->data[1];
            if (!palette) return false;
            for (int y = 0; y < height_; ++y) {
                const uint8_t* row = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
                for (int x = 0; x < width_; ++x) {
                    uint32_t argb = 0;
                    std::memcpy(&argb, palette + 4 * row[x], 4);
                    pixels[static_cast<size_t>(y) * pitch + x] =
                        Rgb565(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
                }
            }
            return true;
        }
        sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                    width_, height_, AV_PIX_FMT_RGB565, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
        int dstStride[4] = {pitch * 2, 0, 0, 0};
        return sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride) > 0;
    }

    void OpenSound() {
        if (!OpenSoundReader()) {
            CloseSound();
            return;
        }
        const AVCodecContext* codec = sound_.Codec();
        const int channels = codec->ch_layout.nb_channels;
        if (codec->sample_rate < 1000 || codec->sample_rate > 384000 || channels <= 0 || channels > kMaxChannels) {
            CloseSound();
            return;
        }
        AVChannelLayout in{};  // the copy frees what it finds in its target first
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, channels);
        else if (av_channel_layout_copy(&in, &codec->ch_layout) < 0)
            return CloseSound();
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        soundRate_ = codec->sample_rate;
        soundFormat_ = codec->sample_fmt;
        soundChannels_ = channels;
        int r = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, soundRate_, &in, codec->sample_fmt, soundRate_, 0,
                                    nullptr);
        av_channel_layout_uninit(&in);
        if (r < 0 || !swr_ || swr_init(swr_) < 0) CloseSound();
    }

    bool OpenSoundReader() {
        if (!sound_.Open(path_, AVMEDIA_TYPE_AUDIO)) return false;
        AVStream* st = sound_.Stream();
        soundStart_ = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        seekTarget_ = -1;
        skip_ = 0;
        return st->time_base.num > 0 && st->time_base.den > 0;
    }

    void CloseSound() {
        sound_.Close();
        swr_free(&swr_);
        soundRate_ = 0;
        pending_.clear();
        pendingPos_ = 0;
    }

    // Decodes the next sound frame into pending_; false at the end.
    bool DecodeSoundFrame() {
        if (!sound_.NextFrame(soundFrame_)) return false;
        // The resampler was set up for the stream's first format; a frame
        // that changed it (channels, sample format or rate) would be read
        // past its planes. Such a frame is dropped as silence.
        if (soundFrame_->ch_layout.nb_channels != soundChannels_ || soundFrame_->format != soundFormat_ ||
            soundFrame_->sample_rate != soundRate_) {
            av_frame_unref(soundFrame_);
            pending_.clear();
            pendingPos_ = 0;
            return true;
        }
        const int in = soundFrame_->nb_samples;
        int64_t first = -1;  // the frame's first sample, counted from the track's start
        if (soundFrame_->pts != AV_NOPTS_VALUE)
            first = av_rescale_q(soundFrame_->pts - soundStart_, sound_.Stream()->time_base, AVRational{1, soundRate_});
        const int room = swr_get_out_samples(swr_, in);
        pending_.assign(static_cast<size_t>(std::max(room, 0)) * 2, 0);
        pendingPos_ = 0;
        uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data());
        int n = room > 0 ? swr_convert(swr_, &out, room, const_cast<const uint8_t**>(soundFrame_->extended_data), in)
                         : 0;
        av_frame_unref(soundFrame_);
        pending_.resize(static_cast<size_t>(std::max(n, 0)) * 2);
        if (seekTarget_ >= 0) {
            skip_ = first >= 0 ? std::max<int64_t>(seekTarget_ - first, 0) : 0;
            seekTarget_ = -1;
        }
        const int64_t drop = std::min<int64_t>(skip_, static_cast<int64_t>(pending_.size() / 2));
        pendingPos_ = static_cast<size_t>(drop);
        skip_ -= drop;
        return true;
    }

    StreamReader video_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int frameCount_ = 0;
    uint32_t rate_ = 0;
    uint32_t scale_ = 0;
    int64_t start_ = 0;
    AVFrame* frame_ = nullptr;    // the picture last decoded
    AVFrame* scratch_ = nullptr;
    int frameIndex_ = -1;         // its frame number; -1 when unknown
    SwsContext* sws_ = nullptr;

    StreamReader sound_;
    SwrContext* swr_ = nullptr;
    int soundRate_ = 0;
    int soundFormat_ = -1;    // the sample format and channel count the resampler takes
    int soundChannels_ = 0;
    int64_t soundStart_ = 0;
    AVFrame* soundFrame_ = nullptr;
    std::vector<int16_t> pending_;  // converted stereo samples not handed out yet
    size_t pendingPos_ = 0;         // in stereo frames
    int64_t seekTarget_ = -1;       // the sample a seek aimed at, until the first frame after it
    int64_t skip_ = 0;              // samples still to drop
};

class FfmpegMovieDecoderFactory : public MovieDecoderFactory {
public:
    std::unique_ptr<MovieDecoder> CreateDecoder() override { return CreateFfmpegMovieDecoder(); }
};

}  // namespace

std::unique_ptr<MovieDecoder> CreateFfmpegMovieDecoder() {
    // Damaged movies are reported by the caller's fallback, not on stderr.
    av_log_set_level(AV_LOG_FATAL);
    return std::make_unique<FfmpegMovieDecoder>();
}

std::unique_ptr<MovieDecoderFactory> CreateFfmpegMovieDecoderFactory() {
    return std::make_unique<FfmpegMovieDecoderFactory>();
}
