// The check a BMP file must pass before Allegro's reader sees it. The reader trusts the header: it
// allocates whatever size it claims, reads past the end of a short file, and its RLE decoders write
// wherever the runs and delta escapes point. This check proves the file stays inside the bitmap it
// describes, in the way that reader walks it.
#pragma once
#include <cstddef>

struct BITMAP;

// Largest width and height accepted, in pixels.
constexpr int kBmpMaxSide = 4096;
// Largest file read: the biggest 32-bit image with its headers, and room to spare for RLE.
constexpr size_t kBmpMaxFileBytes = size_t(kBmpMaxSide) * kBmpMaxSide * 4 + 65536;

// True when the file is a BMP that Allegro's reader supports (Windows or OS/2 header; 1, 4, 8, 16,
// 24 or 32 bits; uncompressed, RLE8, RLE4 or the 15/16/32-bit bit-field layouts; rows stored
// bottom-up), 1 to kBmpMaxSide pixels each way, whose palette and pixel data lie inside the file
// and whose RLE runs, if any, stay inside the bitmap and end before the file does.
bool BmpBytesAreSafe(const unsigned char* data, size_t size);
// The same for a file: a regular file of at most kBmpMaxFileBytes, read without blocking.
bool BmpFileIsSafe(const char* path);

// Reads the file once and, when its bytes pass the check, hands those same bytes to Allegro's reader
// (converted as set_color_conversion asks); nullptr for anything else, a FIFO or a device included.
BITMAP* LoadCheckedBmp(const char* path);

// Allegro's reader on bytes in memory, with a zero-filled palette for the entries a file leaves out.
// Only for bytes that passed BmpBytesAreSafe, and for tests of the reading itself on short input.
BITMAP* ReadBmpBytesUnchecked(const unsigned char* data, size_t size);
