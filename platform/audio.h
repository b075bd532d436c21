// platform/audio.h — sound output. The game creates sounds (8-bit unsigned mono data, 128 is
// silence), starts them and changes their rate, volume, pan and loop flag; one of three
// drivers behind one table of operations carries that out: the per-sound device driver
// (none on this platform: its option falls through to the mixer), the device driver with
// the software mixer on an audio thread, and the readback driver that mixes one block per
// call for recording. Main thread calls; the device driver's thread takes the audio mutex.
#pragma once

struct sound;
struct game_window;
struct audio_handle; // an open driver

// The operations every driver offers.
struct audio_driver {
    const char* name;
    audio_handle* (*open)(game_window* window);
    audio_handle* (*open_readback)(game_window* window, int rate, int frames);
    void (*close)(audio_handle* audio);
    // The next mixed block of 8-bit stereo frames (readback only, else null).
    const unsigned char* (*mix_block)(audio_handle* audio);
    sound* (*sound_new)(audio_handle* audio, int length, const unsigned char* data, int rate);
    void (*sound_free)(sound* s);
    int (*sound_play)(sound* s);
    int (*sound_set_rate)(sound* s, int rate);
    int (*sound_set_volume)(sound* s, int volume);
    int (*sound_set_pan)(sound* s, int pan);
    int (*sound_set_loop)(sound* s, int looping);
    int (*sound_position)(sound* s);
    int (*sound_write)(sound* s, int length, const unsigned char* data, int offset);
};

extern const audio_driver direct_sound_driver; // falls through: no such device here
extern const audio_driver device_audio_driver; // the sound device with the mixer's thread
extern const audio_driver readback_audio_driver;

// Opens a driver once: the per-sound driver when "dsnd" is on, else (or when it fails) the
// device driver when "waveout" is on. Null when none opened: the game runs silent.
audio_handle* audio_start(game_window* window);
// The readback driver at the given rate and block size (recording the sound to a file).
audio_handle* audio_open_readback(int rate, int frames);
// The open driver's handle, or null.
audio_handle* audio_current();
int audio_is_open();
// The next mixed block (readback only; null with other drivers), frames x 2 bytes.
const unsigned char* audio_mix_block(int* bytes);
// Closes the driver; it is forgotten.
void audio_close();
// Closes the device for the out-of-memory exit.
void audio_close_for_exit();

// The sound operations of the current driver. With no driver open sound_new gives null and
// the others do nothing.
sound* sound_new(int length, const unsigned char* data, int rate); // rate 0: output rate
void sound_free(sound* s);
int sound_play(sound* s);
int sound_set_rate(sound* s, int rate);
int sound_set_volume(sound* s, int volume); // 0..32767
int sound_set_pan(sound* s, int pan);       // -32768 left .. 32767 right
int sound_set_loop(sound* s, int looping);
int sound_position(sound* s); // byte offset of the play position; 0 when not playing
int sound_write(sound* s, int length, const unsigned char* data, int offset);
