| The intro tune's replay: four Paula voices driven from the score in tune_score.s, which
| gen_score.py makes from score.txt and which is included at the end of this file.
|
|   offset 0  init: generates the instruments' samples and tables, silences the voices
|   offset 8  play: one tick, called 50 times a second
|
| The code is position independent (everything is reached PC-relative); its variables and the
| generated samples live in the free memory that follows the loaded data. Both entries keep
| every register.
|
| A tick reads a new row every SPEED ticks, then runs each voice's effects (envelope,
| arpeggio, glide, vibrato, wave sequence) and writes period, volume and the sample window
| to the voice's registers. A note restarts its voice's DMA (one DMACON write stops all
| restarted voices, one starts them) when the voice is silent, changes instrument or plays a
| one-shot; a note on the looped instrument already sounding is legato: the wave plays on and
| takes the new period at once, without the click of a restart in mid-cycle. Once started, a
| voice keeps playing the window written last, so a looped wave goes on with its (possibly
| changed) cycle at the end of the current one and a one-shot drum runs out into a word of
| silence.

	.equ	CUSTOM, 0xdff000	| Paula's registers
	.equ	DMACON, 0x96
	.equ	AUD0, 0xa0		| voice k's registers at AUD0 + 16 k
	.equ	AUD_LC, 0
	.equ	AUD_LEN, 4
	.equ	AUD_PER, 6
	.equ	AUD_VOL, 8
	.equ	DMA_SET, 0x8000
	.equ	DMA_MASTER, 0x0200
	.equ	VOICES, 4

	.equ	ENV_FULL, 4096		| envelope level of full volume
	.equ	ENV_FLOOR, 16		| a releasing envelope below this is silent

| Row cells: note byte, then instrument (bits 0-4) and arpeggio shape (bits 5-7).
	.equ	NOTE_CUT, 0x7e
	.equ	NOTE_OFF, 0x7f
	.equ	NOTE_SLIDE, 7		| bit: glide from the sounding note, no restart

| Envelope stages.
	.equ	ST_OFF, 0
	.equ	ST_ATTACK, 1
	.equ	ST_DECAY, 2		| decays towards the sustain level and stays there
	.equ	ST_RELEASE, 3

| Instrument record (INSTR below).
	.equ	I_ATTACK, 0		| w: envelope rise per tick
	.equ	I_DECAY, 2		| b: 256ths of the way to the sustain level per tick
	.equ	I_RELEASE, 3		| b: 256ths of the level lost per tick after release
	.equ	I_SUSTAIN, 4		| w: sustain level, 0 to ENV_FULL
	.equ	I_VOL, 6		| b: volume at full envelope, 0 to 64
	.equ	I_FIRST, 7		| b: first sample of its wave
	.equ	I_COUNT, 8		| b: samples in the wave sequence
	.equ	I_STEP, 9		| b: ticks per sequence step
	.equ	I_MODE, 10		| b: 0 once, 1 loop, 2 ping-pong
	.equ	I_OCT, 11		| b: note offset for the cycle length (signed)
	.equ	I_PERIOD, 12		| w: fixed period (drums), 0 = the note's
	.equ	I_FLAGS, 14		| b: bit 0 one-shot sample
	.equ	I_GLIDE, 15		| b: a sliding period moves 1/2^n of the way per tick
	.equ	I_VDELAY, 16		| b: ticks before vibrato starts
	.equ	I_VDEPTH, 17		| b: vibrato depth in 16384ths of the period
	.equ	I_VSPEED, 18		| b: vibrato phase step per tick (256 a turn)
	.equ	INSTR_SIZE, 20
	.equ	FLAG_ONESHOT, 0

	.equ	MODE_ONCE, 0
	.equ	MODE_LOOP, 1

| Voice state.
	.equ	V_INSTR, 0		| l: instrument record, 0 before the first note
	.equ	V_ENV, 4		| w: envelope level
	.equ	V_PER, 6		| w: period before vibrato, 0 = none yet
	.equ	V_NOTE, 8		| b
	.equ	V_SHAPE, 9		| b: arpeggio shape, 0 = none
	.equ	V_ARP, 10		| b: position in the shape
	.equ	V_STAGE, 11		| b
	.equ	V_VIBDLY, 12		| b
	.equ	V_VIBPOS, 13		| b
	.equ	V_WIDX, 14		| b: position in the wave sequence
	.equ	V_WDIR, 15		| b: +1 or -1
	.equ	V_WCNT, 16		| b: ticks to the next step
	.equ	V_SLIDE, 17		| b: gliding to the note
	.equ	VOICE_SIZE, 18

| Variables, after the loaded data.
	.equ	VAR_TICK, 0		| w: tick within the row
	.equ	VAR_ROW, 2		| w
	.equ	VAR_BAR, 4		| w
	.equ	VAR_TRIG, 6		| w: voices restarted in this tick
	.equ	VAR_STOP, 8		| w: voices cut in this tick
	.equ	VAR_VOICES, 10		| VOICES voice states
	.equ	VAR_SINE, VAR_VOICES + VOICES * VOICE_SIZE	| 256 words, a whole turn
	.equ	VAR_SAMPLES, VAR_SINE + 512	| 64 samples: address.l, length in words.w, 0.w
	.equ	VAR_WEIGHTS, VAR_SAMPLES + 512	| 128 words: harmonic weights of one wave
	.equ	VAR_END, VAR_WEIGHTS + 256	| the generated samples follow

| WAVE records: a kind (see wave_makers) and seven parameters.
	.equ	WAVE_SIZE, 16

| Record layouts of the score's tables.
	.macro	INSTR attack, decay, release, sustain, vol, first, count, step, mode, oct, period, flags, glide, vdelay, vdepth, vspeed
	.word	\attack
	.byte	\decay, \release
	.word	\sustain
	.byte	\vol, \first, \count, \step, \mode, \oct
	.word	\period
	.byte	\flags, \glide, \vdelay, \vdepth, \vspeed, 0
	.endm
	.macro	SHAPE count, o1, o2, o3
	.byte	\count, \o1, \o2, \o3
	.endm
	.macro	WAVE kind, p1, p2, p3, p4, p5, p6, p7
	.word	\kind, \p1, \p2, \p3, \p4, \p5, \p6, \p7
	.endm

	.text
	bra.w	init
	.word	0, 0
	bra.w	play

| ---------------------------------------------------------------------------------------------
| init: clears the variables, builds the sine table and the samples, stops the voices.
init:
	movem.l	d0-d7/a0-a6, -(sp)
	lea	vars(pc), a6
	lea	CUSTOM, a5
	move.w	#0x000f, DMACON(a5)
	move.w	#DMA_SET + DMA_MASTER, DMACON(a5)
	moveq	#VOICES - 1, d0
	lea	AUD0 + AUD_VOL(a5), a0
1:	clr.w	(a0)
	lea	16(a0), a0
	dbra	d0, 1b
	move.l	a6, a0
	move.w	#VAR_END / 2 - 1, d0
2:	clr.w	(a0)+
	dbra	d0, 2b
	bsr	build_sine
	bsr	build_samples
	movem.l	(sp)+, d0-d7/a0-a6
	rts

| The whole turn from the quarter in the score: q(i), q(64-i), -q(i), -q(64-i).
build_sine:
	lea	score_sine(pc), a0
	lea	VAR_SINE(a6), a1
	moveq	#0, d0
1:	move.w	d0, d1
	and.w	#63, d1
	btst	#6, d0
	beq.s	2f
	neg.w	d1
	add.w	#64, d1
2:	add.w	d1, d1
	move.w	0(a0, d1.w), d2
	btst	#7, d0
	beq.s	3f
	neg.w	d2
3:	move.w	d2, (a1)+
	addq.w	#1, d0
	cmp.w	#256, d0
	bne.s	1b
	rts

| Sample 0 is a word of silence; the score's waves follow in order. a2 walks the free memory.
build_samples:
	lea	VAR_END(a6), a2
	lea	VAR_SAMPLES(a6), a1
	move.l	a2, (a1)+
	move.l	#0x00010000, (a1)+
	clr.w	(a2)+
	lea	score_waves(pc), a0
1:	move.w	(a0), d0
	beq.s	2f
	move.l	a2, (a1)+
	move.w	2(a0), d1
	lsr.w	#1, d1
	move.w	d1, (a1)+
	clr.w	(a1)+
	movem.l	a0-a1, -(sp)
	add.w	d0, d0
	move.w	wave_makers - 2(pc, d0.w), d0
	jsr	wave_makers(pc, d0.w)
	movem.l	(sp)+, a0-a1
	lea	WAVE_SIZE(a0), a0
	bra.s	1b
2:	rts

| One maker per wave kind, from 1: additive, pulse, kick, snare, hat. Each takes the record in
| a0 and writes its bytes at a2, leaving a2 after them.
wave_makers:
	.word	make_additive - wave_makers
	.word	make_pulse - wave_makers
	.word	make_kick - wave_makers
	.word	make_snare - wave_makers
	.word	make_hat - wave_makers

| d0.w to a signed sample byte at (a2)+, clipped to -127..127.
put_sample:
	cmp.w	#127, d0
	ble.s	1f
	moveq	#127, d0
1:	cmp.w	#-127, d0
	bge.s	2f
	moveq	#-127, d0
2:	move.b	d0, (a2)+
	rts

| One band-limited cycle: WAVE 1, length (a power of two), harmonics, spectrum (0 saw,
| 1 square, 2 triangle), gain. Harmonic k weighs 16384/k (saw; square: odd k only) or
| +-16384/k^2 (triangle, odd k, alternating); byte = ((sum/4) * gain) / 16384.
make_additive:
	move.w	4(a0), d7		| harmonics
	move.w	6(a0), d6		| spectrum
	lea	VAR_WEIGHTS(a6), a1
	moveq	#1, d1			| k
1:	moveq	#0, d2
	tst.w	d6
	beq.s	2f
	btst	#0, d1
	beq.s	4f			| square and triangle: no even harmonics
2:	move.l	#16384, d2
	move.w	d1, d3
	cmp.w	#2, d6
	bne.s	3f
	mulu	d1, d3			| triangle: 1/k^2
3:	divu	d3, d2
	cmp.w	#2, d6
	bne.s	4f
	btst	#1, d1
	beq.s	4f
	neg.w	d2			| k = 3, 7, 11, ...: negative
4:	move.w	d2, (a1)+
	addq.w	#1, d1
	cmp.w	d7, d1
	bls.s	1b

	move.l	#512, d5		| bytes of sine table per sample: 2 * 256 / length
	divu	2(a0), d5
	lea	VAR_SINE(a6), a3
	moveq	#0, d4			| table offset of the fundamental at sample i
	move.w	2(a0), d6
	subq.w	#1, d6
5:	moveq	#0, d3			| sum
	moveq	#0, d2			| table offset of harmonic k: k times that of the fundamental
	lea	VAR_WEIGHTS(a6), a1
	move.w	d7, d1
	subq.w	#1, d1
6:	add.w	d4, d2
	and.w	#0x1fe, d2
	move.w	(a1)+, d0
	beq.s	7f
	muls	0(a3, d2.w), d0
	asr.l	#8, d0
	asr.l	#6, d0
	add.l	d0, d3
7:	dbra	d1, 6b
	asr.l	#2, d3
	muls	8(a0), d3
	asr.l	#8, d3
	asr.l	#6, d3
	move.w	d3, d0
	bsr	put_sample
	add.w	d5, d4
	and.w	#0x1fe, d4
	dbra	d6, 5b
	rts

| A DC-free pulse: WAVE 2, length, bytes high, high level, low level.
make_pulse:
	move.w	2(a0), d1
	move.w	4(a0), d2
	sub.w	d2, d1
	subq.w	#1, d2
1:	move.b	7(a0), (a2)+
	dbra	d2, 1b
	subq.w	#1, d1
2:	move.b	9(a0), (a2)+
	dbra	d1, 2b
	rts

| A sine whose pitch falls: WAVE 3, length, end step, extra step, extra step decay, amplitude,
| amplitude decay. Steps are 65536ths of a turn per byte; decays are 65536ths per byte.
make_kick:
	move.w	2(a0), d7
	subq.w	#1, d7
	move.w	6(a0), d3		| extra step
	move.w	10(a0), d4		| amplitude
	moveq	#0, d2			| phase
	lea	VAR_SINE(a6), a3
1:	add.w	4(a0), d2
	add.w	d3, d2
	move.w	d2, d1
	lsr.w	#8, d1
	add.w	d1, d1
	move.w	0(a3, d1.w), d0
	muls	d4, d0
	add.l	d0, d0
	swap	d0
	asr.w	#8, d0
	bsr	put_sample
	mulu	8(a0), d3
	swap	d3
	mulu	12(a0), d4
	swap	d4
	dbra	d7, 1b
	bra	fade_tail

| Noise and a falling tone: WAVE 4, length, noise amplitude, noise decay, tone step, tone
| amplitude, tone decay.
make_snare:
	move.w	2(a0), d7
	subq.w	#1, d7
	move.w	4(a0), d3		| noise amplitude
	move.w	10(a0), d4		| tone amplitude
	moveq	#0, d2			| tone phase
	move.l	#0x2545f491, d5		| noise state
	lea	VAR_SINE(a6), a3
1:	bsr	noise
	ext.w	d0
	lsl.w	#8, d0
	muls	d3, d0
	add.l	d0, d0
	swap	d0
	move.w	d0, d6
	add.w	8(a0), d2
	move.w	d2, d1
	lsr.w	#8, d1
	add.w	d1, d1
	move.w	0(a3, d1.w), d0
	muls	d4, d0
	add.l	d0, d0
	swap	d0
	add.w	d6, d0
	asr.w	#8, d0
	bsr	put_sample
	mulu	6(a0), d3
	swap	d3
	mulu	12(a0), d4
	swap	d4
	dbra	d7, 1b
	bra.s	fade_tail

| High-passed noise: WAVE 5, length, amplitude, decay.
make_hat:
	move.w	2(a0), d7
	subq.w	#1, d7
	move.w	4(a0), d3
	moveq	#0, d6			| previous noise byte
	move.l	#0x6c8e9cf5, d5
1:	bsr.s	noise
	ext.w	d0
	move.w	d0, d1
	sub.w	d6, d0
	move.w	d1, d6
	lsl.w	#7, d0
	muls	d3, d0
	add.l	d0, d0
	swap	d0
	asr.w	#8, d0
	bsr	put_sample
	mulu	6(a0), d3
	swap	d3
	dbra	d7, 1b
	| falls through

| The last 64 bytes of a one-shot fade linearly to 0, so the silence after it is reached
| without a step.
fade_tail:
	moveq	#0, d1			| the last byte gets 0/64, the one 64 before it 63/64
1:	move.b	-(a2), d0
	ext.w	d0
	muls	d1, d0
	asr.w	#6, d0
	move.b	d0, (a2)
	addq.w	#1, d1
	cmp.w	#64, d1
	bne.s	1b
	lea	64(a2), a2
	rts

| Next byte of noise in d0 (xorshift on d5).
noise:
	move.l	d1, -(sp)
	move.l	d5, d0
	moveq	#13, d1
	lsl.l	d1, d0
	eor.l	d0, d5
	move.l	d5, d0
	moveq	#17, d1
	lsr.l	d1, d0
	eor.l	d0, d5
	move.l	d5, d0
	lsl.l	#5, d0
	eor.l	d0, d5
	move.l	d5, d0
	swap	d0
	lsr.w	#8, d0
	move.l	(sp)+, d1
	rts

| ---------------------------------------------------------------------------------------------
| play: one tick.
play:
	movem.l	d0-d7/a0-a6, -(sp)
	lea	vars(pc), a6
	lea	CUSTOM, a5
	clr.w	VAR_TRIG(a6)
	clr.w	VAR_STOP(a6)
	tst.w	VAR_TICK(a6)
	bne.s	1f
	bsr	read_row
1:	lea	VAR_VOICES(a6), a4
	moveq	#0, d7
2:	bsr	update_voice
	lea	VOICE_SIZE(a4), a4
	addq.w	#1, d7
	cmp.w	#VOICES, d7
	bne.s	2b
	bsr	restart_voices
	bsr	advance_time
	movem.l	(sp)+, d0-d7/a0-a6
	rts

| Tick, row and bar counters; after the last bar the song starts again at the first.
advance_time:
	addq.w	#1, VAR_TICK(a6)
	cmp.w	#SPEED, VAR_TICK(a6)
	blo.s	1f
	clr.w	VAR_TICK(a6)
	addq.w	#1, VAR_ROW(a6)
	cmp.w	#ROWS, VAR_ROW(a6)
	blo.s	1f
	clr.w	VAR_ROW(a6)
	addq.w	#1, VAR_BAR(a6)
	cmp.w	#BARS, VAR_BAR(a6)
	blo.s	1f
	clr.w	VAR_BAR(a6)
1:	rts

| The current row's cell of every voice.
read_row:
	move.w	VAR_BAR(a6), d0
	lsl.w	#2, d0
	lea	score_order(pc), a0
	add.w	d0, a0
	move.w	VAR_ROW(a6), d6
	add.w	d6, d6
	lea	VAR_VOICES(a6), a4
	moveq	#0, d7
1:	moveq	#0, d0
	move.b	(a0)+, d0
	mulu	#ROWS * 2, d0
	lea	score_patterns(pc), a1
	add.l	d0, a1
	move.b	0(a1, d6.w), d1
	move.b	1(a1, d6.w), d2
	bsr.s	cell
	lea	VOICE_SIZE(a4), a4
	addq.w	#1, d7
	cmp.w	#VOICES, d7
	bne.s	1b
	rts

| One cell for voice d7 (state a4): note d1, instrument and shape d2.
cell:
	tst.b	d1
	beq.s	9f
	cmp.b	#NOTE_OFF, d1
	bne.s	1f
	tst.b	V_STAGE(a4)
	beq.s	9f
	move.b	#ST_RELEASE, V_STAGE(a4)
	rts
1:	cmp.b	#NOTE_CUT, d1
	bne.s	2f
	clr.b	V_STAGE(a4)
	clr.w	V_ENV(a4)
	clr.w	V_PER(a4)
	clr.l	V_INSTR(a4)
	bset	d7, VAR_STOP + 1(a6)
	rts
2:	moveq	#0, d0			| the instrument
	move.b	d2, d0
	and.w	#31, d0
	subq.w	#1, d0
	mulu	#INSTR_SIZE, d0
	lea	score_instruments(pc), a3
	add.l	d0, a3
	cmp.l	V_INSTR(a4), a3		| the instrument of the note before
	seq	d4
	move.l	a3, V_INSTR(a4)
	lsr.b	#5, d2
	move.b	d2, V_SHAPE(a4)
	clr.b	V_ARP(a4)
	bclr	#NOTE_SLIDE, d1
	sne	d3			| the slide bit was set
	move.b	d1, V_NOTE(a4)
	tst.b	V_STAGE(a4)
	beq.s	4f			| silent: start afresh
	tst.b	d3
	beq.s	3f
	cmp.b	#ST_DECAY, V_STAGE(a4)	| a slide needs a sounding note to start from
	bhi.s	3f
	st	V_SLIDE(a4)
9:	rts
3:	btst	#FLAG_ONESHOT, I_FLAGS(a3)
	bne.s	4f
	tst.b	d4
	beq.s	4f
	clr.b	V_SLIDE(a4)		| legato: the wave plays on, the envelope rises from where
	clr.w	V_PER(a4)		| it is, the effects start again
	bra.s	5f
4:	clr.b	V_SLIDE(a4)		| a fresh start: the DMA restarts on the first cycle
	clr.w	V_PER(a4)
	clr.w	V_ENV(a4)
	bset	d7, VAR_TRIG + 1(a6)
5:	move.b	#ST_ATTACK, V_STAGE(a4)
	move.b	I_VDELAY(a3), V_VIBDLY(a4)
	clr.b	V_VIBPOS(a4)
	clr.b	V_WIDX(a4)
	move.b	#1, V_WDIR(a4)
	move.b	I_STEP(a3), V_WCNT(a4)
	rts

| Effects of voice d7 (state a4) for this tick, written to its registers.
update_voice:
	move.l	V_INSTR(a4), d0
	beq.s	9f
	move.l	d0, a3
	bsr	envelope		| d5 volume
	bsr	pitch			| d4 period
	bsr	wave_step		| a1 sample entry
	move.w	d7, d0
	lsl.w	#4, d0
	lea	AUD0(a5), a2
	add.w	d0, a2
	move.w	d4, AUD_PER(a2)
	move.w	d5, AUD_VOL(a2)
	btst	d7, VAR_TRIG + 1(a6)
	bne.s	1f
	btst	#FLAG_ONESHOT, I_FLAGS(a3)
	bne.s	9f			| a running one-shot keeps its silence loop
1:	move.l	(a1), AUD_LC(a2)
	move.w	4(a1), AUD_LEN(a2)
9:	rts

| Envelope step; d5 = the volume it gives (0 to 64).
envelope:
	moveq	#0, d0
	move.w	V_ENV(a4), d0
	move.b	V_STAGE(a4), d1
	cmp.b	#ST_ATTACK, d1
	bne.s	1f
	add.w	I_ATTACK(a3), d0
	cmp.w	#ENV_FULL, d0
	blo.s	8f
	move.w	#ENV_FULL, d0
	move.b	#ST_DECAY, V_STAGE(a4)
	bra.s	8f
1:	cmp.b	#ST_DECAY, d1
	bne.s	3f
	move.w	d0, d3			| decay: a share of the distance to the sustain level
	sub.w	I_SUSTAIN(a3), d3
	bls.s	8f
	moveq	#0, d1
	move.b	I_DECAY(a3), d1
	mulu	d3, d1
	lsr.l	#8, d1
	bne.s	2f
	moveq	#1, d1
2:	sub.w	d1, d0
	bra.s	8f
3:	cmp.b	#ST_RELEASE, d1
	bne.s	7f
	moveq	#0, d1			| release: a share of the level
	move.b	I_RELEASE(a3), d1
	mulu	d0, d1
	lsr.l	#8, d1
	sub.w	d1, d0
	cmp.w	#ENV_FLOOR, d0
	bhi.s	8f
7:	moveq	#0, d0
	clr.b	V_STAGE(a4)
8:	move.w	d0, V_ENV(a4)
	moveq	#0, d5
	move.b	I_VOL(a3), d5
	mulu	d0, d5
	lsr.l	#8, d5
	lsr.l	#4, d5
	rts

| Period for this tick in d4: note plus arpeggio step, from the table or the instrument's
| fixed period, glided, then vibrato on top.
pitch:
	moveq	#0, d0
	move.b	V_NOTE(a4), d0
	moveq	#0, d1
	move.b	V_SHAPE(a4), d1
	beq.s	2f
	lea	score_shapes - 4(pc), a0
	lsl.w	#2, d1
	add.w	d1, a0			| count, then the offsets of steps 1 to 3
	moveq	#0, d2
	move.b	V_ARP(a4), d2
	beq.s	1f
	add.b	0(a0, d2.w), d0
1:	addq.b	#1, d2
	cmp.b	(a0), d2
	blo.s	11f
	moveq	#0, d2
11:	move.b	d2, V_ARP(a4)
2:	move.b	I_OCT(a3), d1
	ext.w	d1
	add.w	d1, d0
	bpl.s	3f
	moveq	#0, d0
3:	cmp.w	#127, d0
	bls.s	4f
	moveq	#127, d0
4:	add.w	d0, d0
	lea	score_periods(pc), a0
	move.w	0(a0, d0.w), d4
	move.w	I_PERIOD(a3), d1
	beq.s	5f
	move.w	d1, d4
5:	move.w	V_PER(a4), d1		| glide from the period sounding now
	beq.s	6f
	tst.b	V_SLIDE(a4)
	beq.s	6f
	moveq	#0, d2
	move.b	I_GLIDE(a3), d2
	beq.s	6f
	move.w	d4, d3
	sub.w	d1, d3
	beq.s	6f
	asr.w	d2, d3
	bne.s	51f
	moveq	#1, d3			| the last steps: one at a time
	cmp.w	d1, d4
	bhi.s	51f
	moveq	#-1, d3
51:	add.w	d3, d1
	move.w	d1, d4
6:	move.w	d4, V_PER(a4)
	tst.b	I_VDEPTH(a3)
	beq.s	9f
	tst.b	V_VIBDLY(a4)
	beq.s	7f
	subq.b	#1, V_VIBDLY(a4)
	rts
7:	moveq	#0, d0
	move.b	V_VIBPOS(a4), d0
	move.b	I_VSPEED(a3), d1
	add.b	d1, V_VIBPOS(a4)
	add.w	d0, d0
	lea	VAR_SINE(a6), a0
	move.w	0(a0, d0.w), d0
	moveq	#0, d1
	move.b	I_VDEPTH(a3), d1
	muls	d1, d0
	asr.l	#8, d0
	asr.l	#7, d0			| -depth..depth
	muls	d4, d0
	add.l	#8192, d0
	asr.l	#8, d0
	asr.l	#6, d0
	add.w	d0, d4
9:	rts

| The sample of the wave sequence's current step in a1, then the step moves on.
wave_step:
	moveq	#0, d0
	move.b	I_FIRST(a3), d0
	add.b	V_WIDX(a4), d0
	lsl.w	#3, d0
	lea	VAR_SAMPLES(a6), a1
	add.w	d0, a1
	cmp.b	#1, I_COUNT(a3)
	bls.s	9f
	subq.b	#1, V_WCNT(a4)
	bne.s	9f
	move.b	I_STEP(a3), V_WCNT(a4)
	move.b	V_WIDX(a4), d0
	add.b	V_WDIR(a4), d0
	bpl.s	1f
	moveq	#1, d0			| ping-pong back at the start: up again
	move.b	#1, V_WDIR(a4)
	bra.s	8f
1:	cmp.b	I_COUNT(a3), d0
	blo.s	8f
	move.b	I_MODE(a3), d1		| past the end
	cmp.b	#MODE_LOOP, d1
	bne.s	2f
	moveq	#0, d0
	bra.s	8f
2:	move.b	I_COUNT(a3), d0
	subq.b	#1, d0
	cmp.b	#MODE_ONCE, d1
	beq.s	8f
	subq.b	#1, d0			| ping-pong: turn down
	move.b	#-1, V_WDIR(a4)
8:	move.b	d0, V_WIDX(a4)
9:	rts

| Cut and restarted voices stop; restarted ones start on the windows just written, and the
| one-shots among them then loop on the silence of sample 0.
restart_voices:
	move.w	VAR_STOP(a6), d0
	or.w	VAR_TRIG(a6), d0
	beq.s	9f
	move.w	d0, DMACON(a5)
	move.w	VAR_TRIG(a6), d0
	beq.s	9f
	or.w	#DMA_SET, d0
	move.w	d0, DMACON(a5)
	lea	VAR_VOICES(a6), a4
	lea	AUD0(a5), a2
	moveq	#0, d7
1:	btst	d7, VAR_TRIG + 1(a6)
	beq.s	2f
	move.l	V_INSTR(a4), a3
	btst	#FLAG_ONESHOT, I_FLAGS(a3)
	beq.s	2f
	move.l	VAR_SAMPLES(a6), AUD_LC(a2)
	move.w	#1, AUD_LEN(a2)
2:	lea	VOICE_SIZE(a4), a4
	lea	16(a2), a2
	addq.w	#1, d7
	cmp.w	#VOICES, d7
	bne.s	1b
9:	rts

	.include "tune_score.s"

	.even
vars:
