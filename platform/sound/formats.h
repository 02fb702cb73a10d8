// Checks on file contents made before a decoder sees them: whole-file reading with a size cap, and
// the structure walks that tell an MP3 or an XM that is cut short from a complete one. Every read is
// bounds-checked; these run on whatever bytes a file holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fsound {

// Reads a regular file whole through ReadDataFile, so a FIFO, a directory or a device under the name
// is refused without blocking. Returns 0, or FSOUND_ERROR_FILE_NOT_FOUND (missing, not a regular
// file, unopenable), FSOUND_ERROR_MEMORY (larger than maxBytes) or FSOUND_ERROR_FILE_BAD (a read
// error, or grown past maxBytes while being read).
int ReadWholeFile(const char* filename, long maxBytes, std::vector<uint8_t>& out);

enum class Check { Ok, WrongFormat, Truncated };

// MPEG audio (layers I-III), optionally behind ID3v2 tags: WrongFormat unless a chain of consistent
// frame headers is found; Truncated when a frame or tag runs past the end, no audio frame is whole,
// or the encoder's Xing/Info tag counts more bytes than the file holds.
Check CheckMpegAudio(const uint8_t* data, size_t size);

// For files that carry the XM signature: walks the header, patterns, instruments and sample data and
// answers Truncated when they need more bytes than the file holds. Files without the signature give
// WrongFormat (other module formats are left to the module loader).
Check CheckXmComplete(const uint8_t* data, size_t size);

}  // namespace fsound
