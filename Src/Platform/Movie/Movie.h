#pragma once
// The movie layer: movie files opened and played frame by frame into 32-bit pixels, with their sound
// through the audio layer. Implemented on FFmpeg (libavformat, libavcodec, libswscale,
// libswresample); nothing above this folder includes those libraries.
//
// A movie's kind is found from its first bytes, never from its name, and only the container and
// codec kinds a movie of the game may be are accepted (Bink and AVI; Bink video and audio, plain
// video frames and PCM sound), so a damaged or foreign file is refused with a reason instead of
// reaching a decoder the game never meant to use. Frames are decoded on a worker thread per movie
// into a small ring; the calls below never wait for the decoder (opening decodes the first frame).
// Every call is made from one thread (the main loop's); handles are numbered from 1, 0 is none.

#include <cstdint>

// The widest and highest movie accepted, in pixels.
constexpr int32_t kMovieMaxSide = 4096;
// The largest block the decoding library may take at once: two frames of the largest size. A
// damaged header that claims more (a chunk of gigabytes) fails to open instead of reserving it.
constexpr int64_t kMovieLargestBlock = int64_t(kMovieMaxSide) * kMovieMaxSide * 4 * 2;

// Opens a movie file (a program file name, resolved case-insensitively) and decodes its first
// frame. With an audio driver (AudioOpenDigitalDriver) its first sound track plays through the
// audio layer from the start; 0 plays no sound. Returns the movie, or 0 with MovieLastError telling
// why (missing, not a movie, damaged, too large).
int32_t MovieOpen(const char* fileName, int32_t audioDriver);
// The same for a movie held in memory (the bytes are copied).
int32_t MovieOpenMemory(const void* bytes, int32_t size, int32_t audioDriver);
// Stops the worker and the sound and frees the movie.
void MovieClose(int32_t movie);
// The text of the last refused open, "" when none.
const char* MovieLastError();

// Frame size in pixels, 0 for no movie.
int32_t MovieWidth(int32_t movie);
int32_t MovieHeight(int32_t movie);
// Frames per second as numerator / denominator (1 / 1 for no movie).
void MovieFrameRate(int32_t movie, int32_t* numerator, int32_t* denominator);
// Frames in the movie. A movie that ends early, or whose later frames are damaged, is cut to the
// frames it has once the decoder reaches that point.
int32_t MovieFrameCount(int32_t movie);
// The frame shown now, from 1.
int32_t MovieCurrentFrame(int32_t movie);
// A damaged part found after opening ("" when none): the movie was cut before it.
const char* MovieFault(int32_t movie);

// 1 when the frame duration has passed since the current frame was shown, so the next is due.
int32_t MovieNextFrameDue(int32_t movie);
// Shows the next frame when the worker has decoded it: 1, or 0 at the last frame or while it is
// not decoded yet (the current frame stays).
int32_t MovieNextFrame(int32_t movie);
// Goes to a frame (1..count) through the key frame at or before it. The current frame becomes that
// frame at once; its picture follows when the worker has decoded it (copies answer 0 until then).
// The sound starts again from its beginning when the frame is 1.
void MovieGoto(int32_t movie, int32_t frame);
// Copies the current frame as 32-bit pixels (0xAARRGGBB, alpha 0xFF) into the rectangle of
// width × height pixels at destination, rows pitch pixels apart; a movie larger than the rectangle
// gives its top left part. Returns 1 when the copy was made, 0 when the current frame's picture is
// not decoded yet (nothing is written).
int32_t MovieCopyFrame(int32_t movie, uint32_t* destination, int32_t pitch, int32_t width, int32_t height);
// Volume 0..1 of a sound track (0 is the first); kept for a track that has not started yet.
void MovieSetTrackVolume(int32_t movie, int32_t track, float volume);
float MovieTrackVolume(int32_t movie, int32_t track);
// 1 when the movie has a sound track that plays through the audio layer.
int32_t MovieHasSound(int32_t movie);
