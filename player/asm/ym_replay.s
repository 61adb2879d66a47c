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
| its timer's registers and vector, the entry of its tick routine, and what the ticks write:
| the voice's volume register, the long written to the chip (select, then value) and the
| one that alternates with it (SID voice), or the next sample byte or sine step and the end.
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
S_SELECT  = 23
S_WON     = 24
S_WOFF    = 28
S_VEC     = 32
S_TABLE   = 34      | the slot's entries, one per kind
S_SIZE    = 38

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
        move.w  #VEC_TA,d2
        lea     entries1(pc),a2
        bsr     slot_init
        lea     V_SLOT2(a6),a1
        move.w  #MFP_TBCR,d0
        move.w  #MFP_TBDR,d1
        move.w  #VEC_TB,d2
        lea     entries2(pc),a2
        bsr     slot_init
        move.w  sr,-(sp)
        ori.w   #0x0700,sr
        clr.b   (MFP_TACR).w
        clr.b   (MFP_TBCR).w
        lea     idle_int(pc),a1
        move.l  a1,(VEC_TA).w
        move.l  a1,(VEC_TB).w
        move.b  #0x40,(MFP_VR).w  | vectors from 0x100, end of interrupt automatic
        ori.b   #TIMERS_AB,(MFP_IERA).w
        ori.b   #TIMERS_AB,(MFP_IMRA).w
        bsr     silence
        move.w  (sp)+,sr
        movem.l (sp)+,d0-d7/a0-a6
        rts

| a1: slot; d0, d1: its timer's control and data registers, d2 its vector, a2 its entries.
slot_init:
        clr.l   S_KIND(a1)
        clr.w   S_PARAM(a1)
        clr.b   S_START(a1)
        move.w  d0,S_CR(a1)
        move.w  d1,S_DR(a1)
        move.w  d2,S_VEC(a1)
        move.l  a2,S_TABLE(a1)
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
        clr.b   S_PHASE(a1)
        clr.l   S_POS(a1)       | a sine from its first step
        moveq   #8,d0
        move.l  d0,S_END(a1)
        bsr     set_param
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
        addq.b  #8,d0
        move.b  d0,S_SELECT(a1)
        bsr     set_handler
        st      S_START(a1)
        rts

| The parameter from R8 + voice, and the longs the ticks write: for SID voice the volume
| and 0, for Sync Buzzer R13 and the shape; for Sinus SID the row of the amplitude, at the
| step the sine had reached.
set_param:
        moveq   #0,d0
        move.b  S_VOICE(a1),d0
        move.b  8(a0,d0.w),d1
        move.b  d1,S_PARAM(a1)
        addq.b  #8,d0
        move.b  d0,S_SELECT(a1)
        andi.w  #15,d1
        cmpi.b  #KIND_BUZZER,S_KIND(a1)
        bne.s   .q1
        moveq   #13,d0
.q1:    moveq   #0,d2
        move.b  d0,d2
        ror.l   #8,d2
        move.l  d2,S_WOFF(a1)
        move.w  d1,d0
        lsl.w   #8,d0
        or.w    d0,d2
        move.l  d2,S_WON(a1)
        cmpi.b  #KIND_SINUS,S_KIND(a1)
        bne.s   .q2
        move.l  S_POS(a1),d0
        sub.l   S_END(a1),d0    | the step, less 8
        lsl.w   #3,d1
        lea     sinus+8(pc),a4
        adda.w  d1,a4
        move.l  a4,S_END(a1)
        adda.l  d0,a4
        move.l  a4,S_POS(a1)
.q2:    rts

| The kind's entry for this slot, in the slot's vector.
set_handler:
        moveq   #0,d0
        move.b  S_KIND(a1),d0
        add.w   d0,d0
        movea.l S_TABLE(a1),a4
        adda.w  -2(a4,d0.w),a4
        move.l  a4,S_HANDLER(a1)
        movea.w S_VEC(a1),a5
        move.l  a4,(a5)
        rts

| A slot the frame starts: its timer from its first count, and the effect's first tick at
| once, through its entry as the interrupt would take it.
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
        pea     .g1(pc)
        move.w  sr,-(sp)
        jmp     (a4)
.g1:    rts

| The slot's timer stopped and its vector back to the one that does nothing.
slot_stop:
        clr.b   S_START(a1)
        tst.b   S_KIND(a1)
        beq.s   .t1
        movea.w S_CR(a1),a4
        clr.b   (a4)
        clr.b   S_KIND(a1)
        movea.w S_VEC(a1),a4
        lea     idle_int(pc),a5
        move.l  a5,(a4)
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

| Each slot's vector holds the entry of its effect's kind: the entry keeps A1 and points it
| at the slot; the tick ends with the RTE.
entries1:
        dc.w    sid_1-entries1
        dc.w    drum_1-entries1
        dc.w    sinus_1-entries1
        dc.w    buzzer_1-entries1
entries2:
        dc.w    sid_2-entries2
        dc.w    drum_2-entries2
        dc.w    sinus_2-entries2
        dc.w    buzzer_2-entries2

sid_1:  move.l  a1,-(sp)
        lea     vars+V_SLOT1(pc),a1
        bra.s   tick_sid
sid_2:  move.l  a1,-(sp)
        lea     vars+V_SLOT2(pc),a1
        bra.s   tick_sid
drum_1: move.l  a1,-(sp)
        lea     vars+V_SLOT1(pc),a1
        bra     tick_drum
drum_2: move.l  a1,-(sp)
        lea     vars+V_SLOT2(pc),a1
        bra     tick_drum
sinus_1:
        move.l  a1,-(sp)
        lea     vars+V_SLOT1(pc),a1
        bra.s   tick_sinus
sinus_2:
        move.l  a1,-(sp)
        lea     vars+V_SLOT2(pc),a1
        bra.s   tick_sinus
buzzer_1:
        move.l  a1,-(sp)
        lea     vars+V_SLOT1(pc),a1
        bra.s   tick_buzzer
buzzer_2:
        move.l  a1,-(sp)
        lea     vars+V_SLOT2(pc),a1
        bra.s   tick_buzzer

idle_int:
        rte

| SID voice: the volume alternates between the parameter and 0, each a long write of the
| select and the value.
tick_sid:
        bchg    #0,S_PHASE(a1)
        bne.s   .i1
        move.l  S_WON(a1),(YM_SELECT).w
        movea.l (sp)+,a1
        rte
.i1:    move.l  S_WOFF(a1),(YM_SELECT).w
        movea.l (sp)+,a1
        rte

| Sync Buzzer: the envelope restarts with the parameter's shape.
tick_buzzer:
        move.l  S_WON(a1),(YM_SELECT).w
        movea.l (sp)+,a1
        rte

| Sinus SID: the volume steps through eight levels of a sine of the parameter's amplitude.
tick_sinus:
        move.l  a2,-(sp)
        movea.l S_POS(a1),a2
        move.b  S_SELECT(a1),(YM_SELECT).w
        move.b  (a2)+,(YM_DATA).w
        cmpa.l  S_END(a1),a2
        blo.s   .n1
        subq.l  #8,a2
.n1:    move.l  a2,S_POS(a1)
        movea.l (sp)+,a2
        movea.l (sp)+,a1
        rte

| Digidrum: the next sample level to the voice's volume; after the last one the timer stops
| and the voice gets the registers of the frame last written back.
tick_drum:
        move.l  a2,-(sp)
        movea.l S_POS(a1),a2
        cmpa.l  S_END(a1),a2
        bhs.s   .d1
        move.b  S_SELECT(a1),(YM_SELECT).w
        move.b  (a2)+,(YM_DATA).w
        move.l  a2,S_POS(a1)
        movea.l (sp)+,a2
        movea.l (sp)+,a1
        rte
.d1:    movem.l d0-d2/a3-a5,-(sp)
        bsr     slot_stop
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
.d2:    movem.l (sp)+,d0-d2/a3-a5
        movea.l (sp)+,a2
        movea.l (sp)+,a1
        rte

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
