| Replay for YM register dumps. The player places it in 68000 memory with the music's data
| right after it, calls offset 0 once at the track start (A0 = the data) and offset 8 once
| per frame. Each frame writes the chip's registers R0-R12 (R13 only where the dump wrote
| it) and hands its two effect slots to the MFP's timers A and B, whose interrupts run the
| effects between the frames: SID voice, digidrum, Sinus SID and Sync Buzzer.
|
| The data (laid out by the loader, big-endian): frames, loop frame, offset of frame 0,
| offset of the drum table, drum count; frames of 24 bytes: R0-R13, flags (bit 0: write
| R13; bit 1: leave R11 and R12 alone), 0, then two slots of kind, voice (0-2), timer
| control (prescaler 1-7) and timer count. A slot's parameter is R8 + voice of its frame.

D_FRAMES = 0
D_LOOP   = 4
D_FRAME0 = 8
D_TABLE  = 12
FRAME    = 24
F_FLAGS  = 14
F_SLOT1  = 16
F_SLOT2  = 20

KIND_SID    = 1
KIND_DRUM   = 2
KIND_SINUS  = 3
KIND_BUZZER = 4

| A slot: the effect it runs (the four bytes of the frame's slot), its parameter and phase,
| its timer's registers, its tick routine and, for a drum, the next sample byte and the end.
S_KIND    = 0
S_VOICE   = 1
S_TCR     = 2
S_TDR     = 3
S_PARAM   = 4
S_PHASE   = 5
S_CR      = 6
S_DR      = 8
S_HANDLER = 10
S_POS     = 14
S_END     = 18
S_START   = 22      | set when the frame starts the effect: the timer starts after the registers
S_SIZE    = 24

| The replay's variables.
V_DATA    = 0       | the music's data
V_FRAME   = 4       | the next frame
V_CUR     = 8       | the frame last written
V_LEFT    = 12      | frames before the loop
V_LOOPAT  = 16      | the loop frame
V_OWNED   = 20      | voices whose volume an effect writes (bits 0-2)
V_DRUMOFF = 21      | tone and noise bits of R7 that playing drums set
V_SLOT1   = 22
V_SLOT2   = V_SLOT1+S_SIZE
V_SIZE    = V_SLOT2+S_SIZE

YM_SELECT = 0xffff8800
YM_DATA   = 0xffff8802
MFP_IERA  = 0xfffffa07
MFP_IMRA  = 0xfffffa13
MFP_VR    = 0xfffffa17
MFP_TACR  = 0xfffffa19
MFP_TBCR  = 0xfffffa1b
MFP_TADR  = 0xfffffa1f
MFP_TBDR  = 0xfffffa21
VEC_TA    = 0x134
VEC_TB    = 0x120
TIMERS_AB = 0x21     | timer A (bit 5) and B (bit 0) in IERA and IMRA

        .text
        bra.w   init            | 0: init
        bra.w   exit            | 4: exit (not called by the player)
        bra.w   play            | 8: play

init:   movem.l d0-d7/a0-a6,-(sp)
        lea     vars(pc),a6
        move.l  a0,V_DATA(a6)
        movea.l a0,a1
        adda.l  D_FRAME0(a0),a1
        move.l  a1,V_FRAME(a6)
        move.l  a1,V_CUR(a6)
        move.l  D_FRAMES(a0),V_LEFT(a6)
        move.l  D_LOOP(a0),d0   | the loop frame's address: frame 0 + 24 x loop
        lsl.l   #3,d0
        adda.l  d0,a1
        adda.l  d0,a1
        adda.l  d0,a1
        move.l  a1,V_LOOPAT(a6)
        clr.w   V_OWNED(a6)
        lea     V_SLOT1(a6),a1
        move.w  #MFP_TACR,d0
        move.w  #MFP_TADR,d1
        bsr     slot_init
        lea     V_SLOT2(a6),a1
        move.w  #MFP_TBCR,d0
        move.w  #MFP_TBDR,d1
        bsr     slot_init
        move.w  sr,-(sp)
        ori.w   #0x0700,sr
        clr.b   (MFP_TACR).w
        clr.b   (MFP_TBCR).w
        lea     timer_a(pc),a1
        move.l  a1,(VEC_TA).w
        lea     timer_b(pc),a1
        move.l  a1,(VEC_TB).w
        move.b  #0x40,(MFP_VR).w  | vectors from 0x100, end of interrupt automatic
        ori.b   #TIMERS_AB,(MFP_IERA).w
        ori.b   #TIMERS_AB,(MFP_IMRA).w
        bsr     silence
        move.w  (sp)+,sr
        movem.l (sp)+,d0-d7/a0-a6
        rts

| a1: slot; d0, d1: its timer's control and data registers.
slot_init:
        clr.l   S_KIND(a1)
        clr.w   S_PARAM(a1)
        clr.b   S_START(a1)
        move.w  d0,S_CR(a1)
        move.w  d1,S_DR(a1)
        lea     tick_idle(pc),a2
        move.l  a2,S_HANDLER(a1)
        rts

| R0-R12 0, the tones and noises off; R13 is left alone (writing it would start the
| envelope).
silence:
        moveq   #12,d0
.s1:    move.b  d0,(YM_SELECT).w
        clr.b   (YM_DATA).w
        dbra    d0,.s1
        move.b  #7,(YM_SELECT).w
        move.b  #0x3f,(YM_DATA).w
        rts

exit:   movem.l d0-d7/a0-a6,-(sp)
        move.w  sr,-(sp)
        ori.w   #0x0700,sr
        clr.b   (MFP_TACR).w
        clr.b   (MFP_TBCR).w
        lea     vars(pc),a6
        clr.b   V_SLOT1+S_KIND(a6)
        clr.b   V_SLOT2+S_KIND(a6)
        clr.w   V_OWNED(a6)
        bsr     silence
        move.w  (sp)+,sr
        movem.l (sp)+,d0-d7/a0-a6
        rts

| One frame. The timers wait while its registers change, so that no effect's write falls
| between a register's select and its data.
play:   movem.l d0-d7/a0-a6,-(sp)
        move.w  sr,-(sp)
        ori.w   #0x0700,sr
        lea     vars(pc),a6
        movea.l V_FRAME(a6),a0
        lea     V_SLOT1(a6),a1
        lea     F_SLOT1(a0),a2
        bsr     slot_frame
        lea     V_SLOT2(a6),a1
        lea     F_SLOT2(a0),a2
        bsr     slot_frame
        movea.l a6,a3
        bsr     recount
        bsr     write_regs
        lea     V_SLOT1(a6),a1
        bsr     slot_go
        lea     V_SLOT2(a6),a1
        bsr     slot_go
        move.l  a0,V_CUR(a6)
        lea     FRAME(a0),a0
        subq.l  #1,V_LEFT(a6)
        bne.s   .p1
        movea.l V_DATA(a6),a1   | after the last frame, the loop
        move.l  D_FRAMES(a1),d0
        sub.l   D_LOOP(a1),d0
        move.l  d0,V_LEFT(a6)
        movea.l V_LOOPAT(a6),a0
.p1:    move.l  a0,V_FRAME(a6)
        move.w  (sp)+,sr
        movem.l (sp)+,d0-d7/a0-a6
        rts

| a0: frame, a6: variables. R0-R6; the mixer with the playing drums' voices off; the
| volumes but those an effect writes; R11 and R12 unless the frame leaves the envelope
| alone; R13 when the frame wrote it.
write_regs:
        lea     (YM_SELECT).w,a3
        movea.l a0,a4
        moveq   #0,d0
.w1:    move.b  d0,(a3)
        move.b  (a4)+,2(a3)
        addq.b  #1,d0
        cmpi.b  #7,d0
        bne.s   .w1
        move.b  d0,(a3)
        move.b  (a4)+,d1
        or.b    V_DRUMOFF(a6),d1
        move.b  d1,2(a3)
        move.b  V_OWNED(a6),d2
        moveq   #8,d0
.w2:    move.b  (a4)+,d1
        lsr.b   #1,d2
        bcs.s   .w3
        move.b  d0,(a3)
        move.b  d1,2(a3)
.w3:    addq.b  #1,d0
        cmpi.b  #11,d0
        bne.s   .w2
        btst    #1,F_FLAGS(a0)
        bne.s   .w4
        move.b  d0,(a3)
        move.b  (a4)+,2(a3)
        move.b  #12,(a3)
        move.b  (a4),2(a3)
.w4:    btst    #0,F_FLAGS(a0)
        beq.s   .w5
        move.b  #13,(a3)
        move.b  13(a0),2(a3)
.w5:    rts

| a0: frame, a1: slot, a2: the frame's slot, a6: variables. A drum in the frame starts
| (again); a running effect the frame repeats goes on with its parameter updated, another
| one starts; a slot the frame leaves empty stops, unless it plays a drum to its end.
slot_frame:
        move.b  (a2),d0
        beq.s   .f2
        cmpi.b  #KIND_DRUM,d0
        beq.s   drum_start
        move.l  (a2),d1
        cmp.l   S_KIND(a1),d1
        bne.s   .f1
        bra     set_param
.f1:    bsr     slot_stop
        move.l  (a2),S_KIND(a1)
        bsr     set_param
        clr.b   S_PHASE(a1)
        bsr     set_handler
        st      S_START(a1)
        rts
.f2:    cmpi.b  #KIND_DRUM,S_KIND(a1)
        beq.s   .f3
        bra     slot_stop
.f3:    rts

drum_start:
        bsr     slot_stop
        move.l  (a2),S_KIND(a1)
        moveq   #0,d0
        move.b  S_VOICE(a1),d0
        moveq   #0,d1
        move.b  8(a0,d0.w),d1   | the sample, a number the loader checked
        lsl.l   #3,d1
        movea.l V_DATA(a6),a3
        add.l   D_TABLE(a3),d1
        move.l  0(a3,d1.l),d2   | its offset...
        lea     0(a3,d2.l),a4
        move.l  a4,S_POS(a1)
        adda.l  4(a3,d1.l),a4   | ...and length
        move.l  a4,S_END(a1)
        bsr     set_handler
        st      S_START(a1)
        rts

set_param:
        moveq   #0,d0
        move.b  S_VOICE(a1),d0
        move.b  8(a0,d0.w),S_PARAM(a1)
        rts

set_handler:
        moveq   #0,d0
        move.b  S_KIND(a1),d0
        add.w   d0,d0
        lea     handlers-2(pc),a4
        adda.w  0(a4,d0.w),a4
        move.l  a4,S_HANDLER(a1)
        rts

| A slot the frame starts: its timer from its first count, and the effect's first tick at
| once.
slot_go:
        tst.b   S_START(a1)
        beq.s   .g1
        clr.b   S_START(a1)
        movea.w S_CR(a1),a4
        movea.w S_DR(a1),a5
        clr.b   (a4)
        move.b  S_TDR(a1),(a5)
        move.b  S_TCR(a1),(a4)
        movea.l S_HANDLER(a1),a4
        jmp     (a4)
.g1:    rts

slot_stop:
        clr.b   S_START(a1)
        tst.b   S_KIND(a1)
        beq.s   .t1
        movea.w S_CR(a1),a4
        clr.b   (a4)
        clr.b   S_KIND(a1)
.t1:    rts

| a3: variables. The voices the slots' effects write and the drums' mixer bits.
recount:
        clr.w   V_OWNED(a3)
        lea     V_SLOT1(a3),a2
        bsr.s   .r1
        lea     V_SLOT2(a3),a2
.r1:    move.b  S_KIND(a2),d0
        beq.s   .r2
        cmpi.b  #KIND_BUZZER,d0
        beq.s   .r2
        moveq   #0,d1
        move.b  S_VOICE(a2),d1
        move.b  V_OWNED(a3),d2
        bset    d1,d2
        move.b  d2,V_OWNED(a3)
        cmpi.b  #KIND_DRUM,d0
        bne.s   .r2
        moveq   #9,d0
        lsl.b   d1,d0
        or.b    d0,V_DRUMOFF(a3)
.r2:    rts

| ---- the timers ----

timer_a:
        movem.l d0-d2/a1-a3,-(sp)
        lea     vars+V_SLOT1(pc),a1
        bra.s   tick
timer_b:
        movem.l d0-d2/a1-a3,-(sp)
        lea     vars+V_SLOT2(pc),a1
tick:   movea.l S_HANDLER(a1),a2
        jsr     (a2)
        movem.l (sp)+,d0-d2/a1-a3
        rte

| The tick routines: a1 the slot; they may change d0-d2 and a2-a3.
handlers:
        dc.w    tick_sid-handlers+2
        dc.w    tick_drum-handlers+2
        dc.w    tick_sinus-handlers+2
        dc.w    tick_buzzer-handlers+2

| SID voice: the volume alternates between the parameter and 0.
tick_sid:
        move.b  S_VOICE(a1),d0
        addq.b  #8,d0
        moveq   #15,d1
        and.b   S_PARAM(a1),d1
        bchg    #0,S_PHASE(a1)
        beq.s   .i1
        moveq   #0,d1
.i1:    move.b  d0,(YM_SELECT).w
        move.b  d1,(YM_DATA).w
        rts

| Sinus SID: the volume steps through eight levels of a sine of the parameter's amplitude.
tick_sinus:
        move.b  S_VOICE(a1),d0
        addq.b  #8,d0
        moveq   #15,d1
        and.b   S_PARAM(a1),d1
        lsl.w   #3,d1
        add.b   S_PHASE(a1),d1
        addq.b  #1,S_PHASE(a1)
        andi.b  #7,S_PHASE(a1)
        lea     sinus(pc),a2
        move.b  d0,(YM_SELECT).w
        move.b  0(a2,d1.w),(YM_DATA).w
        rts

| Sync Buzzer: the envelope restarts with the parameter's shape.
tick_buzzer:
        moveq   #15,d1
        and.b   S_PARAM(a1),d1
        move.b  #13,(YM_SELECT).w
        move.b  d1,(YM_DATA).w
        rts

| Digidrum: the next sample level to the voice's volume; after the last one the timer stops
| and the voice gets the registers of the frame last written back.
tick_drum:
        movea.l S_POS(a1),a2
        cmpa.l  S_END(a1),a2
        bhs.s   .d1
        move.b  S_VOICE(a1),d0
        addq.b  #8,d0
        move.b  d0,(YM_SELECT).w
        move.b  (a2)+,(YM_DATA).w
        move.l  a2,S_POS(a1)
tick_idle:
        rts
.d1:    movea.w S_CR(a1),a2
        clr.b   (a2)
        clr.b   S_KIND(a1)
        lea     vars(pc),a3
        bsr     recount
        movea.l V_CUR(a3),a2
        move.b  7(a2),d1
        or.b    V_DRUMOFF(a3),d1
        move.b  #7,(YM_SELECT).w
        move.b  d1,(YM_DATA).w
        moveq   #0,d0
        move.b  S_VOICE(a1),d0
        move.b  V_OWNED(a3),d2
        btst    d0,d2
        bne.s   .d2
        move.b  8(a2,d0.w),d1
        addq.b  #8,d0
        move.b  d0,(YM_SELECT).w
        move.b  d1,(YM_DATA).w
.d2:    rts

| Sinus SID levels: eight steps of round(i/2 + i/2 sin(2 pi j / 8)) for amplitude i.
sinus:
        dc.b    0,0,0,0,0,0,0,0   | 0
        dc.b    1,1,1,1,1,0,0,0   | 1
        dc.b    1,2,2,2,1,0,0,0   | 2
        dc.b    2,3,3,3,2,0,0,0   | 3
        dc.b    2,3,4,3,2,1,0,1   | 4
        dc.b    3,4,5,4,3,1,0,1   | 5
        dc.b    3,5,6,5,3,1,0,1   | 6
        dc.b    4,6,7,6,4,1,0,1   | 7
        dc.b    4,7,8,7,4,1,0,1   | 8
        dc.b    5,8,9,8,5,1,0,1   | 9
        dc.b    5,9,10,9,5,1,0,1   | 10
        dc.b    6,9,11,9,6,2,0,2   | 11
        dc.b    6,10,12,10,6,2,0,2   | 12
        dc.b    7,11,13,11,7,2,0,2   | 13
        dc.b    7,12,14,12,7,2,0,2   | 14
        dc.b    8,13,15,13,8,2,0,2   | 15

        .even
vars:   ds.b    V_SIZE
        .even
