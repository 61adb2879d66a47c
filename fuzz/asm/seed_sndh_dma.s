| Seed SNDH file for the player and emulator targets: STE DMA sound driven from the frame
| ends. The init waits on the MicroWire shift (with a bound), starts a looping 64-byte stereo
| frame at 50066 Hz and puts MFP timer A in event-count mode on the frame ends; the timer's
| handler writes the next sample pair into the playing frame and swaps between two frames
| every fourth interrupt. The play routine rewrites the control register with play set and
| reads the frame counter back. The three branches make it a replay too.
        .text
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .ascii  "TITLdma seed"
        .byte   0
        .ascii  "TC50"
        .byte   0
        .ascii  "HDNS"
        .even

        .set    TIMER_A_VECTOR, 0x134   | vector base 0x40, timer A is channel 13

init:   movem.l d0-d2/a0-a1,-(sp)
        move.w  #0x7ff,(0xffff8924).w   | MicroWire mask
        move.w  #0x4e8,(0xffff8922).w   | master volume: a transfer starts
        move.w  #2000,d1                | wait for the shift to start, then to end
1:      cmpi.w  #0x7ff,(0xffff8924).w
        dbne    d1,1b
        move.w  #2000,d1
2:      cmpi.w  #0x7ff,(0xffff8924).w
        dbeq    d1,2b
        lea     frame_a(pc),a0
        bsr     set_frame
        move.b  #3,(0xffff8921).w       | stereo, 50066 Hz
        move.b  #0x40,(0xfffffa17).w    | vector base 0x40, automatic end of interrupt
        lea     handler(pc),a0
        move.l  a0,(TIMER_A_VECTOR).w
        move.b  #1,(0xfffffa1f).w       | timer A data: every frame end
        move.b  #8,(0xfffffa19).w       | timer A control: event count
        bset    #5,(0xfffffa07).w       | IERA: timer A
        bset    #5,(0xfffffa13).w       | IMRA: timer A
        move.b  #3,(0xffff8901).w       | play, loop
        movem.l (sp)+,d0-d2/a0-a1
exit:   rts

| Frame start and end of the 64 bytes at a0.
set_frame:
        move.l  a0,d0
        move.b  d0,(0xffff8907).w
        lsr.l   #8,d0
        move.b  d0,(0xffff8905).w
        lsr.l   #8,d0
        move.b  d0,(0xffff8903).w
        lea     64(a0),a0
        move.l  a0,d0
        move.b  d0,(0xffff8913).w
        lsr.l   #8,d0
        move.b  d0,(0xffff8911).w
        lsr.l   #8,d0
        move.b  d0,(0xffff890f).w
        rts

play:   move.b  #3,(0xffff8901).w       | play already set: the frame goes on
        move.b  (0xffff8909).w,d0       | frame counter, high to low
        move.b  (0xffff890b).w,d0
        move.b  (0xffff890d).w,d0
        rts

handler:
        movem.l d0-d1/a0-a1,-(sp)
        lea     count(pc),a1
        addq.w  #1,(a1)
        move.w  (a1),d0
        lea     frame_a(pc),a0
        btst    #2,d0                   | every fourth frame end: the other frame
        beq     1f
        lea     frame_b(pc),a0
1:      bsr     set_frame
        lea     -64(a0),a0
        and.w   #62,d0
        move.b  d0,d1
        add.b   d1,d1
        move.b  d1,(a0,d0.w)            | the next sample pair, into the frame
        neg.b   d1
        move.b  d1,1(a0,d0.w)
        movem.l (sp)+,d0-d1/a0-a1
        rte

count:  .word   0
frame_a:
        .rept   8
        .byte   0,0,60,60,120,120,60,60
        .endr
frame_b:
        .rept   8
        .byte   -60,-60,-120,-120,-60,-60,0,0
        .endr
        .even
