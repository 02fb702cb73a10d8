// The check a BMP file must pass before Allegro's reader sees it. The reader trusts the header: it
// allocates whatever size it claims, reads past the end of a short file, and its RLE decoders write
// wherever the runs and delta escapes point. This check proves the file stays inside the bitmap it
// describes, in the way that reader walks it.
#pragma once

// Largest width and height accepted, in pixels.
constexpr int kBmpMaxSide = 4096;

// True when the file is a BMP that Allegro's reader supports (Windows or OS/2 header; 1, 4, 8, 16,
// 24 or 32 bits; uncompressed, RLE8, RLE4 or the 15/16/32-bit bit-field layouts; rows stored
// bottom-up), 1 to kBmpMaxSide pixels each way, whose palette and pixel data lie inside the file
// and whose RLE runs, if any, stay inside the bitmap and end before the file does.
bool BmpFileIsSafe(const char* path);
