// Movie decoders over FFmpeg: AVI files, pictures converted to RGB565 by
// swscale, the sound track to 16-bit stereo by swresample.
#pragma once

#include <memory>

#include "platform/platform.h"

std::unique_ptr<MovieDecoder> CreateFfmpegMovieDecoder();
std::unique_ptr<MovieDecoderFactory> CreateFfmpegMovieDecoderFactory();
