// platform/mixer.cpp — the software mixer. Playing sounds sit in one list per volume level
// and channel, so a walk from the loudest level down hears the loudest links first and the
// voice budget silences the quietest without a sort. A level change waits for the next sign
// change of the samples, so volume and pan moves do not click. Integer arithmetic only.
#include "platform/mixer.h"
#include "platform/messages.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

int8_t volume_tables[mixer_levels][256]; // [level][byte]; level 0 is all zero
bool tables_built = false;

int clamp_sample(int32_t value) {
    return value < -128 ? -128 : value > 127 ? 127 : (int)value;
}

int positive_modulo(int64_t value, int64_t modulus) {
    int64_t r = value % modulus;
    return (int)(r < 0 ? r + modulus : r);
}

void list_insert(mix_link** lists, mix_link* l) {
    mix_link*& head = lists[l->level];
    l->previous = nullptr;
    l->next = head;
    if (head) head->previous = l;
    head = l;
}

void list_remove(mix_link** lists, mix_link* l) {
    if (l->previous)
        l->previous->next = l->next;
    else
        lists[l->level] = l->next;
    if (l->next) l->next->previous = l->previous;
    l->next = l->previous = nullptr;
}

void link_sound(sound* s) {
    list_insert(s->owner->left_lists, &s->left);
    if (s->stereo) list_insert(s->owner->right_lists, &s->right);
}

void unlink_sound(sound* s) {
    list_remove(s->owner->left_lists, &s->left);
    if (s->stereo) list_remove(s->owner->right_lists, &s->right);
}

// New levels from volume and pan; a playing sound moves to the lists of its new levels.
void relevel(sound* s) {
    if (s->playing) unlink_sound(s);
    s->left.level = mixer_left_level(s->volume, s->pan);
    s->right.level = mixer_right_level(s->volume, s->pan);
    if (s->playing) link_sound(s);
}

// The step through the data per output frame: whole bytes and a 32-bit fraction.
struct step {
    int64_t whole;
    uint32_t fraction;
};

step sound_step(const sound* s) {
    int64_t rate = s->play_rate, base = s->data_rate;
    return {rate / base, (uint32_t)(((uint64_t)(rate % base) << 32) / (uint64_t)base)};
}

// Moves the link on by `frames` steps. Past the data end a looping sound wraps modulo the
// length (a large step never leaves the data); any other sound ends at the end. False when
// the sound ended here.
bool advance(mix_link* l, step st, int64_t frames) {
    sound* s = l->owner;
    uint64_t fraction = (uint64_t)l->fraction + (uint64_t)st.fraction * (uint64_t)frames;
    l->fraction = (uint32_t)fraction;
    int64_t position = l->position + st.whole * frames + (int64_t)(fraction >> 32);
    int length = s->data->length;
    if (position < length) {
        l->position = (int)position;
        return true;
    }
    if (s->looping) {
        l->position = positive_modulo(position, length);
        return true;
    }
    l->position = length;
    s->ended = true;
    return false;
}

// Mixes frames [frame, end) of one link at one level; stops early when the sound ends or,
// with until_sign_change, at the first sample whose sign differs from the first one's (that
// sample is left for the new level) or at the data end. Returns the next frame.
int mix_run(mix_link* l, int32_t* sum, int level, int frame, int end, bool until_sign_change) {
    sound* s = l->owner;
    const unsigned char* bytes = s->data->bytes;
    const int8_t* table = volume_tables[level];
    step st = sound_step(s);
    bool first_negative = bytes[l->position] < 128;
    while (frame < end) {
        unsigned char b = bytes[l->position];
        if (until_sign_change && (b < 128) != first_negative) break;
        sum[frame++] += table[b];
        int before = l->position;
        if (!advance(l, st, 1)) break;
        if (until_sign_change && l->position < before) break; // wrapped: the data ended
    }
    return frame;
}

void mix_link_block(mix_link* l, int32_t* sum, bool audible, int frames) {
    sound* s = l->owner;
    int target = audible && !s->ended ? l->level : 0;
    int frame = 0;
    if (s->ended) return;
    bool inside = l->position < s->data->length;
    if (inside && l->mixed_level != 0 && (l->mixed_level != target || s->restart))
        frame = mix_run(l, sum, l->mixed_level, 0, frames, true);
    l->mixed_level = target;
    if (s->restart) {
        l->position = 0;
        l->fraction = 0;
    }
    if (s->ended || frame >= frames) return;
    if (target > 0)
        mix_run(l, sum, target, frame, frames, false);
    else
        advance(l, sound_step(s), frames - frame);
}

} // namespace

void mixer_build_tables() {
    if (tables_built) return;
    for (int level = 1; level < mixer_levels; ++level) {
        for (int b = 0; b < 256; ++b) {
            int v = b - 128, out;
            if (v == 0)
                out = 0;
            else if (v > 0)
                out = (v - 1) * level / 32;
            else if (v > -128)
                out = -((-v - 1) * level / 32);
            else
                out = -(127 * level / 32);
            volume_tables[level][b] = (int8_t)out;
        }
    }
    tables_built = true;
}

int mixer_scaled(int level, int value) {
    mixer_build_tables();
    if (level <= 0 || level >= mixer_levels) return 0;
    return volume_tables[level][(value + 128) & 255];
}

int mixer_left_level(int volume, int pan) {
    return (int)(((int64_t)(32767 - pan) * volume) >> 26);
}

int mixer_right_level(int volume, int pan) {
    return (int)(((int64_t)volume * (pan + 32768)) >> 26);
}

bool mixer_init(mixer* m, int rate, int frames, bool stereo, int voice_budget) {
    mixer_build_tables();
    memset(m, 0, sizeof *m);
    m->rate = rate;
    m->frames = frames;
    m->stereo = stereo;
    m->voice_budget = voice_budget;
    m->output = (unsigned char*)malloc((size_t)frames * 2);
    m->left_sum = (int32_t*)malloc((size_t)frames * sizeof(int32_t));
    m->right_sum = (int32_t*)malloc((size_t)frames * sizeof(int32_t));
    if (m->output && m->left_sum && m->right_sum) return true;
    mixer_free(m);
    return false;
}

void mixer_free(mixer* m) {
    free(m->output);
    free(m->left_sum);
    free(m->right_sum);
    m->output = nullptr;
    m->left_sum = m->right_sum = nullptr;
}

void mixer_mix(mixer* m) {
    mixer_mix_frames(m, m->frames);
}

void mixer_mix_frames(mixer* m, int frames) {
    if (frames > m->frames) frames = m->frames;
    memset(m->left_sum, 0, sizeof(int32_t) * frames);
    if (m->stereo) memset(m->right_sum, 0, sizeof(int32_t) * frames);

    // Loudest first; left and right links side by side share one budget.
    int budget = m->voice_budget;
    for (int level = mixer_levels - 1; level >= 0; --level) {
        mix_link* a = m->left_lists[level];
        mix_link* b = m->right_lists[level];
        while (a || b) {
            if (a) {
                bool audible = level >= 1 && budget > 0;
                if (audible) --budget;
                mix_link_block(a, m->left_sum, audible, frames);
                a = a->next;
            }
            if (b) {
                bool audible = level >= 1 && budget > 0;
                if (audible) --budget;
                mix_link_block(b, m->right_sum, audible, frames);
                b = b->next;
            }
        }
    }

    // The channels stay in step; ended sounds leave the lists.
    for (int level = 0; level < mixer_levels; ++level) {
        mix_link* l = m->left_lists[level];
        while (l) {
            mix_link* next = l->next;
            sound* s = l->owner;
            s->restart = false;
            s->right.position = s->left.position;
            s->right.fraction = s->left.fraction;
            if (s->ended) {
                unlink_sound(s);
                s->left.mixed_level = s->right.mixed_level = 0; // a replay starts afresh
                s->ended = false;
                s->playing = false;
            }
            l = next;
        }
    }

    int channels = m->stereo ? 2 : 1;
    for (int i = 0; i < frames; ++i) {
        m->output[i * channels] = (unsigned char)(clamp_sample(m->left_sum[i]) + 128);
        if (m->stereo)
            m->output[i * channels + 1] = (unsigned char)(clamp_sample(m->right_sum[i]) + 128);
    }
}

sound* mixer_sound_new(mixer* m, int length, const unsigned char* data, int rate) {
    if (length <= 0 || !data || rate < 0) return nullptr;
    // 64 bits: length x output rate overflows 32 for a few seconds of data.
    int64_t stored = rate ? (int64_t)length * m->rate / rate : length;
    if (stored <= 0 || stored > INT_MAX / 2) return nullptr;
    sound_data* d = (sound_data*)xmalloc(sizeof(sound_data));
    d->references = 1;
    d->length = (int)stored;
    d->bytes = (unsigned char*)xmalloc((size_t)stored);
    if (!rate) {
        memcpy(d->bytes, data, (size_t)length);
    } else {
        // Nearest sample: a whole step and a Bresenham remainder.
        int64_t whole = length / stored, remainder = length % stored, error = 0, from = 0;
        for (int64_t i = 0; i < stored; ++i) {
            d->bytes[i] = data[from];
            from += whole;
            error += remainder;
            if (error >= stored) {
                error -= stored;
                ++from;
            }
        }
    }
    sound* s = (sound*)xmalloc(sizeof(sound));
    memset(s, 0, sizeof *s);
    s->left.owner = s->right.owner = s;
    s->data_rate = s->play_rate = m->rate;
    s->volume = mixer_max_volume;
    s->pan = m->stereo ? 0 : mixer_pan_left;
    s->stereo = m->stereo;
    s->data = d;
    s->owner = m;
    relevel(s);
    return s;
}

void mixer_sound_free(sound* s) {
    if (!s) return;
    if (s->playing) unlink_sound(s);
    if (--s->data->references == 0) {
        free(s->data->bytes);
        free(s->data);
    }
    free(s);
}

int mixer_sound_play(sound* s) {
    s->ended = false;
    s->restart = true;
    if (!s->playing) {
        s->playing = true;
        link_sound(s);
    }
    return 1;
}

int mixer_sound_set_rate(sound* s, int rate) {
    s->play_rate = rate < 0 ? 0 : rate;
    return 1;
}

int mixer_sound_set_volume(sound* s, int volume) {
    s->volume = volume < 0 ? 0 : volume > mixer_max_volume ? mixer_max_volume : volume;
    relevel(s);
    return 1;
}

int mixer_sound_set_pan(sound* s, int pan) {
    if (!s->stereo)
        pan = mixer_pan_left;
    else if (pan < mixer_pan_left)
        pan = mixer_pan_left;
    else if (pan > mixer_pan_right)
        pan = mixer_pan_right;
    s->pan = pan;
    relevel(s);
    return 1;
}

int mixer_sound_set_loop(sound* s, int looping) {
    s->looping = looping != 0;
    return 1;
}

int mixer_sound_position(const sound* s) {
    return s->playing ? s->left.position : 0;
}

int mixer_sound_write(sound* s, int length, const unsigned char* data, int offset) {
    int size = s->data->length;
    if (length <= 0) return 1;
    int64_t start = offset;
    if (length > size) {
        start += length - size;
        data += length - size;
        length = size;
    }
    int at = positive_modulo(start, size);
    int first = length < size - at ? length : size - at;
    memcpy(s->data->bytes + at, data, (size_t)first);
    memcpy(s->data->bytes, data + first, (size_t)(length - first));
    return 1;
}
