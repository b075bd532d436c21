// core/run_settings.h — the process-wide values of one run: what the command line, the
// configuration and start-up set, and what drawing, loading, sound and networking read.
// Written during start-up on the main thread (a few by the frame loop), read everywhere after.
#pragma once

#include <cstdio>

struct run_settings_record {
    // Window and frame; written by the configuration, the command line and the frame loop.
    int window_width, window_height; // pixels, windowed mode ("xres", "yres", --window)
    int color_depth;                 // bits of the window's pixels
    int gl_finish;                   // --glfinish: wait for GL at the end of every frame
    float lock_fps;                  // --lock-fps: frames a second; 0 or less is off
    int warp;                        // --warp: run without waiting; rotates finished races

    // Drawing; the command line overrides what derive_render_settings computed.
    int flat_shading;          // --fugly
    int no_vertex_arrays;      // --novertexarrays
    int texture_reduce;        // detail steps dropped from model textures, 0 = full detail
    int ground_texture_reduce; // the same for the ground's textures
    int ground_texture_size;   // pixels along a ground block's edge
    int ground_mipmaps;        // 0/1, after GL start-up
    int terrain_shaders;       // 0/1, after GL start-up
    int texture_compress;      // 0 no, 1 yes, 2 always
    int shaders;               // 0/1, the shader programs are built and used
    int reflections;           // 0/1
    int use_mmx;               // 0/1, the processor's vector path; --nommx clears it
    float terrain_detail;      // ground mesh error allowed, from "ground_detail"
    float max_detail_distance, detail_fade_distance; // ft
    float lod_bias;                                  // ft added to model distances
    float lod_scale;                                 // model distances multiplied by this
    int roost_frequency;                             // 0..1000, from "roost_density" or --roost

    // Race display switches ("draw_fps", "draw_time", "draw_ping", console toggles).
    int draw_fps, draw_time, draw_ping;
    int draw_render_stats;
    int show_pause_text;   // "Paused" is drawn while paused
    int show_hud;          // the race display is drawn at all
    int print_orientation; // --print-orientation: the riding eye's angles each frame

    // Simulation and racing.
    int debug_level;    // 0..2 (--debug, --super-debug)
    int practice;       // --practice
    float erode;        // 0..100; erosion runs while above 0
    int accurate_skip;  // demo skips replay every tick
    int learn_lines;    // robots learn racing lines from laps
    int rotate_lineup;  // the line-up turns by one gate after each race
    int editor_enabled; // --editor

    // Network; set by the command line.
    double fake_lag;            // s, 0..1, added to every packet
    int fake_loss;              // percent, 0..100, packets dropped on purpose
    const char* server_address; // --connect, or null
    const char* server_password;

    // Start-up's choices.
    const char* start_track;   // track folder to load before the main loop, or null
    const char* demo_argument; // the one file argument, or null

    // Sound; set by the command line and start-up.
    int sound_off;                 // --nosound
    const char* record_audio_path; // --record-audio, or null
    FILE* audio_capture;           // receives the mixed sound while recording audio
    int record_video;              // --record-video: frames as PPM on standard output

    // The chase view's start values (set at start-up, tuned by the console).
    float chase_center[3];              // ft, bike coordinates
    float chase_distance, chase_height; // ft
};
extern run_settings_record run_settings;

// Start values of every field.
void run_settings_reset();
