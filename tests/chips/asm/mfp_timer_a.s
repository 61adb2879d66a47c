| Replay that runs off MFP timer A: the init routine (offset 0) installs the handler and
| starts timer A in delay mode 1 with data 100 (an event every 250000/192 cycles); the play
| routine (offset 0x40) opens the YM-2149 mixer; the handler (offset 0x80) reads timer A's
| counter and writes it to YM-2149 register 8.
        .text
init:
        lea     handler(pc),a0
        move.l  a0,(0x134).w            | MFP channel 13 with vector base 0x40
        move.b  #100,(0xfffffa1f).w     | TADR
        move.b  #0x20,(0xfffffa07).w    | IERA: timer A
        move.b  #0x20,(0xfffffa13).w    | IMRA: timer A
        move.b  #1,(0xfffffa19).w       | TACR: delay mode, prescaler 4
        rts

        .org    0x40
play:
        move.b  #7,(0xffff8800).w
        move.b  #0x3f,(0xffff8802).w
        rts

        .org    0x80
handler:
        move.b  #8,(0xffff8800).w
        move.b  (0xfffffa1f).w,(0xffff8802).w
        rte
