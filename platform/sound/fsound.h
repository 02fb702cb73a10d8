// The game's sound system: output start-up, tracker-module songs and MP3 samples on 64 mixer channels.
// Written on SDL2_mixer (channels, mixing, output), libmpg123 (MP3 decoding) and libopenmpt (songs, fed
// to the mixer's music hook); none of their headers leak out of this folder.
//
// Sample and song handles are opaque tokens, never pointers to memory: every call looks them up, so a
// handle used after it was freed, or after the system was closed, is simply not found and does nothing.
// Channel numbers returned by FSOUND_PlaySound likewise name one play on one channel, so asking about
// an old play never reaches a later sound that happens to reuse the same channel.
#pragma once

struct FSOUND_SAMPLE;  // never defined: a sample handle is a token
struct FMUSIC_MODULE;  // never defined: a song handle is a token

// Values the game passes.
enum {
    FSOUND_FREE = -1,       // FSOUND_PlaySound: any free channel
    FSOUND_UNMANAGED = -2,  // FSOUND_Sample_Load: the caller owns and frees the sample
    FSOUND_LOOP_OFF = 1,
    FSOUND_LOOP_NORMAL = 2,
};

// Error codes reported by FSOUND_GetError.
enum {
    FSOUND_ERROR_NONE = 0,
    FSOUND_ERROR_ALREADY_INITIALISED = 1,
    FSOUND_ERROR_NOT_INITIALISED = 2,
    FSOUND_ERROR_OUTPUT_INIT = 3,
    FSOUND_ERROR_FILE_NOT_FOUND = 9,
    FSOUND_ERROR_FILE_FORMAT = 10,
    FSOUND_ERROR_FILE_BAD = 11,
    FSOUND_ERROR_MEMORY = 12,
    FSOUND_ERROR_INVALID_PARAM = 14,
    FSOUND_ERROR_NO_CHANNEL = 16,
};

// Files larger than these are refused with FSOUND_ERROR_MEMORY before anything is read.
constexpr long FSOUND_MAX_SAMPLE_FILE_BYTES = 8L << 20;
constexpr long FSOUND_MAX_SONG_FILE_BYTES = 32L << 20;

float FSOUND_GetVersion();
int FSOUND_GetError();

// Outputs FSOUND_SetOutput may choose before FSOUND_Init. With FSOUND_OUTPUT_NOSOUND the system starts
// without opening a device and holds nothing: loads give no handle and plays do nothing, so a game
// runs silently where no sound device can be opened. The choice holds until it is changed.
enum {
    FSOUND_OUTPUT_NOSOUND = 0,
    FSOUND_OUTPUT_DEFAULT = 1,  // the device SDL picks
};
// False (FSOUND_ERROR_ALREADY_INITIALISED or FSOUND_ERROR_INVALID_PARAM) while started or for an
// unknown output.
bool FSOUND_SetOutput(int output);

// Opens the default output: signed 16-bit stereo at mixrate, maxchannels channels, 512-frame buffer.
// Returns true on success; on failure sets FSOUND_ERROR_OUTPUT_INIT. flags must be 0.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);
// Stops the output and frees every sample and song still held. Safe when nothing was started.
void FSOUND_Close();

// Loads a whole MP3 file. index must be FSOUND_UNMANAGED; mode's loop bits set the looping; offset and
// length must be 0 (whole file). Returns no handle (nullptr) and sets the error code on failure.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* filename, unsigned int mode, int offset,
                                  int length);
// Stops every channel still playing the sample, then frees it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// FSOUND_LOOP_NORMAL or FSOUND_LOOP_OFF; takes effect at the sample's next play.
bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned int mode);

// Starts the sample on a free channel (channel must be FSOUND_FREE) and returns that channel, or -1 with
// FSOUND_ERROR_NO_CHANNEL when every channel is busy.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
bool FSOUND_IsPlaying(int channel);
bool FSOUND_StopSound(int channel);

// Loads an .xm (or any module libopenmpt plays) from a file. nullptr and an error code on failure.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* filename);
// Plays the song from its start through the music hook, repeating for ever. One song plays at a time.
bool FMUSIC_PlaySong(FMUSIC_MODULE* mod);
bool FMUSIC_StopSong(FMUSIC_MODULE* mod);
bool FMUSIC_FreeSong(FMUSIC_MODULE* mod);
