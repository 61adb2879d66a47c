| A small Paula tune for the audio tests: a square wave on voice 0 (left) and voice 1
| (right). The init routine (offset 0) starts both voices; the play routine (offset 8)
| changes both periods every pass, so every pass of a track sounds different and a buffer
| played out of place cannot pass for the right one. The pass count lives in the data, so
| a restart of the track starts the same sequence again.
        .text
init:
        bra.w   start
        .org    8
play:
        lea     count(pc),a0
        addq.w  #1,(a0)
        move.w  (a0),d0
        and.w   #63,d0
        add.w   #180,d0
        move.w  d0,0xdff0a6             | AUD0PER
        add.w   d0,d0
        add.w   #7,d0
        move.w  d0,0xdff0b6             | AUD1PER
        rts

start:
        lea     wave(pc),a0
        move.l  a0,0xdff0a0             | AUD0LC
        move.l  a0,0xdff0b0             | AUD1LC
        move.w  #16,0xdff0a4            | AUD0LEN: 16 words
        move.w  #16,0xdff0b4
        move.w  #180,0xdff0a6
        move.w  #367,0xdff0b6
        move.w  #48,0xdff0a8            | AUD0VOL
        move.w  #40,0xdff0b8
        move.w  #0x8203,0xdff096        | DMACON: set master, voices 0 and 1
        rts

count:  .word   0
wave:
        .rept   16
        .byte   0x50
        .endr
        .rept   16
        .byte   0xb0
        .endr
