"""The Python module over the C interface: open, info, tracks, render, seek, mute, blocks, threads."""
import os
import pathlib
import threading

import pytest

np = pytest.importorskip("numpy")
vexa = pytest.importorskip("vexa")

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / ".." / "shared" / "fixtures" / "sndh"
LAP = FIXTURES / "Lap_27.sndh"
ARDCORE = FIXTURES / "Forever_Ardcore.sndh"

need_fixtures = pytest.mark.skipif(not LAP.exists() or not ARDCORE.exists(), reason="no SNDH fixtures")


@pytest.fixture(autouse=True)
def user_folder(tmp_path, monkeypatch):
    # No test reads or writes ~/.vexa.
    monkeypatch.setenv("VEXA_HOME", str(tmp_path))


@need_fixtures
def test_render_gives_int16_stereo_frames():
    with vexa.open(LAP) as p:
        a = p.render(1.5)
        assert a.dtype == np.int16
        assert a.shape == (66150, 2)
        assert np.abs(a).max() > 1000
        assert p.position_ms == 1500


@need_fixtures
def test_bytes_and_path_give_the_same_frames():
    with vexa.open(str(LAP), rate=22050) as p:
        from_path = p.render(1)
    with vexa.open(LAP.read_bytes(), rate=22050) as p:
        assert p.info["rate"] == 22050
        np.testing.assert_array_equal(p.render(1), from_path)


@need_fixtures
def test_info_and_tracks():
    with vexa.open(ARDCORE) as p:
        info = p.info
        assert info["name"] == "Forever 'Ardcore"
        assert info["year"] == "2005"
        assert info["track_count"] == 1 and info["default_track"] == 1 and info["track"] == 1
        (track,) = p.tracks
        assert track["replay_hz"] == 70
        assert track["hardware"] == ["ym2149", "ste"]
        assert track["length_ms"] == 184000 and track["length_source"] == "tagged"
        assert track["ripper"] == "Not ripped (original track)"
        assert track["converter"] == "maxYMiser by Gareth Morris (c)2005"


@need_fixtures
def test_find_length_of_an_untagged_tune():
    with vexa.open(LAP) as p:
        assert p.tracks[0]["length_source"] == "default"
        length_ms, source = p.find_length(1)
        assert source == "found"
        assert 160000 < length_ms < 170000
        assert p.position_ms == 0


@need_fixtures
def test_seek_is_exact():
    with vexa.open(LAP) as p:
        ref = p.render(3)
        for ms in (2000, 500, 500, 2999):
            p.seek(ms)
            at = (ms * 44100 + 999) // 1000
            want = ref[at:at + 11025]
            np.testing.assert_array_equal(p.render(0.25)[:len(want)], want)


@need_fixtures
def test_iteration_in_blocks_ends_with_the_track():
    with vexa.open(LAP) as p:
        p.seek(179_000)
        blocks = list(p)
        assert all(b.shape[1] == 2 for b in blocks)
        assert all(len(b) == 4096 for b in blocks[:-1])
        # 9000 passes of 160256 cycles of 8,021,247 Hz (the default 3 minutes of a 50 Hz tune)
        # end at 179.810 s.
        assert sum(len(b) for b in blocks) == 7929641 - 179 * 44100
        assert p.render(1).shape == (0, 2)


@need_fixtures
def test_repeat_and_mute():
    with vexa.open(LAP) as p:
        p.seek(179_000)
        p.repeat(vexa.REPEAT_FOREVER)
        assert len(p.render(3)) == 3 * 44100
        for voice in ("ym-a", "ym-b", "ym-c", 3):
            p.mute(voice)
        p.render(0.5)
        assert np.abs(p.render(1)).max() <= 1
        p.solo(None)
        assert np.abs(p.render(1)).max() > 1000


@pytest.mark.parametrize("call, message", [
    (lambda: vexa.open(b"no music at all, only words" * 4), "memory"),
    (lambda: vexa.open("/nonexistent/tune.sndh"), "No such file"),
    (lambda: vexa.open(os.devnull), "not a regular file"),
])
def test_failed_opens_raise(call, message):
    with pytest.raises(vexa.Error, match=message):
        call()


def test_rate_out_of_range_raises():
    with pytest.raises(vexa.Error, match="out of range"):
        vexa.open(b"x" * 100, rate=100)


@need_fixtures
def test_failed_calls_raise():
    p = vexa.open(LAP)
    try:
        with pytest.raises(vexa.Error, match="out of range"):
            p.select(2)
        with pytest.raises(vexa.Error, match="voice 8"):
            p.mute(8)
        with pytest.raises(ValueError):
            p.mute("ym-d")
        with pytest.raises(vexa.Error, match="past the end"):
            p.seek(10 * 60 * 1000)
        assert p.render(1).shape == (0, 2)
    finally:
        p.close()
    with pytest.raises(vexa.Error, match="closed"):
        p.render(1)
    vexa.open(LAP).close()


@need_fixtures
def test_players_on_two_threads_render_as_alone():
    # Each thread seeks its player 1 s on and renders 4 s in blocks, the GIL released
    # meanwhile; the frames equal those of the same calls made one player after another.
    def play(source, out, key):
        with vexa.open(source) as p:
            p.seek(1000)
            out[key] = np.concatenate([p.render(0.5) for _ in range(8)])

    serial = {}
    for source in (LAP, ARDCORE):
        play(source, serial, source)
    parallel = {}
    threads = [threading.Thread(target=play, args=(source, parallel, source)) for source in (LAP, ARDCORE)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for source in (LAP, ARDCORE):
        assert serial[source].shape == (4 * 44100, 2)
        np.testing.assert_array_equal(parallel[source], serial[source])
    assert not np.array_equal(serial[LAP], serial[ARDCORE])
