| Replay that runs off DMA frame ends: the init routine (offset 0) plays a looping 100-byte
| mono frame at 50066 Hz (0x7000-0x7064) and starts timer A in event count mode with the
| count in D0; the play routine (offset 0x40) does nothing; the handler (offset 0x80) counts
| its calls in the word at 0x6000.
        .text
init:
        bra.w   setup

        .org    0x40
play:
        rts

        .org    0x80
handler:
        addq.w  #1,(0x6000).w
        rte

        .org    0x100
setup:
        lea     handler(pc),a0
        move.l  a0,(0x134).w            | MFP channel 13 with vector base 0x40
        move.b  #0x00,(0xffff8903).w    | frame start 0x007000
        move.b  #0x70,(0xffff8905).w
        move.b  #0x00,(0xffff8907).w
        move.b  #0x00,(0xffff890f).w    | frame end 0x007064
        move.b  #0x70,(0xffff8911).w
        move.b  #0x64,(0xffff8913).w
        move.b  #0x83,(0xffff8921).w    | mono, 50066 Hz
        move.b  #3,(0xffff8901).w       | play, loop
        move.b  d0,(0xfffffa1f).w       | TADR: the count
        move.b  #0x20,(0xfffffa07).w    | IERA: timer A
        move.b  #0x20,(0xfffffa13).w    | IMRA: timer A
        move.b  #8,(0xfffffa19).w       | TACR: event count
        rts

