// The Python module `vexa`: a player over the C interface, frames as NumPy arrays.
//
//     import vexa
//     with vexa.open("tune.sndh") as p:
//         frames = p.render(10)        # int16 array of shape (441000, 2)
//
// Failures raise vexa.Error with the library's message; bad arguments vexa.ArgumentError, a
// vexa.Error that is also a ValueError. Rendering, seeking and the song-end
// search release the GIL: players render in parallel from Python threads. A Player shared by
// threads is used by one of them at a time (its own lock).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "vexa/vexa.h"

namespace py = pybind11;

namespace {

// Thrown for failures the library reports and for use of a closed player; bad arguments caught in
// this module raise py::value_error instead, so Python can tell the two apart.
struct vexa_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A bad argument: a vexa.Error that is also a ValueError, as Python's own calls raise.
struct vexa_argument_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr int64_t BLOCK_FRAMES = 4096;      // frames per block when a player is iterated
constexpr int64_t CHUNK_FRAMES = 1 << 20;   // a longer render grows by this much at a time

const char *health_name(int state)
{
    switch (state) {
    case VEXA_HEALTH_SILENT: return "silent";
    case VEXA_HEALTH_INIT_CUT: return "init cut";
    case VEXA_HEALTH_PLAY_CUT: return "play cut";
    default: return "plays";
    }
}

// A null string becomes None, which keeps an absent tag distinct from an empty one.
py::object text(const char *s) { return s ? py::object(py::str(s)) : py::object(py::none()); }

// The library's words, as in vexa.h and vexa's JSON.
const char *length_source(int source)
{
    const char *name = vexa_length_source_name(source);
    return name ? name : "default";
}

py::list hardware_names(uint32_t bits)
{
    py::list names;
    for (uint32_t bit : {VEXA_HARDWARE_YM2149, VEXA_HARDWARE_STE, VEXA_HARDWARE_PAULA})
        if (bits & bit)
            names.append(vexa_hardware_name(bit));
    return names;
}

// A voice given by number or by name ("ym-a", "dma", "paula-0", ...).
int voice_of(const py::object &voice)
{
    if (py::isinstance<py::str>(voice)) {
        std::string name = voice.cast<std::string>();
        for (int v = 0; v < VEXA_VOICES; ++v)
            if (name == vexa_voice_name(v))
                return v;
        throw vexa_argument_error("unknown voice '" + name + "' (one of vexa.VOICES)");
    }
    return voice.cast<int>();
}

class player_t {
public:
    explicit player_t(vexa_player *p) : p_(p) {}
    // After close() the pointer is null, which vexa_close accepts.
    ~player_t() { vexa_close(p_); }
    player_t(const player_t &) = delete;
    player_t &operator=(const player_t &) = delete;

    void close()
    {
        // A render under way in another thread finishes before the player is released.
        std::lock_guard<std::mutex> hold(busy_);
        vexa_close(p_);
        // Cleared so that a second close or the destructor does not release the player twice, and
        // later calls raise "the player is closed".
        p_ = nullptr;
    }

    // f(player) with the player held for the call: Python threads may share a Player, and a
    // player takes one call at a time.
    template <typename F> auto with(F f) const
    {
        // The result goes back unchecked, which suits plain getters; a call that signals failure
        // with a negative value belongs in checked.
        std::lock_guard<std::mutex> hold(busy_);
        return f(get());
    }

    // The same, raising the player's error when f returns a negative value (read while the
    // player is still held).
    template <typename F> auto checked(F f) const
    {
        std::lock_guard<std::mutex> hold(busy_);
        // auto keeps the callable's own type, so a 64-bit frame count from vexa_render is not
        // narrowed.
        auto r = f(get());
        if (r < 0)
            fail();
        return r;
    }

    // checked with the GIL released, for the calls that run the emulation: other Python
    // threads go on meanwhile. The lock is taken without the GIL and given back before the
    // GIL is taken again, so that no thread holds one while waiting for the other.
    template <typename F> auto checked_without_gil(F f) const
    {
        // Declared before checked takes the lock, so it is destroyed after the lock is released,
        // also when an exception passes through. pybind11 thus translates the error with the GIL
        // held. The callable itself runs without the GIL and must not touch Python objects.
        py::gil_scoped_release nogil;
        return checked(f);
    }

    // Call it with the lock held. The exception copies the text, so the message survives a later
    // call that replaces it.
    [[noreturn]] void fail() const { throw vexa_error(vexa_last_error(p_)); }

    py::dict info() const
    {
        vexa_info i;
        int track = 0;
        // Track number and file info are read under one lock, so a track change from another
        // thread cannot fall between them.
        checked([&](vexa_player *p) {
            track = vexa_current_track(p);
            return vexa_get_info(p, &i);
        });
        py::dict d;
        d["name"] = text(i.name);
        d["year"] = text(i.year);
        d["track_count"] = i.track_count;
        d["default_track"] = i.default_track;
        d["track"] = track;
        d["rate"] = i.rate;
        return d;
    }

    py::list tracks() const
    {
        vexa_info i;
        checked([&](vexa_player *p) { return vexa_get_info(p, &i); });
        py::list list;
        // Tracks count from 1. The lock is taken anew for each one, so a long list does not hold
        // the player throughout.
        for (int t = 1; t <= i.track_count; ++t) {
            vexa_track_info ti;
            checked([&](vexa_player *p) { return vexa_get_track_info(p, t, &ti); });
            py::dict d;
            d["track"] = t;
            d["name"] = text(ti.name);
            d["author"] = text(ti.author);
            d["composer"] = text(ti.composer);
            d["ripper"] = text(ti.ripper);
            d["converter"] = text(ti.converter);
            d["replay_hz"] = ti.replay_hz;
            d["hardware"] = hardware_names(ti.hardware);
            d["length_ms"] = ti.length_ms;
            d["length_source"] = length_source(ti.length_source);
            list.append(d);
        }
        return list;
    }

    // Up to `frames` frames as an array of shape (written, 2). No more is allocated than
    // the track can still give; a track without end grows the array as it renders.
    py::array_t<int16_t> render_frames(int64_t frames) const
    {
        if (frames < 0)
            throw vexa_argument_error("a negative frame count");
        const int64_t left = checked([](vexa_player *p) { return vexa_frames_left(p); });
        const bool endless = left == VEXA_FRAMES_ENDLESS;
        const int64_t want = endless ? frames : std::min(frames, left);
        py::array_t<int16_t> out({py::ssize_t(endless ? std::min(want, CHUNK_FRAMES) : want), py::ssize_t(2)});
        int64_t done = 0;
        while (done < want) {
            if (done == out.shape(0))
                out.resize({py::ssize_t(std::min(want, done + CHUNK_FRAMES)), py::ssize_t(2)});
            int16_t *to = out.mutable_data() + 2 * done;
            const int64_t n = out.shape(0) - done;
            const int64_t got = checked_without_gil([&](vexa_player *p) { return vexa_render(p, to, n); });
            done += got;
            if (got < n)
                break;
        }
        if (done < out.shape(0))
            out.resize({py::ssize_t(done), py::ssize_t(2)});
        return out;
    }

    // The mix and every stem, as a dict: "mix" (frames, 2) and, for each voice heard in the
    // track so far, its name and a (frames,) array.
    py::dict render_stems(int64_t frames) const
    {
        if (frames < 0)
            throw vexa_argument_error("a negative frame count");
        // No more is allocated than the track can still give.
        const int64_t left = checked([](vexa_player *p) { return vexa_frames_left(p); });
        if (left != VEXA_FRAMES_ENDLESS)
            frames = std::min(frames, left);
        py::array_t<int16_t> mix({py::ssize_t(frames), py::ssize_t(2)});
        std::vector<py::array_t<int16_t>> stems;
        int16_t *to[VEXA_STEMS];
        for (int s = 0; s < VEXA_STEMS; ++s) {
            stems.emplace_back(py::ssize_t(frames));
            to[s] = stems.back().mutable_data();
        }
        int16_t *out = mix.mutable_data();
        int heard = 0;
        int64_t n = checked_without_gil([&](vexa_player *p) {
            int64_t r = vexa_render_stems(p, out, to, frames);
            heard = vexa_stems_heard(p);
            return r;
        });
        py::dict d;
        if (n < frames)
            mix.resize({py::ssize_t(n), py::ssize_t(2)});
        d["mix"] = mix;
        for (int s = 0; s < VEXA_STEMS; ++s) {
            if (!(heard >> s & 1))
                continue;
            if (n < frames)
                stems[size_t(s)].resize({py::ssize_t(n)});
            d[vexa_stem_name(s)] = stems[size_t(s)];
        }
        return d;
    }

    int64_t frames_of(double seconds) const
    {
        if (!(seconds >= 0) || !std::isfinite(seconds))
            throw vexa_argument_error("seconds must be a finite number, 0 or more");
        vexa_info i;
        checked([&](vexa_player *p) { return vexa_get_info(p, &i); });
        const double frames = seconds * i.rate;
        return frames >= 9.0e18 ? INT64_MAX : int64_t(std::llround(frames));
    }

    py::object render(double seconds, bool voices) const
    {
        const int64_t frames = frames_of(seconds);
        if (voices)
            return render_stems(frames);
        return render_frames(frames);
    }

    // The names of the voices a track uses (heard in its first `seconds`).
    py::list track_voices(int track, double seconds) const
    {
        if (!(seconds >= 0) || !std::isfinite(seconds))
            throw vexa_argument_error("seconds must be a finite number, 0 or more");
        const uint32_t ms = uint32_t(std::llround(std::min(seconds, 3600.0) * 1000));
        int mask = checked_without_gil(
            [&](vexa_player *p) { return vexa_track_stems(p, track ? track : vexa_current_track(p), ms ? ms : 1); });
        py::list names;
        for (int s = 0; s < VEXA_STEMS; ++s)
            if (mask >> s & 1)
                names.append(vexa_stem_name(s));
        return names;
    }

    // A time in ms from any Python int: past the end of any track when it does not fit.
    void seek(const py::int_ &ms) const
    {
        if (ms < py::int_(0))
            throw vexa_argument_error("a negative time");
        const uint64_t at = ms > py::int_(UINT64_MAX) ? UINT64_MAX : ms.cast<uint64_t>();
        checked_without_gil([at](vexa_player *p) { return vexa_seek(p, at); });
    }

    py::dict health() const
    {
        vexa_health h;
        checked([&](vexa_player *p) { return vexa_track_health(p, &h); });
        py::dict d;
        d["state"] = health_name(h.state);
        d["message"] = text(h.message);
        return d;
    }

    py::array_t<int16_t> next_block() const
    {
        py::array_t<int16_t> block = render_frames(BLOCK_FRAMES);
        // Only an empty block ends the iteration; a short one is still delivered. With 10000
        // frames left the blocks are 4096, 4096 and 1808, and the next call stops.
        if (block.shape(0) == 0)
            throw py::stop_iteration();
        return block;
    }

private:
    // The player, under the lock.
    vexa_player *get() const
    {
        // Callers hold busy_, so close() cannot clear the pointer between this test and the use of
        // the result.
        if (!p_)
            throw vexa_error("the player is closed");
        return p_;
    }

    vexa_player *p_;
    // Guards p_ and the calls made on it; mutable because const methods lock it too.
    mutable std::mutex busy_;
};

// Any bytes-like object: its bytes in the order Python gives them (a view that is not
// C-contiguous, such as memoryview(b)[::-1], is copied first).
vexa_player *open_bytes(const py::object &source, uint32_t rate)
{
    Py_buffer view;
    if (PyObject_GetBuffer(source.ptr(), &view, PyBUF_C_CONTIGUOUS) == 0) {
        vexa_player *p = vexa_open_memory(view.buf, size_t(view.len), rate);
        PyBuffer_Release(&view);
        return p;
    }
    PyErr_Clear();
    py::bytes copy = py::memoryview(source).attr("tobytes")();
    std::string_view bytes = copy;
    return vexa_open_memory(bytes.data(), bytes.size(), rate);
}

std::unique_ptr<player_t> open(const py::object &source, uint32_t rate)
{
    vexa_player *p;
    if (PyObject_CheckBuffer(source.ptr())) {
        p = open_bytes(source, rate);
    } else {
        std::string path = py::module_::import("os").attr("fspath")(source).cast<std::string>();
        // A C string would end at the NUL and name another file.
        if (path.find('\0') != std::string::npos)
            throw vexa_argument_error("embedded null byte in the file name");
        p = vexa_open_file(path.c_str(), rate);
    }
    if (!p)
        throw vexa_error(vexa_last_error(nullptr));
    return std::make_unique<player_t>(p);
}

}   // namespace

PYBIND11_MODULE(vexa, m)
{
    // Frames are NumPy arrays: without NumPy the import fails, not the first render.
    try {
        py::module_::import("numpy");
    } catch (py::error_already_set &) {
        throw py::import_error("the vexa module needs NumPy (pip install numpy, or the python3-numpy package)");
    }
    m.doc() = "Atari ST/STE and Amiga chip tunes (SNDH files, YM files, the library's containers, ICE-packed "
              "files) played by an emulated 68000, rendered to NumPy arrays of 16-bit stereo frames. "
              "Any number of players may be open at once; players render in parallel from Python threads.";
    auto &error = py::register_exception<vexa_error>(m, "Error", PyExc_RuntimeError);
    // vexa.ArgumentError: a vexa.Error and a ValueError.
    static py::handle argument_error = PyErr_NewException(
        "vexa.ArgumentError", py::make_tuple(error, py::handle(PyExc_ValueError)).release().ptr(), nullptr);
    m.attr("ArgumentError") = argument_error;
    py::register_exception_translator([](std::exception_ptr e) {
        try {
            if (e)
                std::rethrow_exception(e);
        } catch (const vexa_argument_error &x) {
            PyErr_SetString(argument_error.ptr(), x.what());
        }
    });
    m.attr("__version__") = vexa_version();
    m.attr("REPEAT_FOREVER") = VEXA_REPEAT_FOREVER;
    py::list voices;
    for (int v = 0; v < VEXA_VOICES; ++v)
        voices.append(vexa_voice_name(v));
    m.attr("VOICES") = py::tuple(voices);
    py::list stems;
    for (int s = 0; s < VEXA_STEMS; ++s)
        stems.append(vexa_stem_name(s));
    m.attr("STEMS") = py::tuple(stems);

    py::class_<player_t>(m, "Player", "An open music file with its current track.")
        .def_property_readonly("info", &player_t::info, "the file: name, year, track count, default track, rate")
        .def_property_readonly("tracks", &player_t::tracks, "one dict per track")
        .def_property(
            "track", [](const player_t &s) { return s.with(vexa_current_track); },
            [](const player_t &s, int t) { s.checked([t](vexa_player *p) { return vexa_select_track(p, t); }); },
            "the track playing (1-based); setting it starts that track (0: the default one)")
        .def(
            "select",
            [](const player_t &s, int t) { s.checked([t](vexa_player *p) { return vexa_select_track(p, t); }); },
            py::arg("track"), "starts a track from its beginning (0: the default one)")
        .def(
            "repeat",
            [](const player_t &s, int n) { s.checked([n](vexa_player *p) { return vexa_set_repeat(p, n); }); },
            py::arg("count"), "plays the track `count` more times at its end (vexa.REPEAT_FOREVER: for ever; 0: stop)")
        .def("render", &player_t::render, py::arg("seconds"), py::arg("voices") = false,
             "the next frames: int16 array of shape (frames, 2), shorter at the end of the track, empty after it; "
             "voices=True: a dict of that array as 'mix' and, by name, an int16 array (frames,) of each voice "
             "heard so far in the track, alone (from the same emulation)")
        .def("voices", &player_t::track_voices, py::arg("track") = 0, py::arg("seconds") = 10.0,
             "the names of the voices a track (0: the current one) uses: those heard in its first seconds; "
             "the player is left where it was")
        .def("render_frames", &player_t::render_frames, py::arg("frames"), "like render, counted in frames")
        .def("seek", &player_t::seek, py::arg("ms"),
             "moves to `ms` milliseconds from the start of the track, exactly; vexa.Error past its end")
        .def_property_readonly("health", &player_t::health,
                               "the track playing: {'state': 'plays', 'silent', 'init cut' or 'play cut', "
                               "'message': the library's words}")
        .def(
            "find_length",
            [](const player_t &s, int t) {
                vexa_track_info ti;
                s.checked_without_gil([&](vexa_player *p) { return vexa_find_length(p, t, &ti); });
                return py::make_tuple(ti.length_ms, length_source(ti.length_source));
            },
            py::arg("track"),
            "searches the song end of an untagged track: (length_ms, source); the track selected starts again")
        .def_property_readonly(
            "position_ms", [](const player_t &s) { return s.with(vexa_position_ms); }, "time played")
        .def(
            "mute",
            [](const player_t &s, const py::object &voice, bool muted) {
                const int v = voice_of(voice);
                s.checked([&](vexa_player *p) { return vexa_mute(p, v, muted); });
            },
            py::arg("voice"), py::arg("muted") = true, "mutes (or unmutes) a voice: a number or a name of vexa.VOICES")
        .def(
            "solo",
            [](const player_t &s, const py::object &voice) {
                const int v = voice.is_none() ? VEXA_VOICE_ALL : voice_of(voice);
                s.checked([v](vexa_player *p) { return vexa_solo(p, v); });
            },
            py::arg("voice"), "only this voice heard (None: every voice)")
        .def("close", &player_t::close, "releases the player")
        .def(
            "__enter__", [](player_t &s) -> player_t & { return s; }, py::return_value_policy::reference)
        .def("__exit__", [](player_t &s, const py::args &) { s.close(); })
        .def(
            "__iter__", [](player_t &s) -> player_t & { return s; }, py::return_value_policy::reference)
        .def("__next__", &player_t::next_block, "the next block of frames (up to 4096)");

    m.def("open", &open, py::arg("source"), py::arg("rate") = VEXA_RATE_DEFAULT,
          "opens a player on a file (a path) or on bytes, at `rate` frames per second");
}
