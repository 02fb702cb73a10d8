// Queries for tests and benchmarks only, in the pk_sound_testing library (link it to use them); the
// game's binary holds none of them. They read the mixer's state and what it mixed, and look inside
// loaded songs, without exposing the libraries underneath.
#pragma once
#include <string>

#include "platform/sound/fsound.h"

// Called on the audio thread with every buffer the mixer produced (interleaved stereo, signed 16-bit,
// at the output rate), after the song and all channels were mixed in. nullptr removes the tap; once
// the call returns the audio thread no longer uses the old one.
using FSOUND_TestTap = void (*)(const short* frames, int count, void* user);
void FSOUND_Test_SetTap(FSOUND_TestTap tap, void* user);

// The output format the mixer runs at; true when it is signed 16-bit.
bool FSOUND_Test_OutputFormat(int* rate, int* channels);
// The mixer channel behind a channel number from FSOUND_PlaySound, -1 once a later play has taken it.
int FSOUND_Test_ChannelIndex(int channel);
// How many mixer channels are sounding.
int FSOUND_Test_PlayingChannels();
// Decoded length of a sample in output frames, -1 for no sample.
long FSOUND_Test_SampleFrames(FSOUND_SAMPLE* sample);
// Samples and songs the system still holds.
int FSOUND_Test_HeldCount();

bool FMUSIC_Test_IsPlaying(FMUSIC_MODULE* mod);
int FMUSIC_Test_Channels(FMUSIC_MODULE* mod);
double FMUSIC_Test_Duration(FMUSIC_MODULE* mod);
// Renders a song that is not playing straight from libopenmpt, with the game's song gain; returns
// the frames written (0 at the song's end), -1 when the song is playing or unknown.
long FMUSIC_Test_Render(FMUSIC_MODULE* mod, int rate, short* out, long frames);
// Back to the start of a song that is not playing, repeating repeatCount more times (-1 for ever).
bool FMUSIC_Test_Rewind(FMUSIC_MODULE* mod, int repeatCount);
// One pattern cell as libopenmpt prints it, e.g. "C-5 01 v64 ...".
std::string FMUSIC_Test_Cell(FMUSIC_MODULE* mod, int pattern, int row, int channel);
int FMUSIC_Test_OrderPattern(FMUSIC_MODULE* mod, int order);
