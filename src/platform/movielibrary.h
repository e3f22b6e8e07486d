/*
 * Keeps one list of FFmpeg functions as a macro, from which both the table's fields and the code
 * that fills them are generated. Each entry pairs a library tag with a function name. MovieLibrary
 * expands the list into one pointer per function, and the loader expands it again into one dlsym
 * lookup per function, the tag choosing which opened library to search. Callers obtain the table
 * from OpenMovieLibrary and call through it, while the FFmpeg headers supply the types and
 * constants.
 */
#pragma once
// The movie libraries (FFmpeg), opened with dlopen the first time a movie is
// wanted rather than linked into the program: most runs never play one, and
// the libraries bring in a hundred more at start-up. Only the decoder
// (moviedecoder.cpp) includes this header.
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// The library calls the decoder makes: (library, function).
#define VELORA_MOVIE_LIBRARY_CALLS(X)                                                                               \
  X(util, av_log_set_level)                                                                                         \
  X(util, av_dict_set)                                                                                              \
  X(util, av_dict_free)                                                                                             \
  X(util, av_frame_alloc)                                                                                           \
  X(util, av_frame_free)                                                                                            \
  X(util, av_frame_unref)                                                                                           \
  X(util, av_frame_move_ref)                                                                                        \
  X(util, av_channel_layout_default)                                                                                \
  X(util, av_channel_layout_uninit)                                                                                 \
  X(util, av_channel_layout_compare)                                                                                \
  X(util, av_malloc)                                                                                                \
  X(util, av_free)                                                                                                  \
  X(util, av_freep)                                                                                                 \
  X(util, av_rescale_q)                                                                                             \
  X(resample, swr_alloc_set_opts2)                                                                                  \
  X(resample, swr_init)                                                                                             \
  X(resample, swr_free)                                                                                             \
  X(resample, swr_get_out_samples)                                                                                  \
  X(resample, swr_convert)                                                                                          \
  X(scale, sws_getCachedContext)                                                                                    \
  X(scale, sws_scale)                                                                                               \
  X(scale, sws_freeContext)                                                                                         \
  X(codec, avcodec_find_decoder)                                                                                    \
  X(codec, avcodec_alloc_context3)                                                                                  \
  X(codec, avcodec_parameters_to_context)                                                                           \
  X(codec, avcodec_open2)                                                                                           \
  X(codec, avcodec_free_context)                                                                                    \
  X(codec, avcodec_send_packet)                                                                                     \
  X(codec, avcodec_receive_frame)                                                                                   \
  X(codec, avcodec_flush_buffers)                                                                                   \
  X(codec, av_packet_alloc)                                                                                         \
  X(codec, av_packet_free)                                                                                          \
  X(codec, av_packet_unref)                                                                                         \
  X(format, avformat_open_input)                                                                                    \
  X(format, avformat_find_stream_info)                                                                              \
  X(format, avformat_close_input)                                                                                   \
  X(format, avformat_alloc_context)                                                                                 \
  X(format, av_find_best_stream)                                                                                    \
  X(format, av_guess_frame_rate)                                                                                    \
  X(format, av_read_frame)                                                                                          \
  X(format, av_seek_frame)                                                                                          \
  X(format, avio_alloc_context)                                                                                     \
  X(format, avio_context_free)

// Each field has the same name as the FFmpeg function it points to, so a call reads
// av->av_read_frame(format, packet). The pointers start as null and are filled by the loader,
// which reports the whole library as unavailable if even one lookup fails. A table received from
// OpenMovieLibrary therefore has no null entries, and callers need to check only the table pointer
// itself. One more function is added by one more line in the list, with the tag of the library
// that exports it; the field and its lookup follow from that.
struct MovieLibrary {
// The library tag is ignored here, since it matters only when the pointer is looked up. decltype
// takes the exact signature from the FFmpeg header, so X(util, av_malloc) becomes a field
// av_malloc of the type of &::av_malloc, and a call with wrong arguments fails to compile. The
// leading :: makes the name mean the global function and not the field being declared. The operand
// of decltype is never evaluated, so naming the function here does not make the program need it at
// link time.
#define VELORA_MOVIE_LIBRARY_POINTER(library, name) decltype(&::name) name = nullptr;
  // The helper macro is defined just before this expansion and removed just after it, so it does
  // not leak into files that include the header; the list itself stays defined because the loader
  // expands it too.
  VELORA_MOVIE_LIBRARY_CALLS(VELORA_MOVIE_LIBRARY_POINTER)
#undef VELORA_MOVIE_LIBRARY_POINTER
};

// The libraries, opened on the first call (once per process, never closed);
// null when they are missing or lack a call, with the reason in problem.
const MovieLibrary* OpenMovieLibrary(std::string* problem = nullptr);

}  // namespace platform
