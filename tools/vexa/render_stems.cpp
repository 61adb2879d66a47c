// vexa render --stems: a mono file per voice beside the mix.
#include "tools/vexa/render_stems.h"

std::string stem_output_name(const std::string &mix, int stem)
{
    const size_t slash = mix.rfind('/');
    const size_t dot = mix.rfind('.');
    // In a path with a slash, the dot counts only inside the last component and not as its first
    // character. "out.d/mix" has its dot at 3 and its slash at 5, so the name has no extension and
    // becomes "out.d/mix.ym-a".
    const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const size_t cut = has ? dot : mix.size();
    return mix.substr(0, cut) + "." + plyr_stem_name(stem) + mix.substr(cut);
}

// A non-null `to[k]` marks voice k as open, and write and commit go by it rather than by
// `present`. It is set last, after the file has opened and its chunk has its size.
bool render_stems_open(render_stems_t &r, const plyr_t *p, const std::string &mix, uint32_t rate,
                       const sound_tags_t &tags, size_t chunk, std::string &reason, std::string &failed)
{
    r.present = plyr_stems_present(p);
    for (int k = 0; k < PLYR_STEMS; ++k) {
        if (!(r.present >> k & 1))
            continue;
        sound_tags_t t = tags;
        t.comment += std::string(t.comment.empty() ? "" : "; ") + "voice " + plyr_stem_name(k);
        const std::string name = stem_output_name(mix, k);
        if (!sound_file_open(r.file[k], name, rate, t, reason, 1)) {
            failed = name;
            render_stems_abort(r);
            return false;
        }
        r.chunk[k].assign(chunk, 0);
        // This points into the vector's own storage, so the chunk must not be resized while the
        // voice is being written.
        r.to[k] = r.chunk[k].data();
    }
    return true;
}

bool render_stems_write(render_stems_t &r, size_t n, uint64_t at, uint64_t total, uint64_t fade, std::string &reason,
                        std::string &failed)
{
    for (int k = 0; k < PLYR_STEMS; ++k) {
        if (!r.to[k])
            continue;
        int16_t *v = r.to[k];
        for (size_t i = 0; i < n; ++i) {
            // Frames left after this one, so the last frame of all gets 0. The subtraction is
            // unsigned and needs at + n <= total. With total 1000 and fade 100, frame 899 is
            // untouched, frame 900 is scaled by 99/100 and frame 999 is silent. A fade of 0 never
            // passes the test below, so nothing is divided by it.
            const uint64_t left = total - (at + i) - 1;
            if (left < fade)
                v[i] = int16_t(int64_t(v[i]) * int64_t(left) / int64_t(fade));
        }
        if (!sound_file_write_mono(r.file[k], v, n, reason)) {
            failed = r.file[k].out.final;
            return false;
        }
    }
    return true;
}

bool render_stems_commit(render_stems_t &r, uint32_t heard, std::string &reason, std::string &failed)
{
    for (int k = 0; k < PLYR_STEMS; ++k) {
        if (!r.to[k])
            continue;
        // Cleared before the outcome is known: from here on, write and commit pass over this
        // voice.
        r.to[k] = nullptr;
        if (!(heard >> k & 1)) {
            sound_file_abort(r.file[k]);
            continue;
        }
        if (!sound_file_commit(r.file[k], reason)) {
            failed = r.file[k].out.final;
            render_stems_abort(r);
            return false;
        }
    }
    return true;
}

void render_stems_abort(render_stems_t &r)
{
    for (int k = 0; k < PLYR_STEMS; ++k) {
        sound_file_abort(r.file[k]);
        r.to[k] = nullptr;
    }
}
