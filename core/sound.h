// Music and sound effects: sound start-up with its version check and readable error texts, the one
// background song, and SOUNDEFFECT, one sample played exclusively or overlapping.
// Game code sees only these calls; the sound system's own interface stays behind core/sound.cpp.
#pragma once

struct FSOUND_SAMPLE;  // a sample handle of the sound system, held opaquely
struct FMUSIC_MODULE;  // a song handle of the sound system, held opaquely

// The loaded background song, none (nullptr) when no song is loaded.
extern FMUSIC_MODULE* bgmusic;

const char* FMOD_ErrorString(int code);

int InitSound();  // 0 on success, 1 after showing the failure in a message box
void DestroySound();
void LoadSong(const char* filename);
void PlaySong();
void StopSong();
void DestroySong();

class SOUNDEFFECT {
public:
    SOUNDEFFECT();
    ~SOUNDEFFECT();
    SOUNDEFFECT(const SOUNDEFFECT&) = delete;  // owns its sample
    SOUNDEFFECT& operator=(const SOUNDEFFECT&) = delete;

    void LoadSound(const char* filename);  // releases a sample still held before loading
    void PlaySound();
    void StopSound();
    void DestroySound();
    void SetRepeat(bool repeat);
    void AllowSoundOverlapping(bool allow);

    FSOUND_SAMPLE* sample;
    int channel;            // the channel of the latest play; -1 (never playing) before the first
    bool allowOverlapping;  // false until set: a new play cuts the previous one
};
