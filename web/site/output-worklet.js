// The audio output: an AudioWorkletProcessor that plays the frames the player worker sends
// it over a MessagePort, in the order they come, at the context's rate. It renders nothing
// itself, so a long emulation step (a track start, a seek) never holds the audio thread.
// It tells the worker how much it has played (so the worker keeps it fed a little ahead)
// and the page where it is (for the time bar and the scopes).

const REPORT_FRAMES = 1024; // how often the page and the worker hear of the position

class VexaOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];     // {gen, frame, samples: Int16Array (L, R, ...), last}
    this.offset = 0;     // next frame of queue[0]
    this.gen = -1;       // the generation (track start or seek) now played
    this.frame = 0;      // the track's frame about to be played
    this.played = 0;     // frames played since the last report to the worker
    this.sinceReport = 0;
    this.underruns = 0;
    this.flowing = false; // frames of the generation have come (before: its start, no glitch)
    this.done = false;    // the generation's last frame has been played
    this.capture = null; // {want, got, left: Float32Array, right: Float32Array} for a test
    this.worker = null;
    this.port.onmessage = (e) => this.command(e.data);
  }

  command(msg) {
    if (msg.op === 'worker') {
      this.worker = msg.port;
      this.worker.onmessage = (e) => this.fromWorker(e.data);
    } else if (msg.op === 'capture') {
      this.capture = { want: msg.frames, got: 0, armed: false,
        left: new Float32Array(msg.frames), right: new Float32Array(msg.frames) };
    }
  }

  fromWorker(msg) {
    if (msg.op === 'start') {         // a new track or a seek: what is queued is stale
      this.queue = [];
      this.offset = 0;
      this.gen = msg.gen;
      this.frame = msg.frame;
      this.played = 0;
      this.flowing = false;
      this.done = false;
      if (this.capture && !this.capture.armed && msg.frame === 0) this.capture.armed = true;
    } else if (msg.op === 'audio' && msg.gen === this.gen) {
      this.queue.push(msg);
      this.flowing = true;
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (i < left.length && this.queue.length) {
      const chunk = this.queue[0];
      const s = chunk.samples;
      const n = Math.min(left.length - i, s.length / 2 - this.offset);
      for (let k = 0; k < n; ++k, ++i) {
        const at = 2 * (this.offset + k);
        left[i] = s[at] / 32768;
        right[i] = s[at + 1] / 32768;
      }
      this.keep(left, right, i - n, n);
      this.offset += n;
      this.frame += n;
      this.played += n;
      if (this.offset * 2 === s.length) {
        this.queue.shift();
        this.offset = 0;
        if (chunk.last) {
          this.done = true;
          this.port.postMessage({ op: 'ended', gen: chunk.gen });
        }
      }
    }
    if (i < left.length) {
      left.fill(0, i);
      right.fill(0, i);
      if (this.flowing && !this.done) ++this.underruns; // the worker fell behind
    }
    this.report(left.length);
    return true;
  }

  // Frames written into the output, kept for a test that compares them with the library.
  keep(left, right, from, n) {
    const c = this.capture;
    if (!c || !c.armed || c.got >= c.want) return;
    const k = Math.min(n, c.want - c.got);
    c.left.set(left.subarray(from, from + k), c.got);
    c.right.set(right.subarray(from, from + k), c.got);
    c.got += k;
    if (c.got === c.want) {
      this.port.postMessage({ op: 'captured', left: c.left, right: c.right }, [c.left.buffer, c.right.buffer]);
      this.capture = null;
    }
  }

  report(frames) {
    this.sinceReport += frames;
    if (this.sinceReport < REPORT_FRAMES) return;
    this.sinceReport = 0;
    this.port.postMessage({ op: 'position', gen: this.gen, frame: this.frame, time: currentTime, underruns: this.underruns });
    if (this.worker && this.played) {
      this.worker.postMessage({ op: 'played', gen: this.gen, frames: this.played });
      this.played = 0;
    }
  }
}

registerProcessor('vexa-output', VexaOutput);
