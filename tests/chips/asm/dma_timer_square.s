| Replay that feeds a looping 2-byte stereo DMA frame (50066 Hz, at 0x7000) from MFP timer A:
| the init routine (offset 0, its body at 0x100) starts the frame and timer A in delay mode 1 with the data in
| D0 (2457600 / 4 / D0 events a second); the play routine (offset 0x40) does nothing; the
| handler (offset 0x80) inverts both sample bytes, a square wave at half the timer's rate.
        .equ    FRAME, 0x7000
        .text
init:
        bra.w   setup

        .org    0x40
play:
        rts

        .org    0x80
handler:
        not.b   (FRAME).w
        not.b   (FRAME+1).w
        rte

        .org    0x100
setup:
        lea     handler(pc),a0
        move.l  a0,(0x134).w            | MFP channel 13 with vector base 0x40
        move.b  #64,(FRAME).w
        move.b  #64,(FRAME+1).w
        move.b  #0x00,(0xffff8903).w    | frame start 0x007000
        move.b  #0x70,(0xffff8905).w
        move.b  #0x00,(0xffff8907).w
        move.b  #0x00,(0xffff890f).w    | frame end 0x007002
        move.b  #0x70,(0xffff8911).w
        move.b  #0x02,(0xffff8913).w
        move.b  #3,(0xffff8921).w       | stereo, 50066 Hz
        move.b  #3,(0xffff8901).w       | play, loop
        move.b  d0,(0xfffffa1f).w       | TADR
        move.b  #0x20,(0xfffffa07).w    | IERA: timer A
        move.b  #0x20,(0xfffffa13).w    | IMRA: timer A
        move.b  #1,(0xfffffa19).w       | TACR: delay mode, prescaler 4
        rts

